/*
 * Implements the commands that set up and keep up the database itself: init, new-year, upgrade and
 * version. init, upgrade and version open the database through databaseAsItIs; only init asks for
 * a missing database to be created. new-year uses context.database(). upgrade compares the
 * database's structure version with schemaVersion before it changes anything, then takes one of
 * three backup routes before it calls data::upgradeDatabase.
 */
#include "cli/command.h"

#include "data/backup.h"
#include "data/error.h"
#include "data/many_rows.h"
#include "data/schema.h"
#include "data/upgrades.h"
#include "data/year_setup.h"
#include "shell/database_upgrade.h"
#include "shell/version.h"

namespace pension::cli {

namespace {

// A required option that must also pass requireValidYear; init is the only caller.
QString yearOption(Arguments &args, const QString &name)
{
    const QString year = args.requiredOption(name);
    data::requireValidYear(year);
    return year;
}

void init(Context &context)
{
    const QString year = yearOption(context.args(), QStringLiteral("--year"));
    context.args().finish();
    // IfMissing::Create makes init the only command here that may create the database file.
    data::initialiseDatabase(context.databaseAsItIs(data::Database::IfMissing::Create), year);
    context.out() << "database ready for year " << year << '\n';
}

void newYear(Context &context)
{
    const QString year = context.args().requiredPositional(QStringLiteral("YEAR"));
    // Without --from the year is an empty string; createYear still receives it, and the message
    // then leaves out " from".
    const QString from = context.args().option(QStringLiteral("--from")).value_or(QString());
    context.args().finish();
    data::createYear(context.database(), year, from);
    context.out() << "year " << year << " created";
    if (!from.isEmpty())
        context.out() << " from " << from;
    context.out() << '\n';
}

void upgrade(Context &context)
{
    const std::optional<QString> backup = context.args().option(QStringLiteral("--backup"));
    context.args().finish();
    data::Database &database = context.databaseAsItIs();
    // No stored version means the tables were never made, so the command refuses and points to
    // init.
    if (!data::databaseVersion(database))
        throw Error(QStringLiteral("پایگاه داده هنوز ساخته نشده است؛ pension-cli init را اجرا کنید"));
    // A database already at schemaVersion prints that version and returns before any backup is
    // taken.
    if (!data::needsUpgrade(database)) {
        context.out() << QStringLiteral("پایگاه داده در نسخه ") << data::schemaVersion()
                      << QStringLiteral(" است؛ به‌روزرسانی لازم نیست") << '\n';
        return;
    }
    // With --backup the copy goes to the given path, and a note goes to the error stream. Without
    // it, SQLite goes through data::beforeManyRows, and any other dialect only gets a warning that
    // no backup was taken; the upgrade then goes ahead.
    if (backup) {
        data::backupDatabase(database, *backup);
        context.err() << QStringLiteral("پشتیبان در «") << *backup
                      << QStringLiteral("» نوشته شد") << '\n';
    } else if (database.dialect().kind() == data::Dialect::Kind::Sqlite) {
        data::beforeManyRows(database);
    } else {
        context.err() << QStringLiteral("پیش از به‌روزرسانی پشتیبانی گرفته نشد؛ پشتیبان را با "
                                        "pension-cli backup --out FILE یا upgrade --backup FILE "
                                        "بگیرید")
                      << '\n';
    }
    // The result of upgradeDatabase is printed through upgradedMessage on standard output.
    context.out() << app::upgradedMessage(data::upgradeDatabase(database)) << '\n';
}

// Both versions are printed before a database newer than the program is refused.
void version(Context &context)
{
    context.args().finish();
    context.out() << QStringLiteral("pension-cli ") << app::programVersion()
                  << QStringLiteral("، نسخه ساختار پایگاه داده ") << data::schemaVersion()
                  << '\n';
    data::Database &database = context.databaseAsItIs();
    // An empty result means the tables are not built yet; a message saying so replaces the version
    // number.
    const std::optional<int> found = data::databaseVersion(database);
    context.out() << QStringLiteral("پایگاه داده «") << context.databaseUrl()
                  << QStringLiteral("»: ")
                  << (found ? QStringLiteral("نسخه ") + QString::number(*found)
                            : QStringLiteral("هنوز ساخته نشده است"))
                  << '\n';
    // The hint is printed only when needsUpgrade holds, after both versions are shown.
    if (data::needsUpgrade(database))
        context.out() << QStringLiteral("باید به‌روز شود: pension-cli upgrade") << '\n';
}

} // namespace

QList<Command> foundationCommands()
{
    return {
        {QStringLiteral("init"), QStringLiteral("--year YYYY"), init,
         QStringLiteral("Create the tables of a new database with the given working year.")},
        {QStringLiteral("new-year"), QStringLiteral("YYYY [--from YYYY]"), newYear,
         QStringLiteral("Create the yearly tables of a year, copying the registers of --from.")},
        {QStringLiteral("upgrade"), QStringLiteral("[--backup FILE]"), upgrade,
         QStringLiteral("Bring a database made by an older version to this version's structure, "
                        "after a backup to FILE (a SQLite file is copied into its backups folder "
                        "anyway); every step runs in one transaction.")},
        {QStringLiteral("version"), QString(), version,
         QStringLiteral("Print the program's version and the version of the database's "
                        "structure.")},
    };
}

} // namespace pension::cli
