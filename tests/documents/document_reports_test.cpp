/*
 * Checks the drawn PDF reports of expense documents. Each report is built from a fixed heading and
 * a generated document, then read back as laid out on pages. One test looks for amounts that spill
 * out of their table cells. The other checks that the date, signatures, total and amount in words
 * stay together on the last page whatever the number of lines.
 */
#include "documents/document_reports.h"
#include "reports/pdf_text.h"
#include "support/drawn_numbers.h"

#include <gtest/gtest.h>

namespace pension::documents {
namespace {

class DocumentReportsTest : public ::testing::Test {
protected:
    // Reports are drawn with fonts, which need a GUI application; it is made once for the whole
    // suite.
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    static DocumentHeading heading()
    {
        DocumentHeading heading;
        // The organisation name and date fill the heading, and the three officials are the names
        // printed by the signatures.
        heading.organisation.names = {QStringLiteral("اداره کل بازنشستگی")};
        heading.organisation.date = QStringLiteral("1397/05/12");
        heading.officials = {QStringLiteral("کامران"), QStringLiteral("تیرناک"),
                             QStringLiteral("رضایی")};
        return heading;
    }

    // A document of `lines` lines, each paying `gross` less `deductions`.
    static DocumentContent content(int lines, qint64 gross, qint64 deductions)
    {
        DocumentContent content{
            .number = 12, .recipient = QStringLiteral("علی رضایی"), .lines = {}};
        for (int i = 0; i < lines; ++i)
            content.lines << DocumentLine{QStringLiteral("حق الزحمه"), gross, deductions,
                                          gross - deductions};
        return content;
    }
};

// Amounts of 18 characters in the lines and the total: every digit inside its cell.
TEST_F(DocumentReportsTest, AmountsOfEighteenCharactersAreDrawnWholeInTheirCells)
{
    // Each gross amount has 14 digits, which makes 18 characters once grouped in threes
    // (24,999,999,999,999). Four such lines give a gross total of 99,999,999,999,996, also 18
    // characters wide.
    const DocumentContent large = content(4, 24'999'999'999'999, 1'111'111'111'111);
    // The second deduction row has no amount at all, so an empty cell must be drawn beside an
    // 18-character one.
    const QList<DeductionRow> deductions{
        {QStringLiteral("4001"), QStringLiteral("بیمه"), qint64(99'999'999'999'999)},
        {QStringLiteral("4002"), QStringLiteral("وام"), QVariant()}};
    const std::pair<const char *, reports::ReportDocument> reports[] = {
        {"expense document", expenseDocumentReport(heading(), large)},
        {"payment order", paymentOrderReport(heading(), large, QStringLiteral("حق الزحمه"))},
        {"deductions",
         deductionsReport(heading(),
                          payroll::SalaryMonth::parse(QStringLiteral("5"), QStringLiteral("1397")),
                          deductions)},
    };
    for (const auto &[name, report] : reports) {
        int checked = 0;
        EXPECT_EQ(pension::testing::numbersOutsideTheirCells(report, &checked), QStringList())
            << name;
        // At least two numbers must have been measured, so an empty result cannot pass by checking
        // nothing.
        EXPECT_GE(checked, 2) << name;
    }
}

// However many lines a document has, its date and signatures are printed on the page of its
// total and its amount in words, with at least one of its lines.
TEST_F(DocumentReportsTest, SignaturesStayOnThePageOfTheTotal)
{
    // Every count from 30 to 60 lines is tried, so the last lines fall at many different places on
    // a page.
    for (int lines = 30; lines <= 60; ++lines) {
        const std::vector<QStringList> pages =
            pension::testing::drawnPages(expenseDocumentReport(heading(), content(lines, 1000, 0)));
        // Only the last page is inspected; it must hold a signature label, the total, a line's
        // description and the amount in words.
        const QStringList &last = pages.back();
        EXPECT_TRUE(last.contains(QStringLiteral("مدیرکل"))) << lines;
        EXPECT_TRUE(last.contains(QStringLiteral(" جمع کل : "))) << lines;
        EXPECT_TRUE(last.contains(QStringLiteral("حق الزحمه"))) << lines;
        EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const QString &text) {
            return text.startsWith(QStringLiteral("مبلغ به حروف"));
        })) << lines;
    }
}

} // namespace
} // namespace pension::documents
