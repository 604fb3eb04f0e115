#include "cli/history_commands.h"

#include "data/history.h"
#include "data/schema.h"

namespace pension::cli {

namespace {

std::optional<qint64> ledgerOption(Arguments &args)
{
    const auto text = args.option(QStringLiteral("--ledger"));
    if (!text)
        return std::nullopt;
    return data::historyLedger(*text);
}

QString dateOption(Arguments &args, const QString &name)
{
    const auto text = args.option(name);
    return text ? data::historyDate(*text) : QString();
}

QString tableOption(Arguments &args)
{
    const QString table = args.option(QStringLiteral("--table")).value_or(QString());
    if (!table.isEmpty())
        data::Schema::instance().table(table); // refuses a table the database does not have
    return table;
}

// One field of a tab-separated line: a value's own tabs and line breaks are escaped. A NULL is
// empty (PostgreSQL's typed NULL would read as 0).
QString field(const QVariant &value)
{
    if (value.isNull())
        return {};
    return value.toString()
        .replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
}

void printEntry(QTextStream &out, const data::HistoryEntry &entry)
{
    const QString head =
        QStringList{entry.date,  entry.time,         field(entry.user),   field(entry.workstation),
                    entry.table, field(entry.rowId), field(entry.ledger), entry.action}
            .join(QLatin1Char('\t'));
    const QList<data::HistoryChange> changes =
        entry.changes.isEmpty() ? QList<data::HistoryChange>{{}} : entry.changes;
    for (const data::HistoryChange &change : changes)
        out << head << '\t' << change.column << '\t' << field(change.before) << '\t'
            << field(change.after) << '\n';
}

// One line per changed column: date, time, user, workstation, table, row ID, ledger number,
// action, column, old value, new value.
void history(Context &context)
{
    Arguments &args = context.args();
    data::HistoryFilter filter;
    filter.ledger = ledgerOption(args);
    filter.table = tableOption(args);
    filter.user = args.option(QStringLiteral("--user")).value_or(QString());
    filter.since = dateOption(args, QStringLiteral("--since"));
    filter.until = dateOption(args, QStringLiteral("--until"));
    args.finish();
    for (const data::HistoryEntry &entry : data::readHistory(context.database(), filter))
        printEntry(context.out(), entry);
}

} // namespace

QList<Command> historyCommands()
{
    return {{QStringLiteral("history"),
             QStringLiteral("[--ledger N] [--table NAME] [--user NAME] [--since YYYY/MM/DD] "
                            "[--until YYYY/MM/DD]"),
             history,
             QStringLiteral("Print the history of changes, one tab-separated line per changed "
                            "column.")}};
}

} // namespace pension::cli
