#include "data/year_setup.h"

#include "data/error.h"
#include "data/history.h"
#include "data/schema.h"

namespace pension::data {

namespace {

void createYearlyTables(Database &database, const QString &year)
{
    for (const TableDef &table : Schema::instance().yearlyTables())
        database.exec(database.dialect().createTable(yearlyTableName(table.name, year), table));
}

// Approved rows of the monthly lists are refused by the database itself, whatever path writes.
void guardApprovedRows(Database &database)
{
    const auto guard = [&](const QString &table, const QString &list) {
        const QStringList statements = database.dialect().approvedRowGuard(
            table,
            {.insert = list + QStringLiteral(" تائید نهایی شده است و امکان درج رکورد وجود ندارد"),
             .update = list + QStringLiteral(" تائید نهایی شده است لذا امکان ویرایش وجود ندارد"),
             .remove = list + QStringLiteral(" تائید نهایی شده است و امکان حذف رکورد وجود ندارد")});
        for (const QString &statement : statements)
            database.exec(statement);
    };
    guard(QStringLiteral("hoghogh_mahane"), QStringLiteral("لیست حقوق"));
    guard(QStringLiteral("list_bime_mahane"), QStringLiteral("لیست بیمه"));
}

// Every monthly run reads its month's rows and each person's loans and share plans, and the
// approved-row triggers look up the month of every row added; these tables grow by tens of
// thousands of rows a month.
void createMonthlyIndexes(Database &database)
{
    const struct {
        const char *name;
        const char *table;
        QStringList columns;
    } indexes[] = {
        {"hoghogh_mahane_by_month", "hoghogh_mahane", {QStringLiteral("sal"), QStringLiteral("mah"),
                                                       QStringLiteral("taid_nahai")}},
        {"list_bime_mahane_by_month", "list_bime_mahane", {QStringLiteral("sal"), QStringLiteral("mah"),
                                                           QStringLiteral("taid_nahai")}},
        {"zir_kasr_vam_by_month", "zir_kasr_vam", {QStringLiteral("sal"), QStringLiteral("mah")}},
        {"zir_saham_by_month", "zir_saham", {QStringLiteral("sal"), QStringLiteral("mah")}},
        {"vam_kasr_by_person", "vam_kasr", {QStringLiteral("sh_daftar_kol")}},
        {"saham_by_person", "saham", {QStringLiteral("sh_daftar_kol")}},
    };
    for (const auto &index : indexes) {
        QStringList columns;
        for (const QString &column : index.columns)
            columns << database.quote(column);
        database.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") +
                      database.quote(QString::fromLatin1(index.name)) + QStringLiteral(" ON ") +
                      database.quote(QString::fromLatin1(index.table)) + QStringLiteral(" (") +
                      columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
}

bool isEmpty(Database &database, const QString &table)
{
    return !database
                .scalar(QStringLiteral("SELECT 1 FROM ") + database.quote(table) +
                        QStringLiteral(" LIMIT 1"))
                .isValid();
}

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
    const QString organisation = yearlyTableName(QStringLiteral("masolin"), year);
    Transaction transaction(database);
    for (const TableDef &table : Schema::instance().plainTables())
        database.exec(database.dialect().createTable(table.name, table));
    createYearlyTables(database, year);
    guardApprovedRows(database);
    createHistoryTable(database);
    createMonthlyIndexes(database);
    if (isEmpty(database, QStringLiteral("sal_load")))
        database.exec(QStringLiteral("INSERT INTO sal_load (sal) VALUES (?)"), {year});
    if (isEmpty(database, organisation))
        insertOrganisationRecord(database, year);
    transaction.commit();
}

void createYear(Database &database, const QString &year, const QString &fromYear)
{
    const QString organisation = yearlyTableName(QStringLiteral("masolin"), year);
    if (!fromYear.isEmpty()) {
        yearlyTableName(QStringLiteral("masolin"), fromYear); // validates before any SQL
        for (const QString &base : yearlyBases())
            database.requireTable(yearlyTableName(base, fromYear));
    }
    Transaction transaction(database);
    createYearlyTables(database, year);
    if (!isEmpty(database, organisation))
        throw Error(QStringLiteral("سال ") + year + QStringLiteral(" قبلا ایجاد شده است"));
    if (fromYear.isEmpty()) {
        insertOrganisationRecord(database, year);
    } else {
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
