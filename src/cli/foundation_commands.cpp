#include "cli/command.h"

#include "data/error.h"
#include "data/schema.h"
#include "data/year_setup.h"

namespace pension::cli {

namespace {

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
    data::initialiseDatabase(context.database(data::Database::IfMissing::Create), year);
    context.out() << "database ready for year " << year << '\n';
}

void newYear(Context &context)
{
    const QString year = context.args().requiredPositional(QStringLiteral("YEAR"));
    const QString from = context.args().option(QStringLiteral("--from")).value_or(QString());
    context.args().finish();
    data::createYear(context.database(), year, from);
    context.out() << "year " << year << " created";
    if (!from.isEmpty())
        context.out() << " from " << from;
    context.out() << '\n';
}

} // namespace

QList<Command> foundationCommands()
{
    return {
        {QStringLiteral("init"), QStringLiteral("--year YYYY"), init,
         QStringLiteral("Create the tables of a new database with the given working year.")},
        {QStringLiteral("new-year"), QStringLiteral("YYYY [--from YYYY]"), newYear,
         QStringLiteral("Create the yearly tables of a year, copying the registers of --from.")},
    };
}

} // namespace pension::cli
