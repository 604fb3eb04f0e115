/*
 * Checks the captions that tableCaption and columnCaption give for schema names. The first test
 * requires every plain table, every yearly table named for one sample year, and each of their
 * columns to have a caption other than the name itself. The second test checks exact captions for
 * chosen lookups. A name without a caption comes back unchanged, which is how the first test spots
 * a gap.
 */
#include "data/schema.h"
#include "data/schema_captions.h"

#include <gtest/gtest.h>

namespace pension::data {
namespace {

// A caption that is the name itself is one the schema lacks.
TEST(SchemaCaptions, EveryTableAndColumnHasOne)
{
    const Schema &schema = Schema::instance();
    QStringList tables;
    for (const TableDef &table : schema.plainTables())
        tables << table.name;
    for (const TableDef &table : schema.yearlyTables())
        tables << yearlyTableName(table.name, QStringLiteral("1397"));
    for (const QString &table : tables) {
        EXPECT_NE(tableCaption(table), table) << table.toStdString();
        // schema.table is looked up by the full name, so yearly tables carry their year here as
        // well.
        for (const Column &column : schema.table(table).columns)
            EXPECT_NE(columnCaption(table, column.name), column.name)
                << table.toStdString() << '.' << column.name.toStdString();
    }
}

TEST(SchemaCaptions, AYearlyTableKeepsItsYearAndATableMayGiveAColumnItsOwn)
{
    // Yearly captions end in the table's year. The column image gets a different caption in
    // masolin_1397 than in user_pas, and an unknown table or column comes back exactly as given.
    const struct {
        QString shown, expected;
    } cases[] = {
        {tableCaption(QStringLiteral("moshakhasat_ashkhas_1397")),
         QStringLiteral("مشخصات بازنشستگان 1397")},
        {tableCaption(QStringLiteral("DATA_SABET_1398")), QStringLiteral("اطلاعات ثابت 1398")},
        {tableCaption(QStringLiteral("kosorat")), QStringLiteral("نماینده کسورات")},
        {tableCaption(QStringLiteral("no_such_table")), QStringLiteral("no_such_table")},
        {columnCaption(QStringLiteral("masolin_1397"), QStringLiteral("image")),
         QStringLiteral("تصویر سازمان")},
        {columnCaption(QStringLiteral("user_pas"), QStringLiteral("image")),
         QStringLiteral("تصویر پس زمینه")},
        {columnCaption(QStringLiteral("sanad_hazine"), QStringLiteral("MABLAGH")),
         QStringLiteral("اصل مبلغ")},
        {columnCaption(QStringLiteral("kosorat"), QStringLiteral("mablagh")),
         QStringLiteral("مبلغ")},
        {columnCaption(QStringLiteral("kosorat"), QStringLiteral("no_such_column")),
         QStringLiteral("no_such_column")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.shown, c.expected);
}

} // namespace
} // namespace pension::data
