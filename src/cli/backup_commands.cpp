/*
 * Provides the command-line backup and restore commands. backup either writes a copy of the
 * database with --out or checks a copy and prints each table's row count; restore writes a backup
 * into the --db target. With --replace, restore first checks the backup, then takes a copy of the
 * database in use through AutomaticBackups on a separate connection, and only then replaces it.
 * Every command reads all its arguments before calling finish().
 */
#include "cli/backup_commands.h"

#include "data/backup.h"
#include "shell/automatic_backups.h"

namespace pension::cli {

namespace {

// Wraps a path or name in Persian quotation marks for the messages.
QString quoted(const QString &text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

data::UnsealedBackup unsealedOption(Arguments &args)
{
    // Only --unsealed accepts a backup without its checksum line; by default it is refused.
    return args.flag(QStringLiteral("--unsealed")) ? data::UnsealedBackup::Accept
                                                   : data::UnsealedBackup::Refuse;
}

void verify(Context &context)
{
    const QString file = context.args().requiredPositional(QStringLiteral("FILE"));
    const data::UnsealedBackup unsealed = unsealedOption(context.args());
    context.args().finish();
    // One tab-separated line per table, then a summary with the table count.
    const QList<data::TableRows> tables = data::verifyBackup(file, unsealed);
    for (const data::TableRows &table : tables)
        context.out() << table.table << '\t' << table.rows << '\n';
    context.out() << QStringLiteral("پشتیبان ") << quoted(file) << QStringLiteral(" سالم است: ")
                  << tables.size() << QStringLiteral(" جدول") << '\n';
}

void backup(Context &context)
{
    Arguments &args = context.args();
    // When --out is given it wins and no positional action is read at all.
    if (const auto file = args.option(QStringLiteral("--out"))) {
        const bool replace = args.flag(QStringLiteral("--replace"));
        args.finish();
        // --replace decides whether an existing file at the path is overwritten or refused.
        data::backupDatabase(context.databaseAsItIs(), *file,
                             replace ? data::ExistingFile::Replace : data::ExistingFile::Refuse);
        context.out() << QStringLiteral("پشتیبان در ") << quoted(*file)
                      << QStringLiteral(" نوشته شد") << '\n';
        return;
    }
    // Without --out, the only accepted action is "verify"; any other word is a usage error.
    const QString action = args.requiredPositional(QStringLiteral("--out FILE or verify"));
    if (action != QLatin1String("verify"))
        throw UsageError(QStringLiteral("unknown backup action: ") + action);
    verify(context);
}

// The database in use is copied aside first, on its own connection, closed again before the
// restore, which refuses while any other program or workstation holds the database.
QString copyAsideBeforeReplacing(Context &context, const QString &target)
{
    // Checked first, before a connection of its own is opened on the target.
    data::requireNotInUse(target);
    // The connection lives only until this function returns, so it is closed before restoreBackup
    // runs.
    const auto current = data::Database::open(target);
    return app::AutomaticBackups(*current, context.backupPolicy()).takeBeforeReplacing();
}

void restore(Context &context)
{
    const QString file = context.args().requiredPositional(QStringLiteral("FILE"));
    const bool replace = context.args().flag(QStringLiteral("--replace"));
    const data::UnsealedBackup unsealed = unsealedOption(context.args());
    context.args().finish();
    // The --db target; without --replace it must be a new SQLite file or an empty PostgreSQL
    // database.
    const QString target = context.databaseUrl();
    if (replace) {
        // A backup that will be refused is refused before the database in use is copied aside.
        data::verifyBackup(file, unsealed);
        // The path of the copy is printed so the replaced database can be found again.
        const QString copy = copyAsideBeforeReplacing(context, target);
        context.out() << QStringLiteral("پشتیبان پایگاه داده پیش از جایگزینی در ") << quoted(copy)
                      << QStringLiteral(" نوشته شد") << '\n';
    }
    // With --replace the existing target is replaced; without it the restore refuses one already
    // in place.
    data::restoreBackup(file, target,
                        replace ? data::ExistingFile::Replace : data::ExistingFile::Refuse,
                        unsealed);
    context.out() << QStringLiteral("پشتیبان ") << quoted(file) << QStringLiteral(" در ")
                  << quoted(target) << QStringLiteral(" بازگردانده شد") << '\n';
}

} // namespace

// The two commands, each with its usage line and the help text shown for it.
QList<Command> backupCommands()
{
    return {{QStringLiteral("backup"), QStringLiteral("--out FILE [--replace] | verify FILE [--unsealed]"),
             backup,
             QStringLiteral("Write a consistent copy of the database while others work (an "
                            "existing file is replaced only with --replace), or check a copy and "
                            "print its tables' row counts; a copy without its checksum line is "
                            "refused unless --unsealed.")},
            {QStringLiteral("restore"), QStringLiteral("FILE [--replace] [--unsealed]"), restore,
             QStringLiteral("Restore a backup into the --db target, which must be a new SQLite "
                            "file or an empty PostgreSQL database; with --replace, put it in "
                            "place of the database in use, after a copy of that database is "
                            "taken, and only while no other program or workstation holds it. A "
                            "backup without its checksum line is refused unless --unsealed.")}};
}

} // namespace pension::cli
