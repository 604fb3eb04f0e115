/*
 * Runs the life-insurance export command end to end through the command line and reads the .xls
 * file it writes back as JSON. SetUp seeds four monthly list rows in hoghogh_mahane for the
 * fixture's year, and exported() runs the export for month 5 with a given share and flattens the
 * first sheet into cells joined by a pipe. The tests check which payees each share lists, the
 * captions and cell types, a long month spread over further sheets, and a failed write that leaves
 * no file behind.
 */
#include "payroll/life_insurance_sheet.h"

#include "salary_fixture.h"
#include "support/command_line.h"
#include "support/spreadsheet_reading.h"

#include <QJsonArray>
#include <QTemporaryDir>

namespace pension::payroll::testing {
namespace {

class LifeInsuranceSheetTest : public SalaryTest {
protected:
    void SetUp() override
    {
        SalaryTest::SetUp();
        // One hoghogh_mahane row; every row shares the same family name, so only the first name
        // and the national code tell them apart.
        const auto listRow = [&](const QString &month, int kind, const QString &name,
                                 const QString &code, qint64 employee, qint64 employer) {
            insert(QStringLiteral("hoghogh_mahane"),
                   {{QStringLiteral("mah"), month}, {QStringLiteral("sal"), year},
                    {QStringLiteral("noe_list"), kind}, {QStringLiteral("name"), name},
                    {QStringLiteral("family"), QStringLiteral("احمدی")},
                    {QStringLiteral("cod_meli"), code}, {QStringLiteral("bime_omr"), employee},
                    {QStringLiteral("bime_omr_dastgah"), employer}});
        };
        // The first row has only an employee share, the second only an employer share, the third
        // both shares but list kind 2, and the fourth falls in month 6. The exports show that each
        // share lists only the first or second row.
        listRow(QStringLiteral("5"), 1, QStringLiteral("علی"), QStringLiteral("0012345678"), 50000, 0);
        listRow(QStringLiteral("5"), 1, QStringLiteral("رضا"), QStringLiteral("1234567890"), 0, 70000);
        listRow(QStringLiteral("5"), 2, QStringLiteral("مریم"), QStringLiteral("2234567890"), 50000, 70000);
        listRow(QStringLiteral("6"), 1, QStringLiteral("حسن"), QStringLiteral("3234567890"), 50000, 70000);
    }

    // The names and codes of the sheet written by the command, captions first.
    QStringList exported(const QString &share, QJsonObject *sheet = nullptr)
    {
        // The file is named after the share, so two exports in one test don't overwrite each
        // other.
        const QString path = m_folder.filePath(share + QStringLiteral(".xls"));
        const pension::testing::CliResult result = pension::testing::runCli(
            {QStringLiteral("--db"), m_test.url(), QStringLiteral("salary"), QStringLiteral("export"),
             QStringLiteral("life-insurance"), QStringLiteral("--month"), QStringLiteral("5"),
             QStringLiteral("--year"), year, QStringLiteral("--share"), share,
             QStringLiteral("--out"), path});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        // Only the first sheet is read; this is enough for the short lists of this fixture.
        const QJsonObject read = pension::testing::readXls(path)[QStringLiteral("sheets")]
                                     .toArray().at(0).toObject();
        if (sheet)
            *sheet = read;
        QStringList lines;
        for (const QJsonValue &row : read[QStringLiteral("rows")].toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells << cell.toObject()[QStringLiteral("value")].toString();
            lines << cells.join(u'|');
        }
        return lines;
    }

    // Temporary folder for the exported files, removed with the fixture.
    QTemporaryDir m_folder;
};

TEST_P(LifeInsuranceSheetTest, ListsTheMonthsRetireesWhoseShareIsAboveZero)
{
    QJsonObject sheet;
    EXPECT_EQ(exported(QStringLiteral("employee"), &sheet),
              (QStringList{QStringLiteral("نام|نام خانوادگی|کد ملی"),
                           QStringLiteral("علی|احمدی|0012345678")}));
    // The sheet is named "Sheet 1".
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Sheet 1"));
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    for (const QJsonValue &caption : rows.at(0).toArray())
        EXPECT_TRUE(caption.toObject()[QStringLiteral("bold")].toBool());
    // The national code cell is typed text, and its leading zeros survive in the value read back.
    EXPECT_EQ(rows.at(1).toArray().at(2).toObject()[QStringLiteral("type")].toString(),
              QStringLiteral("text"));
    EXPECT_EQ(exported(QStringLiteral("employer")),
              (QStringList{QStringLiteral("نام|نام خانوادگی|کد ملی"),
                           QStringLiteral("رضا|احمدی|1234567890")}));
}

// A province's month past a sheet's 65,536 rows goes on over further sheets of the same file,
// each under the captions: every payee once, in order, and the summary counts the sheets.
TEST_P(LifeInsuranceSheetTest, PastASheetsRowsTheListGoesOnOverFurtherSheets)
{
    // At 65,535 or 65,536 data rows per sheet, two sheets hold at most 131,072, so 140,000 payees
    // need three.
    constexpr int Payees = 140'000;
    pension::testing::insertNumberedRows(
        db(), QStringLiteral("hoghogh_mahane"), Payees, QStringLiteral("cod_meli"),
        {{QStringLiteral("mah"), QStringLiteral("7")}, {QStringLiteral("sal"), year},
         {QStringLiteral("noe_list"), 1}, {QStringLiteral("name"), QStringLiteral("علی")},
         {QStringLiteral("family"), QStringLiteral("احمدی")},
         {QStringLiteral("bime_omr"), 50000}});
    const QString path = m_folder.filePath(QStringLiteral("life.xls"));
    const pension::testing::CliResult result = pension::testing::runCli(
        {QStringLiteral("--db"), m_test.url(), QStringLiteral("salary"), QStringLiteral("export"),
         QStringLiteral("life-insurance"), QStringLiteral("--month"), QStringLiteral("7"),
         QStringLiteral("--year"), year, QStringLiteral("--share"), QStringLiteral("employee"),
         QStringLiteral("--out"), path});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("%1 rows written to %2 on 3 sheets\n").arg(Payees).arg(path));

    QStringList headings;
    // Joins the sheets back into one list, taking one caption row off each and collecting the
    // captions in headings.
    const QList<QJsonArray> lines =
        pension::testing::continuedTable(pension::testing::readXls(path), 1, headings);
    EXPECT_EQ(headings, QStringList(3, QStringLiteral("نام|نام خانوادگی|کد ملی")));
    ASSERT_EQ(lines.size(), Payees);
    int misplaced = 0;
    // National codes were numbered from 1, so row i must carry i + 1. Counting mismatches keeps a
    // failure to one line instead of thousands.
    for (int i = 0; i < Payees; ++i)
        misplaced += lines[i].at(2).toObject()[QStringLiteral("value")].toString() !=
                     QString::number(i + 1);
    EXPECT_EQ(misplaced, 0);
}

TEST_P(LifeInsuranceSheetTest, APathThatCannotBeWrittenFailsAndLeavesNoFile)
{
    // The subfolder doesn't exist, so the file cannot be created.
    const QString path = m_folder.filePath(QStringLiteral("missing/life.xls"));
    const pension::testing::CliResult result = pension::testing::runCli(
        {QStringLiteral("--db"), m_test.url(), QStringLiteral("salary"), QStringLiteral("export"),
         QStringLiteral("life-insurance"), QStringLiteral("--month"), QStringLiteral("5"),
         QStringLiteral("--year"), year, QStringLiteral("--share"), QStringLiteral("employee"),
         QStringLiteral("--out"), path});
    // Exit status 1, and no partial file is left at the path.
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(QFile::exists(path));
}

PENSION_BACKEND_TESTS(LifeInsuranceSheetTest);

} // namespace
} // namespace pension::payroll::testing
