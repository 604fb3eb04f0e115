#include "cli/backup_commands.h"

#include "data/backup.h"

namespace pension::cli {

namespace {

QString quoted(const QString &text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

void verify(Context &context)
{
    const QString file = context.args().requiredPositional(QStringLiteral("FILE"));
    context.args().finish();
    const QList<data::TableRows> tables = data::verifyBackup(file);
    for (const data::TableRows &table : tables)
        context.out() << table.table << '\t' << table.rows << '\n';
    context.out() << QStringLiteral("پشتیبان ") << quoted(file) << QStringLiteral(" سالم است: ")
                  << tables.size() << QStringLiteral(" جدول") << '\n';
}

void backup(Context &context)
{
    Arguments &args = context.args();
    if (const auto file = args.option(QStringLiteral("--out"))) {
        const bool replace = args.flag(QStringLiteral("--replace"));
        args.finish();
        data::backupDatabase(context.database(), *file,
                             replace ? data::ExistingFile::Replace : data::ExistingFile::Refuse);
        context.out() << QStringLiteral("پشتیبان در ") << quoted(*file)
                      << QStringLiteral(" نوشته شد") << '\n';
        return;
    }
    const QString action = args.requiredPositional(QStringLiteral("--out FILE or verify"));
    if (action != QLatin1String("verify"))
        throw UsageError(QStringLiteral("unknown backup action: ") + action);
    verify(context);
}

void restore(Context &context)
{
    const QString file = context.args().requiredPositional(QStringLiteral("FILE"));
    context.args().finish();
    const QString target = context.databaseUrl();
    data::restoreBackup(file, target);
    context.out() << QStringLiteral("پشتیبان ") << quoted(file) << QStringLiteral(" در ")
                  << quoted(target) << QStringLiteral(" بازگردانده شد") << '\n';
}

} // namespace

QList<Command> backupCommands()
{
    return {{QStringLiteral("backup"), QStringLiteral("--out FILE [--replace] | verify FILE"), backup,
             QStringLiteral("Write a consistent copy of the database while others work (an "
                            "existing file is replaced only with --replace), or check a copy and "
                            "print its tables' row counts.")},
            {QStringLiteral("restore"), QStringLiteral("FILE"), restore,
             QStringLiteral("Restore a backup into the --db target, which must be a new SQLite "
                            "file or an empty PostgreSQL database.")}};
}

} // namespace pension::cli
