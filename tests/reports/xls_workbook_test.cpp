/*
 * Checks the binary workbook writer by writing its bytes to a temporary file and reading them back
 * as JSON through the spreadsheet reader, and once by having LibreOffice convert the file. Each
 * test builds an XlsWorkbook, adds a sheet, fills cells by row and column with text or numbers and
 * optional styles, then calls bytes(). The readers see only what bytes() produced, so any field
 * the writer drops shows up as a missing or wrong JSON value.
 */
#include "reports/xls_workbook.h"

#include "support/spreadsheet_reading.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pension::reports {
namespace {

// Writes the bytes into a folder that is removed when the function returns, so readXls must finish
// reading before then. The open check uses EXPECT rather than ASSERT because ASSERT cannot be used
// in a function that returns a value.
QJsonObject writtenAndRead(const XlsWorkbook &workbook)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.xls"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(workbook.bytes());
    file.close();
    return testing::readXls(path);
}

TEST(XlsWorkbookTest, TextNumbersBoldCaptionsFormatsAndWidthsReadBack)
{
    XlsWorkbook workbook;
    XlsWorkbook::Sheet &sheet = workbook.addSheet(QStringLiteral("Sheet 1"));
    sheet.setRightToLeft(true);
    sheet.setFooter(QStringLiteral("Page &P of &N"));
    const XlsWorkbook::CellStyle bold{.bold = true};
    const XlsWorkbook::CellStyle plainDigits{.numberFormat = QStringLiteral("############")};
    sheet.setText(1, 0, QStringLiteral("نام"), bold);
    sheet.setText(1, 1, QStringLiteral("کد ملی"), bold);
    sheet.setText(1, 2, QStringLiteral("مبلغ"), bold);
    sheet.setText(2, 0, QStringLiteral("علی"));
    sheet.setText(2, 1, QStringLiteral("0012345678")); // a code keeps its leading zeros as text
    // The twelve-digit amount gets a format made only of digit placeholders. The read-back checks
    // that the value survives exactly as a double and that the format text is kept.
    sheet.setNumber(2, 2, 123456789012.0, plainDigits);
    sheet.setText(3, 0, QStringLiteral("علی")); // a text used twice is stored once
    sheet.setNumber(3, 2, -5);
    sheet.setColumnWidth(0, 12);
    sheet.setColumnWidth(1, 14);

    const QJsonObject book = writtenAndRead(workbook);
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject read = sheets.at(0).toObject();
    EXPECT_EQ(read[QStringLiteral("name")].toString(), QStringLiteral("Sheet 1"));
    const QJsonArray rows = read[QStringLiteral("rows")].toArray();
    // Row 0 was never written, yet four rows come back because rows 1 to 3 were filled. Row 0
    // reads as empty, or as empty cells.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.at(0).toArray().isEmpty() ||
                rows.at(0).toArray().at(0).toObject()[QStringLiteral("type")] == QStringLiteral("empty"));
    const auto cell = [&](int r, int c) { return rows.at(r).toArray().at(c).toObject(); };
    EXPECT_EQ(cell(1, 1)[QStringLiteral("value")].toString(), QStringLiteral("کد ملی"));
    EXPECT_TRUE(cell(1, 1)[QStringLiteral("bold")].toBool());
    EXPECT_FALSE(cell(2, 0)[QStringLiteral("bold")].toBool());
    EXPECT_EQ(cell(2, 1)[QStringLiteral("type")].toString(), QStringLiteral("text"));
    EXPECT_EQ(cell(2, 1)[QStringLiteral("value")].toString(), QStringLiteral("0012345678"));
    EXPECT_EQ(cell(2, 2)[QStringLiteral("type")].toString(), QStringLiteral("number"));
    EXPECT_EQ(cell(2, 2)[QStringLiteral("value")].toDouble(), 123456789012.0);
    EXPECT_EQ(cell(2, 2)[QStringLiteral("format")].toString(), QStringLiteral("############"));
    EXPECT_EQ(cell(3, 0)[QStringLiteral("value")].toString(), QStringLiteral("علی"));
    EXPECT_EQ(cell(3, 2)[QStringLiteral("value")].toDouble(), -5.0);
    const QJsonObject widths = read[QStringLiteral("widths")].toObject();
    EXPECT_EQ(widths[QStringLiteral("0")].toInt(), 12);
    EXPECT_EQ(widths[QStringLiteral("1")].toInt(), 14);

    // The footer is searched for as the raw UTF-16 code units of the text, two bytes a character,
    // in native byte order.
    const QByteArray bytes = workbook.bytes();
    const QString footer = QStringLiteral("Page &P of &N");
    EXPECT_TRUE(bytes.contains(QByteArray(reinterpret_cast<const char *>(footer.utf16()),
                                          footer.size() * 2)));
}

// Strings beyond one record's 8,224 bytes go on in CONTINUE records, and a file beyond 7 MB
// needs more FAT sectors than the header lists.
TEST(XlsWorkbookTest, ALargeSheetWithManyStringsReadsBackWhole)
{
    XlsWorkbook workbook;
    XlsWorkbook::Sheet &sheet = workbook.addSheet(QStringLiteral("Sheet 1"));
    // 60,000 rows of four distinct strings make 240,000 shared texts, far beyond one record, and
    // push the file past what the header's FAT list covers.
    constexpr int kRows = 60000;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 4; ++c)
            sheet.setText(r, c, QStringLiteral("نام %1 ستون %2").arg(r).arg(c));
        sheet.setNumber(r, 4, r);
    }
    const QByteArray bytes = workbook.bytes();
    // The compound file header lists 109 FAT sectors, each mapping 128 sectors of 512 bytes. Those
    // alone reach 7,143,424 bytes, so a larger file needs the extra FAT list.
    EXPECT_GT(bytes.size(), 109 * 128 * 512);
    const QJsonArray rows =
        writtenAndRead(workbook)[QStringLiteral("sheets")].toArray().at(0).toObject()[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), kRows);
    // Samples the first row, one in the middle and the last, so strings stored early and late in
    // the shared list are both checked.
    for (const int r : {0, 1234, kRows - 1}) {
        const QJsonArray row = rows.at(r).toArray();
        EXPECT_EQ(row.at(3).toObject()[QStringLiteral("value")].toString(),
                  QStringLiteral("نام %1 ستون 3").arg(r));
        EXPECT_EQ(row.at(4).toObject()[QStringLiteral("value")].toDouble(), double(r));
    }
}

// LibreOffice, where installed, opens the file as a spreadsheet program does and converts it.
TEST(XlsWorkbookTest, LibreOfficeConvertsItToCsv)
{
    // Skipped, not failed, where soffice is not on the path.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    XlsWorkbook workbook;
    XlsWorkbook::Sheet &sheet = workbook.addSheet(QStringLiteral("Sheet 1"));
    sheet.setText(0, 0, QStringLiteral("کد ملی"), {.bold = true});
    sheet.setText(1, 0, QStringLiteral("0012345678"));
    sheet.setNumber(1, 1, 2500000, {.numberFormat = QStringLiteral("############")});
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("book.xls")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(workbook.bytes());
    file.close();
    QProcess convert;
    // A separate user profile inside the temporary folder keeps the conversion off the user's own
    // LibreOffice profile. The CSV filter options fix the separator, quoting and character set, so
    // the output can be read as UTF-8.
    convert.start(office, {QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                           QStringLiteral("--outdir"), folder.path(), file.fileName()});
    // Three minutes allows for LibreOffice's first start, which builds the fresh profile.
    ASSERT_TRUE(convert.waitForFinished(180000));
    QFile csv(folder.filePath(QStringLiteral("book.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
    // The heading row ends in a comma for its empty second cell. The code keeps its leading zeros
    // as text, and the formatted amount comes out as plain digits.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("کد ملی,"), QStringLiteral("0012345678,2500000")}));
}

} // namespace
} // namespace pension::reports
