#include "data/upgrades.h"

#include "data/error.h"
#include "data/history.h"
#include "data/schema.h"

namespace pension::data {

namespace {

const QString kVersionTable = QStringLiteral("schema_version");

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

// Version 1: what the programs before versions made, and made again over their own older forms
// (the guards' row triggers on inserts, a history without its guard) on every `init`.
void createTablesGuardsAndIndexes(Database &database)
{
    for (const TableDef &table : Schema::instance().plainTables())
        database.exec(database.dialect().createTable(table.name, table));
    guardApprovedRows(database);
    createHistoryTable(database);
    createMonthlyIndexes(database);
    leaveRoomForMonthlyRewrites(database);
}

// Version 2: a month's deductions are paid with its salary list, so they close with it.
void closeDeductionsWithTheirSalaryMonth(Database &database)
{
    const QString closed =
        QStringLiteral("لیست حقوق این ماه تائید نهایی شده است؛ کسورات آن تغییر نمی‌کند");
    for (const QString &statement : database.dialect().closedMonthGuard(
             QStringLiteral("kosorat"), QStringLiteral("hoghogh_mahane"),
             {.insert = closed, .update = closed, .remove = closed}))
        database.exec(statement);
}

void refuseNewer(int found, int known)
{
    if (found > known)
        throw Error(QStringLiteral("پایگاه داده نسخه ") + QString::number(found) +
                    QStringLiteral(" است و این برنامه فقط تا نسخه ") + QString::number(known) +
                    QStringLiteral(" را می‌شناسد؛ برنامه را به‌روز کنید"));
}

void writeVersion(Database &database, int version)
{
    const QString table = database.quote(kVersionTable);
    database.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
                  QStringLiteral(" (version INTEGER NOT NULL)"));
    database.exec(QStringLiteral("DELETE FROM ") + table);
    database.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (version) VALUES (?)"),
                  {version});
    // Beside the table, where the sqlite3 tool shows it; PRAGMA takes no bound value.
    if (database.dialect().kind() == Dialect::Kind::Sqlite)
        database.exec(QStringLiteral("PRAGMA user_version = ") + QString::number(version));
}

} // namespace

const QList<UpgradeStep> &upgradeSteps()
{
    static const QList<UpgradeStep> steps{{1, createTablesGuardsAndIndexes},
                                          {2, closeDeductionsWithTheirSalaryMonth}};
    return steps;
}

int schemaVersion(const QList<UpgradeStep> &steps)
{
    return steps.isEmpty() ? 0 : steps.last().version;
}

std::optional<int> databaseVersion(Database &database)
{
    if (database.tableExists(kVersionTable))
        return database
            .scalar(QStringLiteral("SELECT MAX(version) FROM ") + database.quote(kVersionTable))
            .toInt();
    if (database.tableExists(QStringLiteral("sal_load")))
        return 0;
    return std::nullopt;
}

Upgrade upgradeDatabase(Database &database, const QList<UpgradeStep> &steps)
{
    Transaction transaction(database, kVersionTable);
    // Read under the lock: a workstation that waited finds what the first one did.
    const std::optional<int> found = databaseVersion(database);
    const Upgrade upgrade{.from = found.value_or(0), .to = schemaVersion(steps)};
    refuseNewer(upgrade.from, upgrade.to);
    if (upgrade.from == upgrade.to)
        return upgrade;
    for (const UpgradeStep &step : steps) {
        if (step.version > upgrade.from)
            step.run(database);
    }
    writeVersion(database, upgrade.to);
    if (found)
        recordOperation(database,
                        {.action = QStringLiteral("به‌روزرسانی ساختار پایگاه داده"),
                         .table = {},
                         .month = {},
                         .year = {},
                         .ledger = std::nullopt,
                         .counts = {{QStringLiteral("از نسخه"), upgrade.from},
                                    {QStringLiteral("به نسخه"), upgrade.to}}});
    transaction.commit();
    return upgrade;
}

bool needsUpgrade(Database &database)
{
    const std::optional<int> found = databaseVersion(database);
    if (!found)
        return false;
    refuseNewer(*found, schemaVersion());
    return *found < schemaVersion();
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

} // namespace pension::data
