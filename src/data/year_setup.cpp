#include "data/year_setup.h"

#include "data/error.h"
#include "data/history.h"
#include "data/schema.h"

namespace pension::data {

namespace {


// Approved rows of the monthly lists, and the deductions of an approved salary month, are refused
// by the database itself, whatever path writes.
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
    // A month's deductions are paid with its salary list, so they close with it.
    const QString closed =
        QStringLiteral("لیست حقوق این ماه تائید نهایی شده است؛ کسورات آن تغییر نمی‌کند");
    for (const QString &statement : database.dialect().closedMonthGuard(
             QStringLiteral("kosorat"), QStringLiteral("hoghogh_mahane"),
             {.insert = closed, .update = closed, .remove = closed}))
        database.exec(statement);
}

void createIndex(Database &database, const QString &name, const QString &table,
                 const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << database.quote(column);
    database.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + database.quote(name) +
                  QStringLiteral(" ON ") + database.quote(table) + QStringLiteral(" (") +
                  quoted.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

// The registers show a retiree's dependants and a case's heirs on every move between records.
void createYearlyTables(Database &database, const QString &year)
{
    for (const TableDef &table : Schema::instance().yearlyTables())
        database.exec(database.dialect().createTable(yearlyTableName(table.name, year), table));
    for (const QString &base : {QStringLiteral("farzandan"), QStringLiteral("zir_form_movazafin")}) {
        const QString table = yearlyTableName(base, year);
        createIndex(database, table + QStringLiteral("_by_ledger"), table,
                    {QStringLiteral("sh_daftar_kol")});
    }
}

// Every monthly run reads its month's rows and each person's loans and share plans, and the
// approved-row triggers look up the month of every row added; these tables grow by tens of
// thousands of rows a month.
void createMonthlyIndexes(Database &database)
{
    const QStringList month{QStringLiteral("sal"), QStringLiteral("mah")};
    const QStringList approvedMonth = month + QStringList{QStringLiteral("taid_nahai")};
    const QStringList ledger{QStringLiteral("sh_daftar_kol")};
    const struct {
        const char *table;
        const char *suffix;
        const QStringList &columns;
    } indexes[] = {{"hoghogh_mahane", "_by_month", approvedMonth},
                   {"list_bime_mahane", "_by_month", approvedMonth},
                   {"zir_kasr_vam", "_by_month", month},
                   {"zir_saham", "_by_month", month},
                   {"vam_kasr", "_by_person", ledger},
                   {"saham", "_by_person", ledger}};
    for (const auto &index : indexes) {
        const QString table = QString::fromLatin1(index.table);
        createIndex(database, table + QString::fromLatin1(index.suffix), table, index.columns);
    }
}

// Every month's run rewrites the balance of each loan and share plan.
void leaveRoomForMonthlyRewrites(Database &database)
{
    for (const QString &table : {QStringLiteral("vam_kasr"), QStringLiteral("saham")}) {
        if (const QString statement = database.dialect().roomForRewrites(table);
            !statement.isEmpty())
            database.exec(statement);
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
    leaveRoomForMonthlyRewrites(database);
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
