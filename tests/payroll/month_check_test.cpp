/*
 * Tests the month check in two ways: directly, through `checkMonth` and the printed report, and
 * through the salary command with its streams captured. The fixture writes rows of
 * `hoghogh_mahane` for months 6 and 7 of the fixture year and can clear them between cases. Each
 * test arranges rows and then runs the check for month 7 unless it says otherwise. It then reads
 * the findings by kind, ledger, row id, name and values. The command tests pass words such as
 * `check` and `check-percent` to the first salary command and compare its output and error text
 * exactly.
 */
#include "salary_fixture.h"

#include "cli/salary_commands.h"
#include "data/error.h"
#include "payroll/month_check.h"
#include "payroll/month_check_report.h"
#include "reports/pdf_text.h"
#include "support/drawn_numbers.h"

#include <QTemporaryDir>
#include <functional>

namespace pension::payroll::testing {
namespace {

// National codes that pass their check digit, one per fixture ledger number.
const QStringList validCodes{QStringLiteral("5260181591"), QStringLiteral("0830166130"),
                             QStringLiteral("1860913903"), QStringLiteral("9960308243"),
                             QStringLiteral("6281948211"), QStringLiteral("9935181901")};

class MonthCheckTest : public SalaryTest {
protected:
    // The printed pages are laid out with the fonts a GUI application loads.
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    // A list row of month 6 or 7 of 1397 for ledger 1–6: a retiree paid 10,000,000 into an
    // account, with a valid national code of its own.
    qint64 addListRow(int month, qint64 ledger, const QVariantMap &values = {})
    {
        // Defaults keep each ledger apart: the account is "4001" followed by the ledger, and the
        // family is the ledger number, so a finding names ledger 1 "نفر 1". The code comes from
        // `validCodes.at(ledger - 1)`, so the ledger must be 1 to 6.
        QVariantMap row{
            {QStringLiteral("mah"), QString::number(month)},
            {QStringLiteral("sal"), year},
            {QStringLiteral("sh_daftar_kol"), ledger},
            {QStringLiteral("name"), QStringLiteral("نفر")},
            {QStringLiteral("family"), QString::number(ledger)},
            {QStringLiteral("noe_list"), 1},
            {QStringLiteral("hoghogh"), 10'000'000},
            {QStringLiteral("sh_hesab"), QString(QStringLiteral("4001") + QString::number(ledger))},
            {QStringLiteral("onvan_bank"), QStringLiteral("ملی")},
            {QStringLiteral("cod_meli"), validCodes.at(int(ledger) - 1)}};
        // The caller's values replace the defaults key by key. An invalid QVariant, as in the
        // empty-code case, is stored as null.
        for (auto it = values.begin(); it != values.end(); ++it)
            row.insert(it.key(), it.value());
        // The returned row id is what `MonthFinding::rowId` is compared against.
        return insert(QStringLiteral("hoghogh_mahane"), row);
    }

    // An heir's row of a case: noe_list 2 with its heir code.
    qint64 addHeirRow(int month, qint64 ledger, int heirCode, qint64 share, const QString &code)
    {
        // Every other default stays as it is, including the ledger's own account and name, so
        // several heirs of one case differ only by heir code, share and national code.
        return addListRow(month, ledger,
                          {{QStringLiteral("noe_list"), 2},
                           {QStringLiteral("cod_varase"), heirCode},
                           {QStringLiteral("hoghogh"), share},
                           {QStringLiteral("cod_meli"), code}});
    }

    MonthCheck check(int month = 7)
    {
        // The month is parsed from its text, and the fixture year serves as both the list's year
        // and the working year.
        return checkMonth(db(), SalaryMonth::parse(QString::number(month), year), year);
    }

    // Empties what the fixtures of one case fill, for the next.
    void clearFixtures()
    {
        for (const QString &table :
             {QStringLiteral("hoghogh_mahane"), QStringLiteral("moshakhasat_ashkhas_1397"),
              QStringLiteral("moshakhasat_movazafin_1397"), QStringLiteral("vam_kasr")})
            db().exec(QStringLiteral("DELETE FROM ") + db().quote(table));
    }
};

// Ledgers come back in the order of `check.findings`, and a ledger found twice appears twice.
QList<qint64> ledgersOf(const MonthCheck &check, FindingKind kind)
{
    QList<qint64> ledgers;
    for (const MonthFinding &finding : check.findings) {
        if (finding.kind == kind)
            ledgers << finding.ledger;
    }
    return ledgers;
}

struct KindCase {
    const char *name;
    FindingKind kind;
    // Each case starts from tables emptied by `clearFixtures`, so it must add every row it needs.
    std::function<void()> arrange; // fills month 7, and 6 where it compares
    // The other findings of the same kind are not checked; only this ledger's presence and the
    // passed ledger's absence are.
    qint64 found;                  // the ledger number the check must name
    qint64 passed;                 // the one it must not
};

TEST_P(MonthCheckTest, EachKindFindsItsRowAndPassesTheSoundOne)
{
    const QString deceased = QStringLiteral("فوت");
    const QList<KindCase> cases{
        {"check digit", FindingKind::BadNationalCode,
         [this] {
             addListRow(7, 1, {{QStringLiteral("cod_meli"), QStringLiteral("5260181592")}});
             addListRow(7, 2);
         },
         1, 2},
        {"one digit repeated", FindingKind::BadNationalCode,
         [this] {
             addListRow(7, 1, {{QStringLiteral("cod_meli"), QStringLiteral("1111111111")}});
             addListRow(7, 2);
         },
         1, 2},
        {"empty code", FindingKind::BadNationalCode,
         [this] {
             addListRow(7, 1, {{QStringLiteral("cod_meli"), QVariant()}});
             addListRow(7, 2);
         },
         1, 2},
        {"shared code", FindingKind::SharedNationalCode,
         [this] {
             addListRow(7, 1);
             // The same code as ledger 1, written in Persian digits, still counts as shared, so
             // digits are normalised before codes are compared. Ledger 3 keeps its own valid code
             // and passes.
             addListRow(7, 2, {{QStringLiteral("cod_meli"), QStringLiteral("۵۲۶۰۱۸۱۵۹۱")}});
             addListRow(7, 3);
         },
         1, 3},
        {"deductions beyond the pay", FindingKind::NetPayNotPositive,
         [this] {
             // 500,000 − 400,000 − 100,000 = 0, which is not positive. Ledger 2 nets 10,000,000 −
             // 9,999,999 = 1 and passes.
             addListRow(7, 1,
                        {{QStringLiteral("hoghogh"), 500'000},
                         {QStringLiteral("kasr_vam"), 400'000},
                         {QStringLiteral("bime_salamat"), 100'000}});
             addListRow(7, 2, {{QStringLiteral("kasr_vam"), 9'999'999}});
         },
         1, 2},
        {"net pay up 25 %, the other up 19 %", FindingKind::NetPayChange,
         [this] {
             addListRow(6, 1);
             addListRow(6, 2);
             // 12,500,000 against 10,000,000 is +25%, past the default 20. 11,900,000 is +19% and
             // stays inside it.
             addListRow(7, 1, {{QStringLiteral("hoghogh"), 12'500'000}});
             addListRow(7, 2, {{QStringLiteral("hoghogh"), 11'900'000}});
         },
         1, 2},
        {"net pay down by a loan deduction", FindingKind::NetPayChange,
         [this] {
             addListRow(6, 1);
             addListRow(6, 2);
             // 7,500,000 against 10,000,000 is −25% and is found. 8,000,000 is exactly −20% and
             // passes, since the limit itself is allowed.
             addListRow(7, 1, {{QStringLiteral("kasr_vam"), 2'500'000}});
             addListRow(7, 2, {{QStringLiteral("kasr_vam"), 2'000'000}});
         },
         1, 2},
        {"each heir against the same heir, whatever the order", FindingKind::NetPayChange,
         [this] {
             // Month 7 inserts case 3's heirs in the reverse order. With equal shares no change
             // may be found, so heirs are matched by heir code and not by row order. Ledger 4 goes
             // from 10,000,000 to 15,000,000, which is +50%.
             addHeirRow(6, 3, 1, 4'000'000, validCodes.at(0));
             addHeirRow(6, 3, 2, 8'000'000, validCodes.at(1));
             addListRow(6, 4);
             addHeirRow(7, 3, 2, 8'000'000, validCodes.at(1));
             addHeirRow(7, 3, 1, 4'000'000, validCodes.at(0));
             addListRow(7, 4, {{QStringLiteral("hoghogh"), 15'000'000}});
         },
         4, 3},
        {"paid last month only", FindingKind::MissingPayee,
         [this] {
             addListRow(6, 1);
             addListRow(6, 2);
             addListRow(7, 2);
         },
         1, 2},
        {"paid this month only", FindingKind::NewPayee,
         [this] {
             addListRow(6, 2);
             addListRow(7, 1);
             addListRow(7, 2);
         },
         1, 2},
        {"deceased retiree still paid; heirs on a deceased case", FindingKind::DeceasedPaid,
         [this, deceased] {
             // Both retirees are marked deceased. Ledger 1 is paid in its own name on a noe_list 1
             // row and is found. Ledger 3 is paid only through an heir row and must pass.
             addRetiree(1, {{QStringLiteral("vaziyat_hayati"), deceased}});
             addRetiree(3, {{QStringLiteral("vaziyat_hayati"), deceased}});
             addDeceased(3, QStringLiteral("حسن"), QStringLiteral("رضایی"),
                         {{QStringLiteral("khales_hoghogh"), 4'000'000}});
             addListRow(7, 1);
             addHeirRow(7, 3, 1, 4'000'000, validCodes.at(2));
         },
         1, 3},
        {"heir shares short of the pension; one rial per heir dropped", FindingKind::HeirSharesOff,
         [this] {
             // Case 1's heirs sum to 8,000,000 against a pension of 10,000,000 and are found. Case
             // 2's three heirs sum to 9,999,999, and a rial per heir lost in division is
             // tolerated.
             addDeceased(1, QStringLiteral("حسن"), QStringLiteral("رضایی"),
                         {{QStringLiteral("khales_hoghogh"), 10'000'000}});
             addDeceased(2, QStringLiteral("رضا"), QStringLiteral("کریمی"),
                         {{QStringLiteral("khales_hoghogh"), 10'000'000}});
             addHeirRow(7, 1, 1, 4'000'000, validCodes.at(0));
             addHeirRow(7, 1, 2, 4'000'000, validCodes.at(1));
             for (int heir = 1; heir <= 3; ++heir)
                 addHeirRow(7, 2, heir, 3'333'333, validCodes.at(heir + 1));
         },
         1, 2},
        {"heir shares above the pension", FindingKind::HeirSharesOff,
         [this] {
             // 3,000,001 + 3,000,000 overshoots 6,000,000 by one rial and is found, so the
             // tolerance applies only below the pension. Case 2 matches its 8,000,000 exactly.
             addDeceased(1, QStringLiteral("حسن"), QStringLiteral("رضایی"),
                         {{QStringLiteral("khales_hoghogh"), 6'000'000}});
             addDeceased(2, QStringLiteral("رضا"), QStringLiteral("کریمی"),
                         {{QStringLiteral("khales_hoghogh"), 8'000'000}});
             addHeirRow(7, 1, 1, 3'000'001, validCodes.at(0));
             addHeirRow(7, 1, 2, 3'000'000, validCodes.at(1));
             addHeirRow(7, 2, 1, 4'000'000, validCodes.at(2));
             addHeirRow(7, 2, 2, 4'000'000, validCodes.at(3));
         },
         1, 2},
        {"empty account", FindingKind::EmptyAccount,
         [this] {
             // An account of blanks only counts as empty.
             addListRow(7, 1, {{QStringLiteral("sh_hesab"), QStringLiteral("  ")}});
             addListRow(7, 2);
         },
         1, 2},
        {"loan balance below 0", FindingKind::LoanOff,
         [this] {
             // The second argument is the loan's number and the third its balance: −5 is found and
             // 0 passes.
             addLoan(1, 11, -5, 100'000);
             addLoan(2, 12, 0, 100'000);
             addListRow(7, 1);
             addListRow(7, 2);
         },
         1, 2},
        {"more instalments paid than there are", FindingKind::LoanOff,
         [this] {
             // Eleven instalments paid of ten are found. Ten of ten passes.
             addLoan(1, 11, 100'000, 100'000,
                     {{QStringLiteral("tedad_ghest"), 10},
                      {QStringLiteral("ghest_pardakht_shode"), 11}});
             addLoan(2, 12, 100'000, 100'000,
                     {{QStringLiteral("tedad_ghest"), 10},
                      {QStringLiteral("ghest_pardakht_shode"), 10}});
             addListRow(7, 1);
             addListRow(7, 2);
         },
         1, 2},
    };
    for (const KindCase &kindCase : cases) {
        SCOPED_TRACE(kindCase.name);
        // Clearing first keeps the rows of the previous case out of this one.
        clearFixtures();
        kindCase.arrange();
        const QList<qint64> ledgers = ledgersOf(check(), kindCase.kind);
        EXPECT_TRUE(ledgers.contains(kindCase.found));
        EXPECT_FALSE(ledgers.contains(kindCase.passed));
    }
}

TEST_P(MonthCheckTest, FindingsNameTheRowAndTheValuesBehindThem)
{
    addListRow(6, 1);
    addListRow(6, 2, {{QStringLiteral("name"), QStringLiteral("رفته")}});
    const qint64 jumped = addListRow(7, 1, {{QStringLiteral("hoghogh"), 15'000'000}});
    const MonthCheck result = check();
    ASSERT_EQ(result.count(FindingKind::NetPayChange), 1);
    ASSERT_EQ(result.count(FindingKind::MissingPayee), 1);
    // This relies on the NetPayChange finding coming before the MissingPayee one in `findings`.
    const MonthFinding &change = result.findings.at(0);
    EXPECT_EQ(change.kind, FindingKind::NetPayChange);
    EXPECT_EQ(change.rowId, jumped);
    EXPECT_EQ(change.name, QStringLiteral("نفر 1"));
    // The values show both net amounts and the percent: 15,000,000 against 10,000,000 is +50.
    EXPECT_EQ(change.values,
              QStringLiteral("ماه قبل: 10000000، این ماه: 15000000، تغییر: 50 درصد"));
    const MonthFinding &missing = result.findings.at(1);
    EXPECT_EQ(missing.ledger, 2);
    EXPECT_EQ(missing.name, QStringLiteral("رفته 2"));
    // A payee missing this month has no row of month 7, so its row id stays empty.
    EXPECT_FALSE(missing.rowId) << "no row of this month to move to";
}

// At an office's real size (net pay of 10^13 rials and more) the printed check draws every number
// whole in its cell.
TEST_P(MonthCheckTest, ThePrintedCheckDrawsLargeAmountsWholeInTheirCells)
{
    // Amounts of about 10^13 rials. Ledger 1 falls by about 50.6%, and ledger 3 adds a negative
    // net, so the report holds wide positive and negative numbers.
    addListRow(6, 1, {{QStringLiteral("hoghogh"), qint64(24'999'999'999'999)}});
    addListRow(7, 1, {{QStringLiteral("hoghogh"), qint64(12'345'678'901'234)}});
    addListRow(7, 3, {{QStringLiteral("hoghogh"), qint64(-1'234'567'890'123)}});
    const MonthCheck result = check();
    ASSERT_EQ(result.count(FindingKind::NetPayChange), 1);
    const reports::ReportDocument report =
        monthCheckReport(reports::OrganisationHeading::read(db(), year), result);
    int checked = 0;
    // Any number that does not fit its cell is returned by text. `checked` counts the numbers
    // measured, so a report with nothing drawn cannot pass.
    EXPECT_EQ(pension::testing::numbersOutsideTheirCells(report, &checked), QStringList());
    EXPECT_GT(checked, 4);
}

TEST_P(MonthCheckTest, TheAllowedChangeIsTheStoredSetting)
{
    addListRow(6, 1);
    addListRow(7, 1, {{QStringLiteral("hoghogh"), 12'500'000}});
    // With no stored setting the allowed change is 20, and the +25% change is found.
    EXPECT_EQ(check().changePercent, 20);
    EXPECT_EQ(check().count(FindingKind::NetPayChange), 1);

    setNetPayChangePercent(db(), 30);
    EXPECT_EQ(netPayChangePercent(db()), 30);
    EXPECT_EQ(check().count(FindingKind::NetPayChange), 0);
    setNetPayChangePercent(db(), 25);
    // The limit is inclusive: a change of exactly 25% is allowed under a setting of 25.
    EXPECT_EQ(check().count(FindingKind::NetPayChange), 0) << "exactly the share is allowed";
    setNetPayChangePercent(db(), 24);
    EXPECT_EQ(check().count(FindingKind::NetPayChange), 1);

    // A percent of 0 is refused when stored.
    EXPECT_THROW(setNetPayChangePercent(db(), 0), Error);
    // The setting is stored as text in `tanzimat` under the name `month_check_change_percent`. A
    // value that is not a number makes the check throw rather than fall back to 20.
    db().exec(QStringLiteral("UPDATE tanzimat SET meghdar = 'x' WHERE nam = ?"),
              {QStringLiteral("month_check_change_percent")});
    EXPECT_THROW(check(), Error) << "a broken setting is named, not read as the default";
}

TEST_P(MonthCheckTest, AMonthWithoutAListBeforeIsComparedWithNothing)
{
    // Month 6 has no rows, so none of the three comparison kinds can report anything here.
    addListRow(7, 1);
    const MonthCheck result = check();
    for (const FindingKind kind :
         {FindingKind::NetPayChange, FindingKind::MissingPayee, FindingKind::NewPayee})
        EXPECT_EQ(result.count(kind), 0);
}

TEST_P(MonthCheckTest, ChecksWithoutWritingAndRefusesAnEmptyMonth)
{
    addRetiree(1, {{QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت")}});
    addLoan(1, 11, -5, 100'000);
    addListRow(6, 2);
    addListRow(7, 1, {{QStringLiteral("sh_hesab"), QVariant()}});
    // The check reads only: the database snapshot must be unchanged. The findings come from the
    // deceased payee, the negative loan, the empty account, ledger 2 missing and ledger 1 new.
    const QString before = snapshot();
    EXPECT_GE(check().findings.size(), 4);
    EXPECT_EQ(snapshot(), before);
    // Month 8 has no list rows, and checking it throws.
    EXPECT_THROW(check(8), Error);
}

class MonthCheckCommandTest : public MonthCheckTest {
protected:
    QString run(const QStringList &words)
    {
        QString out;
        // The error text of the previous run is dropped so each assertion sees only its own run.
        m_err.clear();
        QTextStream outStream(&out), errStream(&m_err);
        // The context gets the parsed words, the two string streams, the test database URL and the
        // fixture year.
        cli::Context context(cli::Arguments(words), outStream, errStream, m_test.url(), year);
        cli::salaryCommands().first().run(context);
        // Flushing moves the buffered text into `out` and `m_err` before they are read.
        outStream.flush();
        errStream.flush();
        return out;
    }

    QString m_err;
};

TEST_P(MonthCheckCommandTest, SummaryThenEveryFindingAndItsCountOnTheErrorStream)
{
    addListRow(6, 1);
    addListRow(7, 1, {{QStringLiteral("sh_hesab"), QVariant()}});
    // Ledger 2 reuses ledger 1's code, so both rows are named as shared. Ledger 1 was paid in
    // month 6, so only ledger 2 is new. Ledger 1's null account is empty.
    addListRow(7, 2, {{QStringLiteral("cod_meli"), QStringLiteral("5260181591")}});
    const QStringList month{QStringLiteral("check"), QStringLiteral("--month"), QStringLiteral("7"),
                            QStringLiteral("--year"), year};
    // Every kind is listed first with its count, zeros included, in a fixed order. Then each
    // finding follows as kind, ledger, name and values separated by tabs.
    EXPECT_EQ(run(month),
              QStringLiteral("کد ملی نادرست: 0\n"
                             "کد ملی تکراری در ماه: 2\n"
                             "خالص پرداختی صفر یا منفی: 0\n"
                             "تغییر خالص پرداختی نسبت به ماه قبل: 0\n"
                             "در ماه قبل پرداخت شده و در این ماه نیست: 0\n"
                             "در این ماه جدید است: 1\n"
                             "فوت شده و به نام خود پرداخت شده: 0\n"
                             "جمع سهم ورثه با حقوق پرونده برابر نیست: 0\n"
                             "شماره حساب خالی: 1\n"
                             "وام با مانده منفی یا اقساط پرداختی بیش از تعداد اقساط: 0\n"
                             "کد ملی تکراری در ماه\t1\tنفر 1\tکد ملی 5260181591 در 2 ردیف\n"
                             "کد ملی تکراری در ماه\t2\tنفر 2\tکد ملی 5260181591 در 2 ردیف\n"
                             "در این ماه جدید است\t2\tنفر 2\tخالص پرداختی: 10000000\n"
                             "شماره حساب خالی\t1\tنفر 1\tبانک: ملی\n"));
    // The total of findings, 2 + 1 + 1 = 4, goes to the error stream and not to the output.
    EXPECT_EQ(m_err, QStringLiteral("4 مورد یافت شد\n"));

    pension::testing::ensureGuiApplication();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("check.pdf"));
    run(month + QStringList{QStringLiteral("--pdf"), pdf});
    const QString text = pension::testing::pdfText(pdf);
    const auto printed = [&text](const QString &words) {
        return pension::testing::printedOnOneLine(text, words);
    };
    // The group headers, a finding's values, and the summary's count beside its kind.
    EXPECT_TRUE(printed(QStringLiteral("کد ملی تکراری در ماه")));
    EXPECT_TRUE(printed(QStringLiteral("5260181591 در 2 ردیف")));
    // In the PDF the summary's count is printed on the same line as its kind.
    EXPECT_TRUE(printed(QStringLiteral("در این ماه جدید است 1")));
}

TEST_P(MonthCheckCommandTest, ThePercentIsSetFromTheCommandLine)
{
    EXPECT_EQ(run({QStringLiteral("check-percent"), QStringLiteral("35")}),
              QStringLiteral("درصد مجاز تغییر خالص پرداختی: 35\n"));
    EXPECT_EQ(netPayChangePercent(db()), 35);
    // Text that is not a number is a usage error, while 0 is refused by the setting's own rule.
    // After both failures the stored value is still 35.
    EXPECT_THROW(run({QStringLiteral("check-percent"), QStringLiteral("a")}), cli::UsageError);
    EXPECT_THROW(run({QStringLiteral("check-percent"), QStringLiteral("0")}), Error);
    EXPECT_EQ(netPayChangePercent(db()), 35);
}

TEST_P(MonthCheckCommandTest, AMonthWithoutRowsIsRefused)
{
    EXPECT_THROW(run({QStringLiteral("check"), QStringLiteral("--month"), QStringLiteral("7"),
                      QStringLiteral("--year"), year}),
                 Error);
}

PENSION_BACKEND_TESTS(MonthCheckTest);
PENSION_BACKEND_TESTS(MonthCheckCommandTest);

} // namespace
} // namespace pension::payroll::testing
