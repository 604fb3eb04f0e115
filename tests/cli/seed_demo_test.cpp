#include "cli/demo_commands.h"
#include "cli/demo_data.h"
#include "data/error.h"
#include "data/money.h"
#include "data/schema.h"
#include "data/year_setup.h"
#include "payroll/fixed_data_updates.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <set>

namespace pension::cli {
namespace {

using namespace Qt::Literals::StringLiterals;
using data::amountOrZero;
using data::Database;

const QString kYear = u"1397"_s;

QString yearly(const char *base, const QString &year = kYear)
{
    return data::yearlyTableName(QString::fromLatin1(base), year);
}

QStringList writtenTables()
{
    return {u"shahr"_s,
            u"bank"_s,
            u"list_vam"_s,
            u"vam_kasr"_s,
            u"zir_kasr_vam"_s,
            u"saham"_s,
            u"zir_saham"_s,
            yearly("Data_sabet"),
            yearly("moshakhasat_ashkhas"),
            yearly("farzandan"),
            yearly("moshakhasat_movazafin"),
            yearly("zir_form_movazafin")};
}

QList<QVariantList> select(Database &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = db.exec(sql, values);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < query.record().count(); ++c)
            row << query.value(c);
        rows << row;
    }
    return rows;
}

// Every row of a table in ID order, with the column names, as one text per row.
QList<QVariantList> allRows(Database &db, const QString &table)
{
    QStringList columns;
    for (const QString &name : data::Schema::instance().table(table).columnNames())
        columns << db.quote(name);
    return select(db, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + db.quote(table) +
                          u" ORDER BY "_s + db.quote(u"ID"_s));
}

QStringList dump(Database &db, const QString &table)
{
    QStringList lines;
    for (const QVariantList &row : allRows(db, table)) {
        QStringList texts;
        for (const QVariant &value : row)
            texts << (value.isNull() ? u"<null>"_s : value.toString());
        lines << texts.join(u'|');
    }
    return lines;
}

qint64 rowCount(Database &db, const QString &table)
{
    return db.scalar(u"SELECT COUNT(*) FROM "_s + db.quote(table)).toLongLong();
}

QSet<QString> distinctTexts(Database &db, const QString &table, const char *column)
{
    QSet<QString> texts;
    for (const QVariantList &row :
         select(db, u"SELECT DISTINCT "_s + QLatin1String(column) + u" FROM "_s + db.quote(table)))
        texts << row.at(0).toString();
    return texts;
}

// Ten digits that pass the check: with the first nine weighted 10 down to 2, the sum plus the
// last digit is a multiple of 11, or else the sum's remainder by 11 is below 2 and equals it.
bool isNationalCode(const QString &code)
{
    static const QRegularExpression tenDigits(u"^\\d{10}$"_s);
    if (!tenDigits.match(code).hasMatch())
        return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += code[i].digitValue() * (10 - i);
    const int last = code[9].digitValue();
    return sum % 11 < 2 ? last == sum % 11 : (sum + last) % 11 == 0;
}

class SeedDemoTest : public testing::DatabaseTest {
protected:
    void SetUp() override { data::initialiseDatabase(db(), kYear); }

    DemoCounts seed(int retirees, int cases, quint64 randomSeed = 7)
    {
        return DemoDataGenerator(db(), kYear, randomSeed).generate(retirees, cases);
    }

    std::map<QString, qint64> counts()
    {
        std::map<QString, qint64> counts;
        for (const QString &table : writtenTables())
            counts[table] = rowCount(db(), table);
        return counts;
    }
};

TEST_P(SeedDemoTest, TheSameSeedGivesTheSameRowsAndAnotherSeedOthers)
{
    seed(60, 15, 42);
    testing::TestDatabase same(GetParam());
    data::initialiseDatabase(same.db(), kYear);
    DemoDataGenerator(same.db(), kYear, 42).generate(60, 15);
    for (const QString &table : writtenTables()) {
        SCOPED_TRACE(table.toStdString());
        const QStringList rows = dump(db(), table);
        EXPECT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows, dump(same.db(), table));
    }

    testing::TestDatabase other(GetParam());
    data::initialiseDatabase(other.db(), kYear);
    DemoDataGenerator(other.db(), kYear, 43).generate(60, 15);
    EXPECT_NE(dump(db(), yearly("moshakhasat_ashkhas")),
              dump(other.db(), yearly("moshakhasat_ashkhas")));
}

TEST_P(SeedDemoTest, CountsAndRegisterAmountsAgreeWithDependantsAndHeirs)
{
    const DemoCounts written = seed(150, 40);
    EXPECT_EQ(written.retirees, 150);
    EXPECT_EQ(written.cases, 40);
    EXPECT_EQ(rowCount(db(), yearly("moshakhasat_ashkhas")), 150);
    EXPECT_EQ(rowCount(db(), yearly("moshakhasat_movazafin")), 40);
    EXPECT_EQ(rowCount(db(), yearly("farzandan")), written.dependants);
    EXPECT_EQ(rowCount(db(), yearly("zir_form_movazafin")), written.heirs);
    EXPECT_EQ(rowCount(db(), u"vam_kasr"_s), written.loans);
    EXPECT_EQ(rowCount(db(), u"zir_kasr_vam"_s), written.loanInstalments);
    EXPECT_EQ(rowCount(db(), u"saham"_s), written.sharePlans);
    EXPECT_EQ(rowCount(db(), u"zir_saham"_s), written.shareInstalments);
    EXPECT_EQ(rowCount(db(), yearly("Data_sabet")), 1);

    // The amounts themselves are held by RegistersAreAsTheRegisterRulesLeaveThem; here they must
    // agree with the rows they are counted from: one allowance per child and one for a spouse,
    // the same for everybody, and no insurance for a retiree not sent to the insurer.
    std::set<qint64> perChild, perSpouse;
    for (const QVariantList &r :
         select(db(), u"SELECT sh_daftar_kol, tedad_olad, hagh_olad, aele_mandi, "
                      u"khales_hoghogh, ersal_bime, bime_salamat FROM "_s +
                          db().quote(yearly("moshakhasat_ashkhas")))) {
        const QList<QVariantList> dependants = select(
            db(),
            u"SELECT noe FROM "_s + db().quote(yearly("farzandan")) + u" WHERE sh_daftar_kol = ?"_s,
            {r[0]});
        int spouses = 0, children = 0;
        for (const QVariantList &d : dependants)
            (d[0].toString() == u"همسر"_s ? spouses : children) += 1;
        EXPECT_EQ(r[1].toInt(), children);
        const qint64 childAllowances = amountOrZero(r[2]);
        if (children == 0) {
            EXPECT_EQ(childAllowances, 0);
        } else {
            EXPECT_EQ(childAllowances % children, 0);
            perChild.insert(childAllowances / children);
        }
        if (spouses == 0)
            EXPECT_EQ(amountOrZero(r[3]), 0);
        else
            perSpouse.insert(amountOrZero(r[3]));
        EXPECT_GT(amountOrZero(r[4]), 0);
        EXPECT_EQ(amountOrZero(r[6]) == 0, r[5].toString() == u"خیر"_s);
    }
    ASSERT_EQ(perChild.size(), 1u);
    EXPECT_GT(*perChild.begin(), 0);
    ASSERT_EQ(perSpouse.size(), 1u);
    EXPECT_GT(*perSpouse.begin(), 0);

    // Movazafin: 1 to 4 heirs numbered from 1; the active ones share the pension equally, less
    // than a rial each left over.
    for (const QVariantList &c :
         select(db(), u"SELECT sh_daftar_kol, khales_hoghogh, hagh_olad, tedad_olad FROM "_s +
                          db().quote(yearly("moshakhasat_movazafin")))) {
        const QList<QVariantList> heirs =
            select(db(),
                   u"SELECT cod, noe, vaziyat_hayati, hoghogh_nakhales, hagh_olad FROM "_s +
                       db().quote(yearly("zir_form_movazafin")) +
                       u" WHERE sh_daftar_kol = ? ORDER BY "_s + db().quote(u"ID"_s),
                   {c[0]});
        ASSERT_GE(heirs.size(), 1);
        ASSERT_LE(heirs.size(), 4);
        int activeChildren = 0;
        qint64 childAllowances = 0;
        std::set<qint64> shares;
        qsizetype active = 0;
        for (int i = 0; i < heirs.size(); ++i) {
            const QVariantList &h = heirs[i];
            EXPECT_EQ(h[0].toInt(), i + 1);
            childAllowances += amountOrZero(h[4]);
            if (h[2].toString() != u"فعال"_s) {
                EXPECT_TRUE(h[3].isNull());
                continue;
            }
            ++active;
            activeChildren += h[1].toString().startsWith(u"فرزند"_s) ? 1 : 0;
            shares.insert(amountOrZero(h[3]));
        }
        if (active > 0) {
            ASSERT_EQ(shares.size(), 1u);
            const qint64 leftOver = amountOrZero(c[1]) - *shares.begin() * active;
            EXPECT_GE(leftOver, 0);
            EXPECT_LT(leftOver, active);
        }
        EXPECT_EQ(amountOrZero(c[2]), childAllowances);
        EXPECT_EQ(c[3].toInt(), activeChildren);
    }
}

// The generator writes the derived amounts itself, for speed; applying the fixed data through the
// registers' own rules must find nothing to change.
TEST_P(SeedDemoTest, RegistersAreAsTheRegisterRulesLeaveThem)
{
    seed(120, 30);
    const QStringList registers{yearly("moshakhasat_ashkhas"), yearly("moshakhasat_movazafin"),
                                yearly("zir_form_movazafin")};
    QList<QStringList> before;
    for (const QString &table : registers)
        before << dump(db(), table);
    payroll::FixedDataUpdates(db(), kYear).applyToAll();
    for (qsizetype i = 0; i < registers.size(); ++i)
        EXPECT_EQ(dump(db(), registers.at(i)), before.at(i)) << registers.at(i).toStdString();
}

TEST_P(SeedDemoTest, ThreeCasesAlreadyShowEveryRelationAndStatus)
{
    seed(20, 3);
    const QString heirs = yearly("zir_form_movazafin");
    EXPECT_EQ(distinctTexts(db(), heirs, "noe"),
              (QSet<QString>{u"همسر1"_s, u"همسر2"_s, u"فرزند دختر"_s, u"فرزند پسر"_s, u"پدر"_s,
                             u"مادر"_s}));
    EXPECT_EQ(distinctTexts(db(), heirs, "vaziyat_hayati"),
              (QSet<QString>{u"فعال"_s, u"غیر فعال"_s}));
    EXPECT_EQ(distinctTexts(db(), yearly("farzandan"), "noe"),
              (QSet<QString>{u"همسر"_s, u"فرزند"_s}));
    EXPECT_EQ(distinctTexts(db(), yearly("moshakhasat_movazafin"), "vaziyat_hayati"),
              (QSet<QString>{u"فوت"_s}));
}

TEST_P(SeedDemoTest, ChoiceColumnsHoldOnlyTheRegistersTexts)
{
    seed(300, 30);
    const QString retirees = yearly("moshakhasat_ashkhas");
    EXPECT_EQ(distinctTexts(db(), retirees, "vaziyat_jesmani"),
              (QSet<QString>{u"عادی"_s, u"جانباز"_s, u"زوجین"_s}));
    EXPECT_EQ(distinctTexts(db(), retirees, "vaziyat_hayati"),
              (QSet<QString>{u"عادی"_s, u"فوت"_s}));
    EXPECT_EQ(distinctTexts(db(), retirees, "ersal_bime"), (QSet<QString>{u"بله"_s, u"خیر"_s}));
    EXPECT_EQ(distinctTexts(db(), retirees, "mahal_kar"), (QSet<QString>{u"مسکن"_s, u"راه"_s}));
    EXPECT_EQ(distinctTexts(db(), u"saham"_s, "noe_saham"),
              (QSet<QString>{u"سهام"_s, u"متفرقه"_s}));
    EXPECT_EQ(distinctTexts(db(), yearly("zir_form_movazafin"), "kasr_bime"),
              (QSet<QString>{u"بله"_s, u"خیر"_s}));
}

TEST_P(SeedDemoTest, TextsFitTheirColumnsAndCodesAreWellFormed)
{
    seed(200, 30);
    const QRegularExpression date(u"^\\d{4}/\\d{2}/\\d{2}$"_s);
    const QRegularExpression digits13(u"^[1-9]\\d{12}$"_s);
    QSet<QString> nationalCodes;
    int people = 0;
    for (const QString &table : writtenTables()) {
        SCOPED_TRACE(table.toStdString());
        const data::TableDef &definition = data::Schema::instance().table(table);
        const QList<QVariantList> rows = allRows(db(), table);
        EXPECT_FALSE(rows.isEmpty());
        for (const QVariantList &row : rows) {
            for (int c = 0; c < definition.columns.size(); ++c) {
                const data::Column &column = definition.columns[c];
                const QString text = row[c].toString();
                if (column.type == data::ColumnType::Text)
                    EXPECT_LE(text.size(), column.width) << column.name.toStdString();
                if (row[c].isNull())
                    continue;
                if (column.name.startsWith(u"t_"_s) || column.name == u"tarikh"_s)
                    EXPECT_TRUE(date.match(text).hasMatch()) << text.toStdString();
                if (column.name == u"sh_hesab"_s && table != u"bank"_s)
                    EXPECT_TRUE(digits13.match(text).hasMatch()) << text.toStdString();
                if (column.name == u"cod_meli"_s && column.type == data::ColumnType::Text) {
                    EXPECT_TRUE(isNationalCode(text)) << text.toStdString();
                    nationalCodes << text;
                    ++people;
                }
            }
        }
    }
    EXPECT_EQ(nationalCodes.size(), people) << "a national code given twice";

    const qint64 ledgers = db().scalar(u"SELECT COUNT(*) FROM (SELECT sh_daftar_kol FROM "_s +
                                       db().quote(yearly("moshakhasat_ashkhas")) +
                                       u" UNION SELECT sh_daftar_kol FROM "_s +
                                       db().quote(yearly("moshakhasat_movazafin")) + u") ledgers"_s)
                               .toLongLong();
    EXPECT_EQ(ledgers, 230);
    for (const QString &table : {u"vam_kasr"_s, u"saham"_s})
        EXPECT_EQ(db().scalar(u"SELECT COUNT(DISTINCT shnase_vam) FROM "_s + table).toLongLong(),
                  rowCount(db(), table));
}

TEST(NationalCodeCheckDigit, MatchesKnownCodes)
{
    EXPECT_EQ(DemoDataGenerator::nationalCodeCheckDigit(u"049937089"), 9);
    EXPECT_EQ(DemoDataGenerator::nationalCodeCheckDigit(u"000000001"), 9); // remainder 2
    EXPECT_EQ(DemoDataGenerator::nationalCodeCheckDigit(u"000000000"), 0); // remainder 0
    EXPECT_EQ(DemoDataGenerator::nationalCodeCheckDigit(u"100000000"), 1); // 10 mod 11
}

TEST_P(SeedDemoTest, LoanBalancesFollowTheInstalmentsPaid)
{
    seed(300, 40);
    int open = 0, paidOff = 0;
    std::map<qint64, qint64> openInstalments; // by ledger number
    for (const QVariantList &loan :
         select(db(), u"SELECT sh_daftar_kol, cod_meli, shnase_vam, mablagh_vam, mablagh_ghest, "
                      u"tedad_ghest, mande_kol, ghest_pardakht_shode FROM vam_kasr"_s)) {
        const QVariantList paid =
            select(db(),
                   u"SELECT COUNT(*), SUM(mablagh), MAX(mablagh) FROM zir_kasr_vam "
                   u"WHERE sh_daftar_kol = ? AND cod_meli = ? AND shnase_vam = ?"_s,
                   {loan[0], loan[1], loan[2]})
                .first();
        const qint64 amount = amountOrZero(loan[3]), instalment = amountOrZero(loan[4]);
        const qint64 balance = amountOrZero(loan[6]);
        const int count = loan[5].toInt(), paidCount = loan[7].toInt();
        // As many instalments as the amount needs, the last one possibly smaller.
        EXPECT_LT(qint64(count - 1) * instalment, amount);
        EXPECT_LE(amount, qint64(count) * instalment);
        EXPECT_EQ(paidCount, paid[0].toInt());
        EXPECT_EQ(balance, amount - amountOrZero(paid[1]));
        EXPECT_LE(amountOrZero(paid[2]), instalment);
        EXPECT_EQ(balance == 0, paidCount == count);
        if (balance > 0) {
            ++open;
            openInstalments[amountOrZero(loan[0])] += instalment;
        } else {
            ++paidOff;
        }
    }
    EXPECT_GT(open, 0);
    EXPECT_GT(paidOff, 0);

    // A retiree's loan deduction is the instalments of the open loans.
    for (const QVariantList &r : select(db(), u"SELECT sh_daftar_kol, kasr_vam FROM "_s +
                                                  db().quote(yearly("moshakhasat_ashkhas"))))
        EXPECT_EQ(amountOrZero(r[1]), openInstalments[amountOrZero(r[0])]);

    for (const QVariantList &plan :
         select(db(), u"SELECT sh_daftar_kol, cod_meli, shnase_vam, mablagh_vam, mande_kol, "
                      u"noe_saham FROM saham"_s)) {
        const qint64 paid =
            amountOrZero(db().scalar(u"SELECT SUM(mablagh) FROM zir_saham WHERE sh_daftar_kol = ? "
                                     u"AND cod_meli = ? AND shnase_vam = ?"_s,
                                     {plan[0], plan[1], plan[2]}));
        EXPECT_GT(paid, 0);
        EXPECT_EQ(amountOrZero(plan[4]), amountOrZero(plan[3]) + paid);
        EXPECT_EQ(plan[3].isNull(), plan[5].toString() == u"متفرقه"_s);
    }
}

TEST_P(SeedDemoTest, RefusesAYearThatWasNotCreated)
{
    try {
        DemoDataGenerator(db(), u"1398"_s, 1).generate(10, 2);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(u"1398"_s)) << e.what();
        EXPECT_TRUE(e.message().contains(u"init --year 1398"_s)) << e.what();
    }
    EXPECT_EQ(rowCount(db(), u"shahr"_s), 0);
}

TEST_P(SeedDemoTest, RefusesASecondRunAndChangesNothing)
{
    seed(30, 5);
    const auto before = counts();
    try {
        seed(30, 5, 8);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(u"moshakhasat_ashkhas_1397"_s)) << e.what();
        EXPECT_TRUE(e.message().contains(u"رکورد دارد"_s)) << e.what();
    }
    EXPECT_EQ(counts(), before);
}

TEST_P(SeedDemoTest, ASecondYearKeepsTheListsAndItsLoansApart)
{
    seed(40, 10);
    data::createYear(db(), u"1398"_s);
    const qint64 cities = rowCount(db(), u"shahr"_s);
    const qint64 lastLedger =
        db().scalar(u"SELECT MAX(sh_daftar_kol) FROM vam_kasr"_s).toLongLong();
    const qint64 loans = rowCount(db(), u"vam_kasr"_s);

    DemoDataGenerator(db(), u"1398"_s, 7).generate(40, 10);
    EXPECT_EQ(rowCount(db(), u"shahr"_s), cities);
    EXPECT_GT(rowCount(db(), u"vam_kasr"_s), loans);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(DISTINCT shnase_vam) FROM vam_kasr"_s).toLongLong(),
              rowCount(db(), u"vam_kasr"_s));
    EXPECT_GT(db().scalar(u"SELECT MIN(sh_daftar_kol) FROM "_s +
                          db().quote(yearly("moshakhasat_ashkhas", u"1398"_s)))
                  .toLongLong(),
              lastLedger);
}

// Runs seed-demo on the test database and returns what it printed.
QString runSeedDemo(const QString &url, const QStringList &arguments)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    Context context(Arguments(arguments), outStream, errStream, url, QString());
    demoCommands().first().run(context);
    outStream.flush();
    return out;
}

TEST_P(SeedDemoTest, CommandPrintsWhatItWroteAndRefusesWrongUsage)
{
    const QString out = runSeedDemo(m_test.url(), {u"--year"_s, kYear, u"--retirees"_s, u"25"_s,
                                                   u"--cases"_s, u"4"_s, u"--seed"_s, u"9"_s});
    EXPECT_TRUE(out.startsWith(u"year 1397 seeded: 25 retirees, "_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u" 4 cases, "_s)) << out.toStdString();
    EXPECT_TRUE(out.endsWith(u'\n'));
    EXPECT_EQ(rowCount(db(), yearly("moshakhasat_ashkhas")), 25);

    const QList<QStringList> wrong{
        {u"--year"_s, kYear, u"--retirees"_s, u"many"_s, u"--cases"_s, u"1"_s},
        {u"--year"_s, kYear, u"--retirees"_s, u"-1"_s, u"--cases"_s, u"1"_s},
        {u"--year"_s, kYear, u"--cases"_s, u"1"_s},
        {u"--year"_s, kYear, u"--retirees"_s, u"1"_s, u"--cases"_s, u"1"_s, u"--seed"_s, u"x"_s},
        {u"--year"_s, kYear, u"--retirees"_s, u"1"_s, u"--cases"_s, u"1"_s, u"extra"_s},
    };
    for (const QStringList &arguments : wrong)
        EXPECT_THROW(runSeedDemo(m_test.url(), arguments), UsageError)
            << arguments.join(u' ').toStdString();
    EXPECT_THROW(runSeedDemo(m_test.url(),
                             {u"--year"_s, u"97"_s, u"--retirees"_s, u"1"_s, u"--cases"_s, u"1"_s}),
                 Error);
}

PENSION_BACKEND_TESTS(SeedDemoTest);

} // namespace
} // namespace pension::cli
