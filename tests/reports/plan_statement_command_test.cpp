/*
 * Runs the report command for a person's loans or shares statement against a test database and
 * checks the PDF's text. The statement must show only that person's or heir's plans. A missing
 * person, a heir without a national code and malformed arguments must be refused before any file
 * is written.
 */
#include "pdf_text.h"
#include "support/test_database.h"

#include "cli/command.h"
#include "cli/report_commands.h"
#include "data/error.h"
#include "data/persian_text.h"
#include "data/year_setup.h"

#include <QTemporaryDir>

using namespace pension;
using namespace Qt::Literals::StringLiterals;

namespace {

// `report loans|shares --ledger N [--heir K]` over a retiree (5) and a case (7) with two heirs.
class PlanStatementCommandTest : public pension::testing::DatabaseTest {
protected:
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    // Ledger 5 is a retiree with a national code. Ledger 7 is a case with heir 2, who has a code,
    // and heir 3, who has none.
    void SetUp() override
    {
        data::initialiseDatabase(db(), u"1397"_s);
        db().exec(u"UPDATE masolin_1397 SET nam_dasgah2 = ?, "_s + db().quote(u"date"_s) +
                      u" = ?"_s,
                  {u"استان مرکزی"_s, u"1397/05/12"_s});
        db().exec(u"INSERT INTO moshakhasat_ashkhas_1397 (sh_daftar_kol, name, family, "
                  "name_pedar, sh_sh, cod_meli) VALUES (?, ?, ?, ?, ?, ?)"_s,
                  {5, u"علی"_s, u"احمدی"_s, u"حسن"_s, 321, u"0011223344"_s});
        db().exec(u"INSERT INTO moshakhasat_movazafin_1397 (sh_daftar_kol, name, family) "
                  "VALUES (?, ?, ?)"_s,
                  {7, u"رضا"_s, u"کریمی"_s});
        const QString heir = u"INSERT INTO zir_form_movazafin_1397 (sh_daftar_kol, cod, name, "
                             "family, cod_meli) VALUES (?, ?, ?, ?, ?)"_s;
        db().exec(heir, {7, 2, u"مریم"_s, u"کریمی"_s, u"0012345678"_s});
        db().exec(heir, {7, 3, u"سارا"_s, u"کریمی"_s, QVariant()});
        const QString plan = u"INSERT INTO %1 (sh_daftar_kol, cod_meli, shnase_vam, tarikh, "
                             "onvan_vam, mablagh_vam, mablagh_ghest, tedad_ghest) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
        // Both plan tables get the same three plans, so loans and shares are checked the same way.
        // The codes are stored as numbers: 11223344 stands for the retiree's 0011223344, 12345678
        // for heir 2's 0012345678, and 87654321 matches nobody.
        for (const QString table : {u"vam_kasr"_s, u"saham"_s}) {
            db().exec(plan.arg(table),
                      {5, 11223344, 1, u"1397/02/01"_s, u"وام ضروری"_s, 1'200'000, 300'000, 4});
            db().exec(plan.arg(table),
                      {7, 12345678, 2, u"1397/03/01"_s, u"وام مسکن"_s, 5'000'000, 250'000, 20});
            db().exec(plan.arg(table),
                      {7, 87654321, 3, u"1397/04/01"_s, u"قرض الحسنه"_s, 700'000, 70'000, 10});
        }
    }

    // Runs the first command of reportCommands with the given words. The streams write into m_out
    // and m_err and flush when they are destroyed at return.
    void run(const QStringList &words)
    {
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        cli::Context context(cli::Arguments(words), out, err, m_test.url(), u"1397"_s);
        cli::reportCommands().first().run(context);
    }
    QString pdf() const { return m_folder.filePath(u"statement.pdf"_s); }
    static bool holds(const QString &text, const QString &word)
    {
        return text.contains(data::comparisonForm(word));
    }

    QTemporaryDir m_folder;
    QString m_out;
    QString m_err;
};

TEST_P(PlanStatementCommandTest, StatementPrintsThePersonsPlansOnly)
{
    struct Case {
        QStringList words;
        QStringList shown;
        QStringList hidden;
    };
    // The retiree's loans statement must show the person's details and ledger 5's single plan,
    // with amounts grouped in thousands, and must hide ledger 7's plans. Heir 2's shares statement
    // shows plan 2 but neither plan 1 nor plan 3.
    const Case cases[] = {
        {{u"loans"_s, u"--ledger"_s, u"5"_s},
         {u"علی"_s, u"احمدی"_s, u"حسن"_s, u"321"_s, u"0011223344"_s, u"ضروری"_s, u"1٬200٬000"_s,
          u"300٬000"_s},
         {u"مسکن"_s, u"قرض"_s}},
        {{u"shares"_s, u"--ledger"_s, u"7"_s, u"--heir"_s, u"2"_s},
         {u"رضا"_s, u"کریمی"_s, u"0012345678"_s, u"مسکن"_s, u"5٬000٬000"_s, u"250٬000"_s},
         {u"ضروری"_s, u"قرض"_s}},
    };
    for (const Case &c : cases) {
        run(c.words + QStringList{u"--pdf"_s, pdf()});
        const QString text = pension::testing::pdfText(pdf());
        // Header text set in SetUp, plus labels expected on every statement.
        const QStringList always = {u"استان"_s, u"1397/05/12"_s, u"تاريخ"_s,
                                    u"صفحه"_s,  u"مبلغ"_s,       u"تعداد"_s};
        for (const QString &word : c.shown + always)
            EXPECT_TRUE(holds(text, word))
                << c.words.join(u' ').toStdString() << ": " << word.toStdString() << "\n"
                << text.toStdString();
        for (const QString &word : c.hidden)
            EXPECT_FALSE(holds(text, word))
                << c.words.join(u' ').toStdString() << ": " << word.toStdString();
    }
}

TEST_P(PlanStatementCommandTest, MissingPersonOrHeirCodeIsRefusedAndWrongUseIsUsage)
{
    // Returns the Error's message when the run throws one, or an empty string when it does not.
    const auto refusal = [&](const QStringList &words) {
        try {
            run(words + QStringList{u"--pdf"_s, pdf()});
        } catch (const Error &error) {
            return error.message();
        }
        return QString();
    };
    // Heir 3 has no national code and ledger 8 does not exist, so each run is refused with its own
    // message.
    EXPECT_EQ(refusal({u"loans"_s, u"--ledger"_s, u"7"_s, u"--heir"_s, u"3"_s}),
              u"لطفا کد ملی را وارد کنید"_s);
    EXPECT_EQ(refusal({u"shares"_s, u"--ledger"_s, u"8"_s}), u"شماره دفتر کل 8 پیدا نشد"_s);
    // Leaving out --ledger, or giving a ledger that is not a number, is a usage error.
    EXPECT_THROW(run({u"loans"_s, u"--pdf"_s, pdf()}), cli::UsageError);
    EXPECT_THROW(run({u"loans"_s, u"--ledger"_s, u"x"_s, u"--pdf"_s, pdf()}), cli::UsageError);
    // Each test gets a new fixture and so an empty temporary folder. This check therefore shows
    // that none of the refused runs wrote the file.
    EXPECT_FALSE(QFile::exists(pdf()));
}

PENSION_BACKEND_TESTS(PlanStatementCommandTest);

} // namespace
