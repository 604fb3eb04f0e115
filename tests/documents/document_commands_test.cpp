/*
 * Drives the command-line program through runCli against the fixture database and checks the PDFs
 * it writes. Every call passes --db with the test database URL and --working-year 1397. report()
 * adds a --pdf path in a temporary folder and returns the text extracted from that file. The tests
 * cover the carry-over command and its refusals, the deductions statement, the expense document
 * and payment order, documents that cannot be printed, and the filtered document list. Extracted
 * right-to-left text keeps words but not their order, so expectWords checks each word separately.
 */
#include "documents_fixture.h"
#include "reports/pdf_text.h"
#include "support/command_line.h"

#include "data/digits.h"
#include "data/persian_text.h"
#include "documents/amount_in_words.h"

#include <QTemporaryDir>

using namespace pension;
using pension::testing::runCli;

namespace {

class DocumentCommandsTest : public pension::testing::DocumentsTest {
protected:
    // Runs once before any test in the suite, ahead of every report rendering.
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    void SetUp() override
    {
        DocumentsTest::SetUp();
        // Sets the organisation name, date, t and atbar on every existing row; the statement test
        // expects the date 1397/05/12 in print.
        db().exec(QStringLiteral("UPDATE masolin_1397 SET nam_dasgah1 = ?, ") +
                      db().quote(QStringLiteral("date")) + QStringLiteral(" = ?, t = ?, atbar = ?"),
                  {QStringLiteral("اداره کل بازنشستگی"), QStringLiteral("1397/05/12"),
                   QStringLiteral("قبلی"), QStringLiteral("12")});
        // The officials screen edits the last row of the record.
        db().exec(QStringLiteral("INSERT INTO masolin_1397 (modirkol1, zihsab1, masol1) "
                                 "VALUES (?, ?, ?)"),
                  {QStringLiteral("کامران مدیری"), QStringLiteral("ژاله حسابی"),
                   QStringLiteral("بهرام مسئولی")});
    }

    pension::testing::CliResult cli(const QStringList &words)
    {
        // Each run names the test database and working year first, then the command words.
        return runCli(QStringList{QStringLiteral("--db"), m_test.url(),
                                  QStringLiteral("--working-year"), QStringLiteral("1397")} +
                      words);
    }

    // Writes the report and returns its text; fails the test when the command fails.
    QString report(const QStringList &words)
    {
        const pension::testing::CliResult result =
            cli(QStringList{QStringLiteral("report")} + words +
                QStringList{QStringLiteral("--pdf"), pdf()});
        // EXPECT rather than ASSERT: the PDF text is still read and returned after a failure, and
        // stderr is printed with it.
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        return pension::testing::pdfText(pdf());
    }

    // Every word of each phrase, as printed (Persian digits and separators): the extracted text
    // keeps words, not the order of a right-to-left line's words.
    static void expectWords(const QString &text, const QStringList &phrases)
    {
        // Each phrase is split on spaces, and each word is turned into printed digits by
        // displayDigits and then into comparisonForm before being searched for.
        for (const QString &phrase : phrases)
            for (const QString &word : phrase.split(u' ', Qt::SkipEmptyParts))
                EXPECT_TRUE(text.contains(data::comparisonForm(data::displayDigits(word))))
                    << word.toStdString() << "\n"
                    << text.toStdString();
    }

    // Snapshot of t and atbar from every masolin_1397 row in ID order, used to show the print
    // commands write nothing back.
    QString organisationRecord()
    {
        QSqlQuery query = db().exec(QStringLiteral("SELECT t, atbar FROM masolin_1397 ORDER BY ") +
                                    db().quote(QStringLiteral("ID")));
        QString values;
        while (query.next())
            values += query.value(0).toString() + u'|' + query.value(1).toString() + u';';
        return values;
    }

    QString pdf() const { return m_folder.filePath(QStringLiteral("report.pdf")); }
    // Removed with the fixture; every report writes the same report.pdf inside it.
    QTemporaryDir m_folder;
};

TEST_P(DocumentCommandsTest, CarryOverRefusesAFilledMonthUntilReplacing)
{
    addDeduction(QStringLiteral("12"), QStringLiteral("1396"), QStringLiteral("1"),
                 QStringLiteral("کانون"), 500);
    const QStringList carry = {QStringLiteral("deductions"), QStringLiteral("carry-over"),
                               QStringLiteral("--month"),    QStringLiteral("12"),
                               QStringLiteral("--year"),     QStringLiteral("1396")};
    // The first run copies the one row of 12/1396 into 1/1397 and reports that on stdout.
    pension::testing::CliResult result = cli(carry);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("1 ردیف به ماه 1 سال 1397")))
        << result.out.toStdString();

    // The second run finds 1/1397 filled and exits with 1. --replace then succeeds and leaves
    // exactly one 1397 row, so replacing did not duplicate it.
    result = cli(carry);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("در ماه بعد اطلاعات وجود دارد")));
    EXPECT_EQ(cli(carry + QStringList{QStringLiteral("--replace")}).status, 0);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM kosorat WHERE sal = '1397'")).toInt(), 1);
}

TEST_P(DocumentCommandsTest, AMonthOrYearThatIsNotOneIsRefused)
{
    addDeduction(QStringLiteral("1"), QStringLiteral("1397"), QStringLiteral("1"),
                 QStringLiteral("کانون"), 500);
    // Month outside 1 to 12, a non-numeric month, a two-digit or non-numeric year, and an empty
    // month each exit with 1. The row count staying at 1 shows that nothing was copied.
    const std::pair<const char *, const char *> cases[] = {
        {"13", "1397"}, {"0", "1397"}, {"x", "1397"}, {"1", "97"}, {"1", "abcd"}, {"", "1397"}};
    for (const auto &[month, year] : cases) {
        const pension::testing::CliResult result = cli(
            {QStringLiteral("deductions"), QStringLiteral("carry-over"), QStringLiteral("--month"),
             QString::fromLatin1(month), QStringLiteral("--year"), QString::fromLatin1(year)});
        EXPECT_EQ(result.status, 1) << month << "/" << year;
        EXPECT_TRUE(result.err.contains(QStringLiteral("نامعتبر"))) << result.err.toStdString();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM kosorat")).toInt(), 1);
}

TEST_P(DocumentCommandsTest, DeductionsStatementPrintsRowsTotalAndOfficials)
{
    // Two month-4 rows, 1,250,000 + 50,000 = 1,300,000, the total expected in print; the month-5
    // row with account 8899 must not appear.
    addDeduction(QStringLiteral("4"), QStringLiteral("1397"), QStringLiteral("4455"),
                 QStringLiteral("بیمه تکمیلی"), 1'250'000);
    addDeduction(QStringLiteral("4"), QStringLiteral("1397"), QStringLiteral("6677"),
                 QStringLiteral("کانون بازنشستگان"), 50'000);
    addDeduction(QStringLiteral("5"), QStringLiteral("1397"), QStringLiteral("8899"),
                 QStringLiteral("ماه دیگر"), 1);
    const QString text =
        report({QStringLiteral("deductions"), QStringLiteral("--month"), QStringLiteral("4"),
                QStringLiteral("--year"), QStringLiteral("1397")});
    expectWords(text,
                {QStringLiteral("موظفین"), QStringLiteral("ردیف"), QStringLiteral("واریزی"),
                 QStringLiteral("4455"), QStringLiteral("1,250,000"), QStringLiteral("1,300,000"),
                 QStringLiteral("جمع"), QStringLiteral("تیرناک"), QStringLiteral("1397/05/12"),
                 QStringLiteral("بهرام"), QStringLiteral("ژاله"), QStringLiteral("بازنشستگان"),
                 QStringLiteral("دریافت"), QStringLiteral("ذیحساب")});
    EXPECT_FALSE(text.contains(QStringLiteral("8899")));
    // A word's line is the count of newlines before its first occurrence in the extracted text.
    const auto lineOf = [&text](const QString &word) {
        return text.left(text.indexOf(data::comparisonForm(word))).count(u'\n');
    };
    EXPECT_GT(lineOf(QStringLiteral("ذیحساب")), lineOf(QStringLiteral("دریافت")))
        << "four signatures to a line, the fifth below them";
}

TEST_P(DocumentCommandsTest, ExpenseDocumentPrintsTheAmountInWordsAndWritesNothing)
{
    // Two lines of document 12. Amounts 1,000,000 + 2,000,000 = 3,000,000, less the 150,000 on the
    // first line, give the 2,850,000 printed in figures and in words.
    addLine(12, QStringLiteral("علی رضایی"), QStringLiteral("حق الزحمه"), 1'000'000, 150'000);
    addLine(12, QStringLiteral("علی رضایی"), QStringLiteral("ایاب"), 2'000'000, 0);
    const QString before = organisationRecord();
    const QString text = report(
        {QStringLiteral("expense-document"), QStringLiteral("--number"), QStringLiteral("12")});
    expectWords(text, {QStringLiteral("سند هزینه رسمی"), QStringLiteral("علی رضایی"),
                       QStringLiteral("2,850,000"), QStringLiteral("3,000,000"),
                       documents::amountInWords(2'850'000), QStringLiteral("ريال"),
                       QStringLiteral("گواهی مینمایم مبلغ"), QStringLiteral("گیرنده وجه"),
                       QStringLiteral("کامران"), QStringLiteral("متصدی اعتبارات"),
                       QStringLiteral("رسیدگی اسناد")});

    const QString order =
        report({QStringLiteral("payment-order"), QStringLiteral("--number"), QStringLiteral("12")});
    // The payment order prints the net amount ungrouped, fits one A4 page (210 x 297 mm), and,
    // like the expense document, leaves the organisation record unchanged.
    expectWords(order, {QStringLiteral("حواله"), QStringLiteral("2850000"),
                        documents::amountInWords(2'850'000), QStringLiteral("حق الزحمه"),
                        QStringLiteral("در وجه"), QStringLiteral("علی رضایی"),
                        QStringLiteral("مدیرکل"), QStringLiteral("کامران")});
    EXPECT_EQ(pension::testing::pdfPageCount(pdf()), 1);
    EXPECT_EQ(pension::testing::pdfPageSizeMm(pdf()), QStringLiteral("210 x 297"));
    EXPECT_EQ(organisationRecord(), before);
}

TEST_P(DocumentCommandsTest, ADocumentThatCannotBePrintedIsRefused)
{
    // Document 3's second figure (400) exceeds its amount (100), document 8 has no lines, and 'x'
    // is not a number. Each case must fail in both commands with the message part listed for it.
    addLine(3, QStringLiteral("رضا"), QStringLiteral("برگشتی"), 100, 400);
    const std::pair<const char *, const char *> cases[] = {
        {"3", "منفی"}, {"8", "وجود ندارد"}, {"x", "وجود ندارد"}};
    for (const auto &[number, message] : cases)
        for (const char *name : {"expense-document", "payment-order"}) {
            const pension::testing::CliResult result = cli(
                {QStringLiteral("report"), QString::fromLatin1(name), QStringLiteral("--number"),
                 QString::fromLatin1(number), QStringLiteral("--pdf"), pdf()});
            EXPECT_EQ(result.status, 1) << name << " " << number;
            EXPECT_TRUE(result.err.contains(QString::fromUtf8(message)))
                << result.err.toStdString();
        }
    // None of the failed runs created the output file.
    EXPECT_FALSE(QFile::exists(pdf()));
}

TEST_P(DocumentCommandsTest, DocumentListPrintsTheFilteredPairs)
{
    // A recipient name containing a single quote; filtering by "O'N" must keep that document and
    // drop the other.
    addLine(2, QStringLiteral("شرکت O'Neil"), QStringLiteral("الف"), 1, 0);
    addLine(1, QStringLiteral("مینا"), QStringLiteral("ب"), 1, 0);
    const QString all = report({QStringLiteral("documents")});
    expectWords(all, {QStringLiteral("ليست اسناد"), QStringLiteral("گیرنده"),
                      QStringLiteral("O'Neil"), QStringLiteral("مینا")});
    const QString narrowed =
        report({QStringLiteral("documents"), QStringLiteral("--filter"), QStringLiteral("O'N")});
    expectWords(narrowed, {QStringLiteral("O'Neil")});
    EXPECT_FALSE(narrowed.contains(data::comparisonForm(QStringLiteral("مینا"))));
}

PENSION_BACKEND_TESTS(DocumentCommandsTest);

} // namespace
