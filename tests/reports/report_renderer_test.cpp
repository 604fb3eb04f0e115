/*
 * Tests ReportRenderer by building ReportDocument values and checking what comes out. Most tests
 * write a PDF into the fixture's temporary folder and read it back through the pdf_text helpers
 * (text per page, page count, page size in mm). Others use the drawing helpers, which report every
 * drawn text or every number against its cell. pension::testing::ensureGuiApplication is called
 * once per suite before any painting, as Qt text and PDF painting need a GUI application.
 * SeveralThreadsTest adds the streaming writePdf, which takes a generator of documents and a
 * thread count, and compares its output with a single-threaded run.
 */
#include "pdf_text.h"

#include "data/error.h"
#include "data/persian_text.h"
#include "reports/report_renderer.h"
#include "support/drawn_numbers.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pension;
using namespace pension::reports;

namespace {

// Extracted text is in comparisonForm; checks look for single words, since the order of words
// on a right-to-left line is the extractor's choice.
bool holds(const QString &text, const QString &word)
{
    // Extracted text has already been put through comparisonForm, so only the wanted word needs
    // converting. contains is a plain substring search, so a word also matches inside a longer
    // one.
    return text.contains(data::comparisonForm(word));
}

// Each test gets its own QTemporaryDir, which removes itself and every report in it when the test
// ends.
class ReportRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    // Always writes to the same file name, so a second call in one test replaces the first file.
    // The optional `pages` receives writePdf's return, the number of pages written.
    QString write(const ReportDocument &document, int *pages = nullptr)
    {
        const QString path = m_folder.filePath(QStringLiteral("report.pdf"));
        const int count = ReportRenderer(document).writePdf(path);
        if (pages)
            *pages = count;
        return path;
    }

    // A one-table document with a title band and a date. Row 1 carries a real city name so a whole
    // word can be looked for, and every later row i is a fixed prefix followed by i. For example,
    // rows = 3 gives the city name, then the prefix with 2, then the prefix with 3.
    static ReportDocument cities(int rows)
    {
        ReportDocument document;
        document.title = QStringLiteral("ليست شهرستان ها");
        document.organisationLines = {QStringLiteral("اداره کل بازنشستگی"),
                                      QStringLiteral("استان نمونه")};
        document.date = QStringLiteral("1397/05/12");
        ReportTable table;
        // The number after each heading is the column's share of the table width, so the name
        // column gets four times the first.
        table.columns = {{QStringLiteral("كد "), 1, CellFormat::Text, Qt::AlignHCenter},
                         {QStringLiteral("شهرستان"), 4}};
        for (int i = 1; i <= rows; ++i)
            table.rows << ReportRow{
                {i, i == 1 ? QStringLiteral("اصفهان") : QStringLiteral("شهر%1").arg(i)}};
        document.sections << table;
        return document;
    }

    QTemporaryDir m_folder;
};

TEST_F(ReportRendererTest, PersianComesOutAsText)
{
    // A plain 40 by 40 image is enough to put a logo into the title band; the test checks that the
    // text around it still extracts.
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ReportDocument document = cities(3);
    document.logo = logo;
    const QString text = pension::testing::pdfText(write(document));
    // The date and page labels are not in the document; the renderer adds them itself, so finding
    // them shows its own Persian text is text too.
    for (const char *word : {"ليست", "شهرستان", "اداره", "نمونه", "اصفهان", "تاريخ", "صفحه"})
        EXPECT_TRUE(holds(text, QString::fromUtf8(word))) << word << "\n" << text.toStdString();
    EXPECT_TRUE(holds(text, QStringLiteral("1397/05/12"))) << text.toStdString();
}

TEST_F(ReportRendererTest, LongReportNumbersEveryPageAndRepeatsHeadings)
{
    ReportDocument document = cities(200);
    document.showPageCount = true;
    int pages = 0;
    const QString path = write(document, &pages);
    // At least three pages are needed so that page 2 can be told apart from both the first and the
    // last page below.
    ASSERT_GT(pages, 2);
    EXPECT_EQ(pension::testing::pdfPageCount(path), pages);
    for (int page = 1; page <= pages; ++page) {
        const QString text = pension::testing::pdfText(path, page);
        // "n : صفحه" and "m : از" on the title line.
        EXPECT_TRUE(holds(text, QStringLiteral("صفحه"))) << page;
        EXPECT_TRUE(holds(text, QStringLiteral("از"))) << page;
        EXPECT_TRUE(holds(text, QStringLiteral("شهرستان"))) << "headings on page " << page;
        // The numbers stand above the column headings.
        const QString header = text.left(text.indexOf(data::comparisonForm(QStringLiteral("كد"))));
        // Page number and page count must be separate tokens, in either order, since the extractor
        // chooses the order on a right-to-left line. For page 3 of 9, "3 ... 9" or "9 ... 3" both
        // match. On the last page the number must occur twice, once for each label.
        const QRegularExpression numbers(
            QStringLiteral("(^|\\s)%1\\s.*(^|\\s)%2(\\s|$)|(^|\\s)%2\\s.*(^|\\s)%1(\\s|$)")
                .arg(page)
                .arg(pages),
            QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(numbers.match(header).hasMatch()) << header.toStdString();
    }
    // Every row is printed once: the last row's name is on the last page only.
    EXPECT_TRUE(holds(pension::testing::pdfText(path, pages), QStringLiteral("شهر200")));
    EXPECT_FALSE(holds(pension::testing::pdfText(path, 1), QStringLiteral("شهر200")));
    // The title band is on the first page only; the date closes the last.
    EXPECT_TRUE(holds(pension::testing::pdfText(path, 1), QStringLiteral("اداره")));
    EXPECT_FALSE(holds(pension::testing::pdfText(path, 2), QStringLiteral("اداره")));
    EXPECT_TRUE(holds(pension::testing::pdfText(path, pages), QStringLiteral("1397/05/12")));
    EXPECT_FALSE(holds(pension::testing::pdfText(path, 1), QStringLiteral("1397/05/12")));
}

TEST_F(ReportRendererTest, GroupsPrintTheirSumsAndTheTotal)
{
    ReportDocument document;
    document.title = QStringLiteral("لیست حقوق");
    ReportTable table;
    // The row-number column's cells are left empty for the renderer to fill. The trailing true on
    // the amount column makes it summed into the group and total lines.
    table.columns = {{QStringLiteral("ردیف"), 1, CellFormat::RowNumber},
                     {QStringLiteral("نام"), 3},
                     {QStringLiteral("حقوق"), 2, CellFormat::Amount, Qt::AlignHCenter, true}};
    // Rows are grouped by the second member of each ReportRow. The heading template takes the
    // group's name through %1.
    table.grouping =
        ReportGrouping{QStringLiteral("شهرستان : %1"), QStringLiteral("جمع شهرستان : ")};
    table.totalLabel = QStringLiteral(" جمع کل : ");
    // Amounts arrive as an int, an empty QVariant and a string with ASCII commas. The sums come to
    // 1,500,000 for the first city (1,500,000 + 0) and 2,000,000 for the second, with a total of
    // 3,500,000.
    table.rows = {{{QVariant(), QStringLiteral("علی"), 1500000}, QStringLiteral("اراک")},
                  {{QVariant(), QStringLiteral("رضا"), QVariant()}, QStringLiteral("اراک")},
                  {{QVariant(), QStringLiteral("مریم"), QStringLiteral("2,000,000")},
                   QStringLiteral("ساوه")}};
    document.sections << table;
    const QString text = pension::testing::pdfText(write(document));
    // Amounts grouped by thousands in Persian digits; an empty amount counts as 0 in the sums.
    // (The extracted text reads digits back as ASCII, the separator stays the Persian one.)
    EXPECT_TRUE(holds(text, QStringLiteral("۱٬۵۰۰٬۰۰۰"))) << text.toStdString();
    EXPECT_TRUE(holds(text, QStringLiteral("۲٬۰۰۰٬۰۰۰")));
    EXPECT_TRUE(holds(text, QStringLiteral("۳٬۵۰۰٬۰۰۰"))) << "total";
    // Each group holds one non-empty amount, so its sum equals that amount and the figure appears
    // twice.
    EXPECT_EQ(text.count(data::comparisonForm(QStringLiteral("۱٬۵۰۰٬۰۰۰"))), 2)
        << "row and its city's sum";
    EXPECT_EQ(text.count(data::comparisonForm(QStringLiteral("۲٬۰۰۰٬۰۰۰"))), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("1,500,000"))) << "no ASCII separators printed";
    EXPECT_TRUE(holds(text, QStringLiteral("اراک")));
    EXPECT_FALSE(text.contains(u'%')) << "the group's name is put into its line";
    EXPECT_TRUE(holds(text, QStringLiteral("ساوه")));
    // Rows are numbered on.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b3\\b")).match(text).hasMatch());
}

TEST_F(ReportRendererTest, LongTextWrapsInsideItsCell)
{
    ReportDocument document = cities(1);
    const QStringList words =
        QStringLiteral(
            "بازنشستگی حقوق مستمری کسورات بیمه تکمیلی عائله مندی اولاد وام صندوق سهام قسط مانده "
            "شهرستان بانک شعبه حساب شبا دفتر ملی تاریخ سال ماه لیست گزارش پرداخت دریافتی سازمان")
            .split(QLatin1Char(' '));
    // std::get throws if the first section is not a table; cities always puts its table there.
    auto &table = std::get<ReportTable>(document.sections[0]);
    table.rows << ReportRow{{2, words.join(QLatin1Char(' '))}};
    const QString text = pension::testing::pdfText(write(document));
    // Nothing is lost off the cell's edge, and the text takes several lines.
    for (const QString &word : words)
        EXPECT_TRUE(holds(text, word)) << word.toStdString();
    // The two counted words lie far apart in the sentence. More than one line holding either of
    // them means the cell text was broken over several lines.
    int linesWithWords = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        linesWithWords +=
            line.contains(QStringLiteral("سهام")) || line.contains(QStringLiteral("سازمان")) ? 1
                                                                                             : 0;
    EXPECT_GT(linesWithWords, 1);
}

TEST_F(ReportRendererTest, PageSizesAreThoseAsked)
{
    struct Case {
        PageSetup page;
        const char *size;
    };
    // Sizes are width by height in whole millimetres. Letter's 215.9 by 279.4 mm reads back as 216
    // x 279, and a custom size is given width first.
    const Case cases[] = {{PageSetup::a4Portrait(), "210 x 297"},
                          {PageSetup::a4Landscape(), "297 x 210"},
                          {PageSetup::letterPortrait(), "216 x 279"},
                          {PageSetup::custom(437, 210), "437 x 210"},
                          {PageSetup::custom(357, 316), "357 x 316"}};
    for (const Case &c : cases) {
        ReportDocument document = cities(2);
        document.page = c.page;
        EXPECT_EQ(pension::testing::pdfPageSizeMm(write(document)).toStdString(), c.size);
    }
}

TEST_F(ReportRendererTest, FieldsSignaturesAndText)
{
    ReportDocument document;
    document.title = QStringLiteral("فیش حقوقی");
    // Two label and value pairs with a caption, followed by a free line of text.
    document.sections << ReportFields{{{QStringLiteral(" : شماره دفتر کل"), QStringLiteral("4521")},
                                       {QStringLiteral(" : نام بانک"), QStringLiteral("ملت")}},
                                      2,
                                      QStringLiteral("مشخصات")}
                      << ReportText{QStringLiteral("مبلغ به حروف: یک میلیون ریال")};
    // Each signature is a list of lines: a title and a name.
    document.signatures = {{{QStringLiteral("مدیر کل"), QStringLiteral("احمدی")}},
                           {{QStringLiteral("ذیحساب"), QStringLiteral("کریمی")}}};
    document.date = QStringLiteral("1397/01/05");
    const QString text = pension::testing::pdfText(write(document));
    for (const char *word : {"4521", "ملت", "مشخصات", "میلیون", "احمدی", "ذیحساب", "1397/01/05"})
        EXPECT_TRUE(holds(text, QString::fromUtf8(word))) << word << "\n" << text.toStdString();
}

// Amounts of every width an office reaches, up to 18 characters in the rows and past it in the
// sums, in columns from roomy to far too narrow: every digit is drawn whole inside its cell.
TEST_F(ReportRendererTest, NumbersTooWideForTheirColumnAreSetSmallerOrWidenedNeverCut)
{
    // Up to 14 digits. With the Persian thousands separator, 99,999,999,999,999 takes 18
    // characters, and the group and total sums grow past it.
    const qint64 amounts[] = {
        0, 7, 123'456, 98'765'432'109, 12'345'678'901'234, 99'999'999'999'999};
    const QStringList cities{QStringLiteral("اراک"), QStringLiteral("ساوه")};
    ReportDocument document;
    document.title = QStringLiteral("لیست حقوق");
    document.date = QStringLiteral("1397/05/12");
    ReportTable table;
    // The columns run from roomy (3) to very narrow (0.3 for row numbers, 0.4 for one amount
    // column). The last amount column is not summed.
    table.columns = {{QStringLiteral("ردیف"), 0.3, CellFormat::RowNumber},
                     {QStringLiteral("نام"), 3},
                     {QStringLiteral("حقوق"), 2, CellFormat::Amount, Qt::AlignHCenter, true},
                     {QStringLiteral("کسور"), 1, CellFormat::Amount, Qt::AlignHCenter, true},
                     {QStringLiteral("وام"), 0.4, CellFormat::Amount, Qt::AlignHCenter, true},
                     {QStringLiteral("قسط"), 1, CellFormat::Amount, Qt::AlignHCenter, false}};
    table.grouping = ReportGrouping{QStringLiteral("شهرستان : %1"), QStringLiteral("جمع %1 : ")};
    table.totalLabel = QStringLiteral(" جمع کل : ");
    // The six amounts cycle with i % 6, rows 0 to 59 go to the first city and 60 to 119 to the
    // second, and every seventh row leaves the last column empty.
    for (int i = 0; i < 120; ++i) {
        const qint64 amount = amounts[i % std::size(amounts)];
        table.rows << ReportRow{{QVariant(), QStringLiteral("نفر"), amount, -amount, amount,
                                 i % 7 ? QVariant(amount) : QVariant()},
                                cities[i / 60]};
    }
    document.sections << table;
    int checked = 0;
    // An empty list means no number crossed its cell. `checked` counts the numbers examined: five
    // numeric cells per row already make 600, and the sums must push it past that.
    EXPECT_EQ(pension::testing::numbersOutsideTheirCells(document, &checked), QStringList());
    EXPECT_GT(checked, 120 * 5) << "every number of the rows and sums was looked at";

    // The check sees a number that breaks: one in a text column narrower than itself.
    ReportDocument broken = this->cities(1);
    // A 30-digit string in a text column of width 1 cannot fit. This shows the check is able to
    // report a failure.
    std::get<ReportTable>(broken.sections[0]).rows
        << ReportRow{{QStringLiteral("123456789012345678901234567890"), QStringLiteral("قم")}};
    EXPECT_FALSE(pension::testing::numbersOutsideTheirCells(broken).isEmpty());
}

// Wherever the page breaks fall: a group's sum stays with a row of its group under the group's
// heading, the date and signatures stay with the total, and no page holds only its header.
TEST_F(ReportRendererTest, PagesKeepTogetherWhatBelongsTogether)
{
    const QStringList groups{QStringLiteral("اراک"), QStringLiteral("ساوه"), QStringLiteral("قم"),
                             QStringLiteral("کاشان")};
    // Stepping the row count by 3 moves the page breaks to many positions relative to group
    // boundaries and the total.
    for (int rows = 30; rows <= 110; rows += 3) {
        ReportDocument document;
        document.title = QStringLiteral("لیست حقوق");
        document.date = QStringLiteral("1397/05/12");
        document.signatures = {{{QStringLiteral("مدیر کل"), QStringLiteral("احمدی")}}};
        ReportTable table;
        table.columns = {{QStringLiteral("نام"), 3},
                         {QStringLiteral("حقوق"), 2, CellFormat::Amount, Qt::AlignHCenter, true}};
        table.grouping =
            ReportGrouping{QStringLiteral("شهرستان : %1"), QStringLiteral("جمع شهرستان %1 : ")};
        table.totalLabel = QStringLiteral(" جمع کل : ");
        for (int r = 0; r < rows; ++r) {
            // The rows are split into four runs in order. With 30 rows, rows 0 to 7 (r * 4 / 30 =
            // 0) go to the first group and row 8 (32 / 30 = 1) starts the second.
            const QString group = groups[r * groups.size() / rows];
            table.rows << ReportRow{{QString(QStringLiteral("نفر ") + group), 1000}, group};
        }
        document.sections << table;
        // Each page's drawn texts are matched as whole strings, not as extracted PDF text.
        const std::vector<QStringList> pages = pension::testing::drawnPages(document);
        for (size_t p = 0; p < pages.size(); ++p) {
            const QStringList &texts = pages[p];
            const QString where = QStringLiteral("%1 rows, page %2").arg(rows).arg(p + 1);
            EXPECT_TRUE(
                std::any_of(texts.begin(), texts.end(),
                            [](const QString &t) { return t.startsWith(QStringLiteral("نفر")); }))
                << "a page without rows: " << where.toStdString();
            for (const QString &group : groups) {
                const bool rowsHere = texts.contains(QStringLiteral("نفر ") + group);
                // The sum label is checked only on pages that hold it. Rows of a group may
                // continue on pages without its sum.
                const bool sumHere = texts.contains(QStringLiteral("جمع شهرستان %1 : ").arg(group));
                if (sumHere)
                    EXPECT_TRUE(rowsHere) << "a sum without its rows: " << where.toStdString();
                if (rowsHere)
                    EXPECT_TRUE(texts.contains(QStringLiteral("شهرستان : ") + group))
                        << "rows without their group's heading: " << where.toStdString();
            }
            // The renderer draws the date label in this exact form; wherever it appears, the total
            // line must share the page.
            if (texts.contains(QStringLiteral(": تاريخ")))
                EXPECT_TRUE(texts.contains(QStringLiteral(" جمع کل : ")))
                    << "the date and signatures apart from the total: " << where.toStdString();
        }
    }
}

// Empty amounts print 0; an IBAN prints as the bank prints it, "IR" and Latin digits, whole.
TEST_F(ReportRendererTest, EmptyAmountsPrintZeroAndIbansKeepTheirDigits)
{
    const QString iban = QStringLiteral("IR820540102680020817909002");
    ReportDocument document;
    ReportTable table;
    // Both columns have width 1, which is narrow for a 26-character IBAN. A single line shows it
    // was kept whole rather than wrapped.
    table.columns = {{QStringLiteral("شبا"), 1}, {QStringLiteral("حقوق"), 1, CellFormat::Amount}};
    table.rows << ReportRow{{iban, QVariant()}} << ReportRow{{QStringLiteral("4521"), QString()}};
    // The same IBAN appears again as a field value, so it is expected twice among the drawn texts.
    document.sections << table << ReportFields{{{QStringLiteral(" : شماره حساب"), iban}}, 4, {}};
    // renderTraced paints into an in-memory buffer and returns each drawn text with its line
    // count, so no file is read back.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QStringList drawn;
    for (const auto &text : ReportRenderer(document).renderTraced(writer)) {
        drawn << text.text;
        if (text.text == iban)
            EXPECT_EQ(text.lines, 1);
    }
    EXPECT_EQ(drawn.count(iban), 2) << drawn.join(u'|').toStdString();
    // An empty QVariant and an empty QString both print as a Persian zero.
    EXPECT_EQ(drawn.count(QStringLiteral("۰")), 2) << "both empty amounts";
    EXPECT_TRUE(drawn.contains(QStringLiteral("۴۵۲۱"))) << "other texts show Persian digits";
}

TEST_F(ReportRendererTest, UnwritablePathIsReportedAndLeavesNoFile)
{
    // The folder `missing` is never created, so the file cannot be opened.
    const QString path = m_folder.filePath(QStringLiteral("missing/report.pdf"));
    EXPECT_THROW(ReportRenderer(cities(1)).writePdf(path), Error);
    EXPECT_FALSE(QFile::exists(path));
}

// Painting on several threads cuts the file into parts: wherever the cuts fall, in a long report
// or between the reports of a stream two pages to a sheet, the file reads as one painter's.
class SeveralThreadsTest : public ReportRendererTest {
protected:
    // The file written on `threads` threads; `sheets` gets its number of sheets.
    QString writeStream(const std::vector<ReportDocument> &reports, ReportRenderer::Sheets kind,
                        int threads, int &sheets)
    {
        // The generator hands out the reports in order and returns nullopt once all have been
        // given out, which ends the stream. `next` is captured by reference, so the count carries
        // across calls.
        size_t next = 0;
        const QString path = m_folder.filePath(QStringLiteral("threads%1.pdf").arg(threads));
        sheets = ReportRenderer::writePdf(
            path,
            [&]() -> std::optional<ReportDocument> {
                if (next == reports.size())
                    return std::nullopt;
                return reports[next++];
            },
            kind, threads);
        // Besides having no parse complaints, the file's page count must equal the number of
        // sheets writePdf returned.
        EXPECT_EQ(pension::testing::pdfComplaints(path), QString());
        EXPECT_EQ(pension::testing::pdfPageCount(path), sheets);
        return path;
    }
};

TEST_F(SeveralThreadsTest, ALongReportKeepsEveryRowOnceAndInOrder)
{
    constexpr int Rows = 7000;
    ReportDocument list = cities(Rows);
    list.showPageCount = true;
    int sheets[2] = {};
    const QString one = pension::testing::pdfText(
        writeStream({list}, ReportRenderer::Sheets::PageEach, 1, sheets[0]));
    const QString several = pension::testing::pdfText(
        writeStream({list}, ReportRenderer::Sheets::PageEach, 3, sheets[1]));
    // More than 128 pages are required for the three-thread run to split the file into several
    // parts.
    EXPECT_GT(sheets[0], 128) << "enough pages for several parts";
    EXPECT_EQ(sheets[0], sheets[1]);
    EXPECT_TRUE(one == several);
    qsizetype at = 0;
    // Each row name from 2 on is searched after the previous one's position. A missing or
    // out-of-order row makes indexOf return -1, which also ends the loop. Row 1 carries a city
    // name, not the prefix, so it is skipped.
    for (int row = 2; row <= Rows && at >= 0; ++row)
        at = several.indexOf(data::comparisonForm(QStringLiteral("شهر%1").arg(row)), at + 1);
    EXPECT_GE(at, 0) << "a row is missing or out of order";
    // No other row name contains the last one, so a count of 1 means it was printed once.
    EXPECT_EQ(several.count(data::comparisonForm(QStringLiteral("شهر%1").arg(Rows))), 1);
}

TEST_F(SeveralThreadsTest, AStreamTwoPagesToASheetFillsEverySheet)
{
    // Reports of one to five pages, so that a part could begin on the lower half of a sheet.
    std::vector<ReportDocument> reports;
    int pages = 0;
    // The pages of each report are counted by rendering it alone to a scratch file on the same
    // custom sheet.
    for (const int rows : {90, 5, 50, 5}) {
        reports.push_back(cities(rows));
        reports.back().page = PageSetup::custom(210, 148);
        pages +=
            ReportRenderer(reports.back()).writePdf(m_folder.filePath(QStringLiteral("one.pdf")));
    }
    // An odd page count for the four reports means every second block of them starts on the lower
    // half of a sheet.
    ASSERT_EQ(pages % 2, 1) << pages;
    const std::vector<ReportDocument> few = reports;
    for (int i = 1; i < 12; ++i)
        reports.insert(reports.end(), few.begin(), few.end());
    pages *= 12;
    int sheets[2] = {};
    const QString one = pension::testing::pdfText(
        writeStream(reports, ReportRenderer::Sheets::TwoPagesEach, 1, sheets[0]));
    const QString several = pension::testing::pdfText(
        writeStream(reports, ReportRenderer::Sheets::TwoPagesEach, 3, sheets[1]));
    EXPECT_GT(pages, 128) << "enough pages for several parts";
    // Pages are packed two to a sheet with no blank halves between reports. For example, 5 pages
    // per block times 12 blocks is 60 pages, which gives 30 sheets.
    EXPECT_EQ(sheets[0], (pages + 1) / 2);
    EXPECT_EQ(sheets[1], sheets[0]);
    EXPECT_TRUE(one == several);
}

TEST(PageSetupTest, RefusesImpossibleSheets)
{
    EXPECT_THROW(PageSetup::custom(0, 100), Error);
    // A margin of 110 is refused on A4 portrait.
    EXPECT_THROW(PageSetup::a4Portrait().withMargins(110), Error);
    // 437 by 210 is wider than tall, so it counts as landscape, and its QPageLayout agrees.
    EXPECT_TRUE(PageSetup::custom(437, 210).isLandscape());
    EXPECT_EQ(PageSetup::custom(437, 210).pageLayout().orientation(), QPageLayout::Landscape);
}

} // namespace
