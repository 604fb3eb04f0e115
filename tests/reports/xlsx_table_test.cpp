/*
 * Checks writeXlsxTable, which takes a path, a sheet name, columns with a title and an amount
 * flag, and rows of values. It is checked by reading the file back as JSON and by making a write
 * fail over an existing file.
 */
#include "reports/xlsx_table.h"

#include "data/error.h"
#include "support/spreadsheet_reading.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pension::reports {
namespace {

TEST(XlsxTableTest, HeadingsTextAndAmountsAsNumbersReadBack)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    // Amount columns take integers, numeric strings such as "-5" and nulls. The heading row comes
    // first, so three data rows read back as four rows.
    writeXlsxTable(path, QStringLiteral("لیست حقوق"),
                   {{.title = QStringLiteral("نام")},
                    {.title = QStringLiteral("کد ملی")},
                    {.title = QStringLiteral("حقوق"), .amount = true}},
                   {{QStringLiteral("علی"), QStringLiteral("0012345678"), 12'345'678'901LL},
                    {QStringLiteral("رضا"), QVariant(), QVariant()}, // an empty amount stays empty
                    {QStringLiteral("مریم"), QStringLiteral("0098765432"), QStringLiteral("-5")}});

    const QJsonObject sheet = testing::readXlsx(path);
    EXPECT_EQ(sheet.value(QStringLiteral("name")).toString(), QStringLiteral("لیست حقوق"));
    EXPECT_TRUE(sheet.value(QStringLiteral("rightToLeft")).toBool());
    const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 4);
    const auto cell = [&](int row, int column) {
        return rows.at(row).toArray().at(column).toObject();
    };
    EXPECT_EQ(cell(0, 2).value(QStringLiteral("value")).toString(), QStringLiteral("حقوق"));
    EXPECT_EQ(cell(1, 1).value(QStringLiteral("value")).toString(), QStringLiteral("0012345678"));
    EXPECT_EQ(cell(1, 2).value(QStringLiteral("type")).toString(), QStringLiteral("number"));
    EXPECT_EQ(cell(1, 2).value(QStringLiteral("value")).toDouble(), 12'345'678'901.0);
    // The null code and null amount produce no cells, so the row holds only the name.
    EXPECT_EQ(rows.at(2).toArray().size(), 1);
    EXPECT_EQ(cell(3, 2).value(QStringLiteral("value")).toDouble(), -5.0);
}

TEST(XlsxTableTest, AFailedWriteLeavesTheOldFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // Text in an amount column throws Error. The old file's three bytes must still be there
    // afterwards, so the failed write left nothing in their place.
    EXPECT_THROW(writeXlsxTable(path, QStringLiteral("لیست"),
                                {{.title = QStringLiteral("حقوق"), .amount = true}},
                                {{QStringLiteral("not an amount")}}),
                 Error);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

} // namespace
} // namespace pension::reports
