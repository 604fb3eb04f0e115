/*
 * Runs the command line's report subcommands against a test database and checks the PDF each one
 * writes. SetUp fills month 5 of 1397 with three salary rows, a loan type and a loan with its
 * deduction for that month. Two of the salary rows belong to the added city with code 4, one of
 * them an heir's row. Each run writes to one fixed PDF path, so the file is read back before the
 * next call. The suite is parameterised with TEST_P and instantiated by PENSION_BACKEND_TESTS.
 */
#include "pdf_text.h"
#include "support/command_line.h"
#include "support/test_database.h"

#include "data/digits.h"
#include "data/persian_text.h"
#include "data/year_setup.h"

#include <QTemporaryDir>

using namespace pension;
using namespace Qt::Literals::StringLiterals;

namespace {

// `report NAME --month 5 --year 1397 ...` over a month of two retirees in two cities and an heir.
class SalaryReportCommandTest : public pension::testing::DatabaseTest {
protected:
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    void SetUp() override
    {
        // The working year is set up first, so the city, loan-type and monthly rows below can go
        // into its tables.
        data::initialiseDatabase(db(), u"1397"_s);
        db().exec(u"INSERT INTO shahr (cod, shahr) VALUES (?, ?)"_s, {4, u"ساوه"_s});
        db().exec(u"INSERT INTO list_vam (cod_vam, onvan_vam) VALUES (?, ?)"_s, {3, u"وام مسکن"_s});
        const QString row = u"INSERT INTO hoghogh_mahane (mah, sal, sh_daftar_kol, noe_list, "
                            "cod_varase, name, family, onvan_shahr, cod_meli, hoghogh, bime_omr) "
                            "VALUES ('5', '1397', ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        // Ledgers 101 and 102 are list type 1 with no heir code, in different cities. Only ledger
        // 101 has a life-insurance amount.
        db().exec(row, {101, 1, QVariant(), u"علی"_s, u"احمدی"_s, u"ساوه"_s, u"0000000101"_s,
                        5'000'000, 10'000});
        db().exec(row, {102, 1, QVariant(), u"رضا"_s, u"کریمی"_s, u"اراک"_s, u"0000000102"_s,
                        6'000'000, 0});
        // Ledger 300 is list type 2 with heir code 2; the pay-slip case selects it with --ledger
        // 300 --heir 2.
        db().exec(row,
                  {300, 2, 2, u"مریم"_s, u"رضایی"_s, u"ساوه"_s, u"0012345678"_s, 3'000'000, 0});
        // The loan has a remaining balance of 1,500,000 and a deduction of 250,000 in month 5.
        // These are the figures the fund and fund-summary cases look for.
        db().exec(u"INSERT INTO vam_kasr (sh_daftar_kol, cod_meli, shnase_vam, onvan_vam, "
                  "mablagh_vam, mande_kol) VALUES (?, ?, ?, ?, ?, ?)"_s,
                  {101, 101, 1, u"وام مسکن"_s, 2'000'000, 1'500'000});
        db().exec(u"INSERT INTO zir_kasr_vam (sh_daftar_kol, cod_meli, shnase_vam, mablagh, mah, "
                  "sal) VALUES (?, ?, ?, ?, '5', '1397')"_s,
                  {101, 101, 1, 250'000});
    }

    pension::testing::CliResult report(const QStringList &words)
    {
        // The global options go before the `report` subcommand, and --pdf always comes last,
        // pointing at the same file.
        return pension::testing::runCli(
            QStringList{u"--db"_s, m_test.url(), u"--working-year"_s, u"1397"_s, u"report"_s} +
            words + QStringList{u"--pdf"_s, pdf()});
    }
    QString pdf() const { return m_folder.filePath(u"salary.pdf"_s); }
    // Whether the text holds every word of `words`, as a report prints them.
    static bool holds(const QString &text, const QString &words)
    {
        const QStringList wanted = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString &word) {
            // Each word is converted with displayDigits and then comparisonForm, so "250,000" is
            // matched in the digits and separators the report prints. The words may appear
            // anywhere in the text and in any order.
            return text.contains(data::comparisonForm(data::displayDigits(word)));
        });
    }

    QTemporaryDir m_folder;
};

TEST_P(SalaryReportCommandTest, EachReportPrintsItsSheetAndTitle)
{
    struct Case {
        QStringList words;
        const char *sheet;
        std::vector<const char *> texts;
    };
    const QStringList month{u"--month"_s, u"5"_s, u"--year"_s, u"1397"_s};
    // Each case gives the words after `report`, the expected sheet in mm and words its PDF must
    // hold.
    const Case cases[] = {
        {{u"salary-list"_s}, "437 x 210", {"لیست", "حقوق", "علی", "مریم"}},
        {{u"salary-list"_s, u"--limited"_s, u"--type"_s, u"movazafin"_s}, "210 x 297", {"مریم"}},
        {{u"salary-summary"_s}, "357 x 316", {"نماینده", "بازنشستگان", "موظفین"}},
        {{u"pay-slip"_s, u"--ledger"_s, u"300"_s, u"--heir"_s, u"2"_s},
         "210 x 297",
         {"فیش", "مریم"}},
        {{u"salary-by-city"_s}, "437 x 210", {"شهرستان", "اراک", "ساوه"}},
        {{u"salary-by-city"_s, u"--city"_s, u"4"_s}, "437 x 210", {"ساوه", "علی"}},
        {{u"deductions-by-city"_s}, "210 x 297", {"نماینده", "کسورات", "اراک"}},
        {{u"deductions-by-city"_s, u"--city"_s, u"4"_s, u"--type"_s, u"retirees"_s},
         "210 x 297",
         {"ریز", "علی"}},
        {{u"fund"_s, u"--fund"_s, u"3"_s}, "210 x 297", {"صندوق", "مسکن", "علی", "250,000"}},
        {{u"fund-summary"_s}, "210 x 297", {"مسکن", "1,500,000"}},
        {{u"life-insurance"_s, u"--share"_s, u"employee"_s}, "210 x 297", {"بیمه", "عمر", "علی"}},
        {{u"life-insurance"_s, u"--share"_s, u"employer"_s}, "216 x 279", {"دستگاه"}},
    };
    for (const Case &c : cases) {
        const auto result = report(c.words + month);
        const std::string name = c.words.join(u' ').toStdString();
        ASSERT_EQ(result.status, 0) << name << result.err.toStdString();
        EXPECT_EQ(pension::testing::pdfPageSizeMm(pdf()), QString::fromLatin1(c.sheet)) << name;
        const QString text = pension::testing::pdfText(pdf());
        for (const char *word : c.texts)
            EXPECT_TRUE(holds(text, QString::fromUtf8(word))) << name << ": " << word;
    }
    // City 4 holds ledgers 101 and 300 only, so ledger 102's family name must not be printed.
    ASSERT_EQ(report(QStringList{u"salary-by-city"_s, u"--city"_s, u"4"_s} + month).status, 0);
    EXPECT_FALSE(holds(pension::testing::pdfText(pdf()), u"کریمی"_s))
        << "Arak's retiree is left out";
}

// Two slips to an A4 page.
TEST_P(SalaryReportCommandTest, PaySlipsOfTheMonthArePagesOfOneFile)
{
    const QStringList month{u"--month"_s, u"5"_s, u"--year"_s, u"1397"_s};
    auto result = report(QStringList{u"pay-slips"_s} + month);
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    // Three slips at two to a page give 2 pages.
    EXPECT_TRUE(result.out.contains(u"2 pages"_s)) << result.out.toStdString();
    EXPECT_EQ(pension::testing::pdfPageSizeMm(pdf()), u"210 x 297"_s);
    result = report(QStringList{u"pay-slips"_s, u"--city"_s, u"4"_s} + month);
    // City 4 has two slips, which fill one page.
    EXPECT_EQ(pension::testing::pdfPageCount(pdf()), 1);
}

TEST_P(SalaryReportCommandTest, WrongOptionsAreRefused)
{
    const QStringList month{u"--month"_s, u"5"_s, u"--year"_s, u"1397"_s};
    struct Case {
        QStringList words;
        int status;
    };
    // Missing or misused options give status 2. A city, ledger or month with nothing to report
    // gives 1; ledger 300's only row is an heir's row, so it needs --heir.
    const Case cases[] = {
        {QStringList{u"fund"_s} + month, 2},
        {QStringList{u"salary-list"_s, u"--type"_s, u"all"_s} + month, 2},
        {QStringList{u"life-insurance"_s} + month, 2},
        {QStringList{u"salary-by-city"_s, u"--city"_s, u"99"_s} + month, 1},
        {QStringList{u"pay-slip"_s, u"--ledger"_s, u"300"_s} + month, 1},
        {{u"salary-summary"_s, u"--month"_s, u"6"_s, u"--year"_s, u"1397"_s}, 1},
        {{u"salary-summary"_s, u"--month"_s, u"13"_s, u"--year"_s, u"1397"_s}, 1},
    };
    for (const Case &c : cases) {
        const auto result = report(c.words);
        EXPECT_EQ(result.status, c.status)
            << c.words.join(u' ').toStdString() << ": " << result.err.toStdString();
    }
}

PENSION_BACKEND_TESTS(SalaryReportCommandTest);

} // namespace
