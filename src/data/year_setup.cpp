/*
 * Sets up a database's yearly tables in two ways. initialiseDatabase upgrades the schema, then
 * creates the year's tables and fills sal_load and the year's masolin row only where they are
 * empty. createYear builds a new year, either blank or copied table by table from fromYear. Both
 * build tables through createYearlyTables and do all their writes inside one Transaction that is
 * committed only after every step. A year counts as existing only when its organisation table has
 * a row.
 */
#include "data/year_setup.h"

#include "data/error.h"
#include "data/schema.h"
#include "data/upgrades.h"

namespace pension::data {

namespace {

// The registers show a retiree's dependants and a case's heirs on every move between records.
void createYearlyTables(Database &database, const QString &year)
{
    // Every yearly table the schema defines is created under the year's name. initialiseDatabase
    // is rerun on existing databases, so this step has to accept tables that are already there.
    for (const TableDef &table : Schema::instance().yearlyTables())
        database.exec(database.dialect().createTable(yearlyTableName(table.name, year), table));
    // The index name is the yearly table's name plus "_by_ledger", so each year gets its own index
    // and the names of different years never clash.
    for (const QString &base : {QStringLiteral("farzandan"), QStringLiteral("zir_form_movazafin")}) {
        const QString table = yearlyTableName(base, year);
        createIndex(database, table + QStringLiteral("_by_ledger"), table,
                    {QStringLiteral("sh_daftar_kol")});
    }
}

// Probes for one row instead of counting. An invalid scalar means the SELECT returned no row. The
// table name is quoted rather than bound, because identifiers cannot be placeholders.
bool isEmpty(Database &database, const QString &table)
{
    return !database
                .scalar(QStringLiteral("SELECT 1 FROM ") + database.quote(table) +
                        QStringLiteral(" LIMIT 1"))
                .isValid();
}

// The organisation record starts with only its year set. Every other column keeps its default.
void insertOrganisationRecord(Database &database, const QString &year)
{
    database.exec(QStringLiteral("INSERT INTO ") +
                      database.quote(yearlyTableName(QStringLiteral("masolin"), year)) +
                      QStringLiteral(" (sal) VALUES (?)"),
                  {year});
}

// Copies every row of a yearly table into the same table of another year, giving new IDs.
void copyRows(Database &database, const QString &base, const QString &fromYear, const QString &toYear)
{
    // Columns of type Id are left out, so the target table gives the copies new IDs. One quoted
    // list serves both INSERT and SELECT, so the columns pair up by position.
    const TableDef &table = Schema::instance().yearlyTable(base);
    QStringList columns;
    for (const Column &column : table.columns) {
        if (column.type != ColumnType::Id)
            columns << database.quote(column.name);
    }
    const QString list = columns.join(QStringLiteral(", "));
    database.exec(QStringLiteral("INSERT INTO ") + database.quote(yearlyTableName(base, toYear)) +
                  QStringLiteral(" (") + list + QStringLiteral(") SELECT ") + list +
                  QStringLiteral(" FROM ") + database.quote(yearlyTableName(base, fromYear)) +
                  QStringLiteral(" ORDER BY ") + database.quote(QStringLiteral("ID")));
}

} // namespace

void initialiseDatabase(Database &database, const QString &year)
{
    // Worked out before the transaction starts, so a year that yearlyTableName refuses stops the
    // call before anything is written.
    const QString organisation = yearlyTableName(QStringLiteral("masolin"), year);
    Transaction transaction(database);
    // The upgrade creates the plain tables, sal_load among them, so it must run before sal_load is
    // probed.
    upgradeDatabase(database);
    createYearlyTables(database, year);
    // sal_load is written only while it is empty, so a rerun with another year keeps the stored
    // year.
    if (isEmpty(database, QStringLiteral("sal_load")))
        database.exec(QStringLiteral("INSERT INTO sal_load (sal) VALUES (?)"), {year});
    // The same check means a rerun does not add a second organisation row.
    if (isEmpty(database, organisation))
        insertOrganisationRecord(database, year);
    transaction.commit();
}

void createYear(Database &database, const QString &year, const QString &fromYear)
{
    const QString organisation = yearlyTableName(QStringLiteral("masolin"), year);
    // Every source table is checked before the transaction opens, so a missing table of fromYear
    // stops the call before the new year's tables are created.
    if (!fromYear.isEmpty()) {
        yearlyTableName(QStringLiteral("masolin"), fromYear); // validates before any SQL
        for (const QString &base : yearlyBases())
            database.requireTable(yearlyTableName(base, fromYear));
    }
    Transaction transaction(database);
    createYearlyTables(database, year);
    // Only a row in the organisation table blocks the year. Empty tables left by an earlier
    // attempt do not.
    if (!isEmpty(database, organisation))
        throw Error(QStringLiteral("سال ") + year + QStringLiteral(" قبلا ایجاد شده است"));
    if (fromYear.isEmpty()) {
        insertOrganisationRecord(database, year);
    } else {
        // Each yearly base is copied in ID order, masolin included. That is why its sal has to be
        // rewritten afterwards.
        for (const QString &base : yearlyBases())
            copyRows(database, base, fromYear, year);
        // The copied organisation record names the new year, or the new year would open as the old.
        database.exec(QStringLiteral("UPDATE ") + database.quote(organisation) +
                          QStringLiteral(" SET sal = ?"),
                      {year});
    }
    transaction.commit();
}

} // namespace pension::data
