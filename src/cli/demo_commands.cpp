/*
 * Registers the seed-demo command. It checks the year, the two counts and the optional seed, then
 * hands them to DemoDataGenerator on the upgraded database and prints how many rows of each kind
 * were written.
 */
#include "cli/demo_commands.h"

#include "cli/demo_data.h"
#include "data/schema.h"

namespace pension::cli {

namespace {

using namespace Qt::Literals::StringLiterals;

// A whole number of at most a few million; anything else is wrong usage.
int countOption(Arguments &args, const QString &name)
{
    bool ok = false;
    // toInt fails on non-numeric text or text too large for an int; "-1" parses but fails the
    // range check.
    const int count = args.requiredOption(name).toInt(&ok);
    if (!ok || count < 0 || count > 5000000)
        throw UsageError(name + u" must be a whole number from 0 to 5000000"_s);
    return count;
}

quint64 seedOption(Arguments &args)
{
    const std::optional<QString> text = args.option(u"--seed"_s);
    // Without --seed the seed is 1, so repeated runs with the same arguments on the same database
    // give the same data.
    if (!text)
        return 1;
    bool ok = false;
    const quint64 seed = text->toULongLong(&ok);
    if (!ok)
        throw UsageError(u"--seed must be a whole number"_s);
    return seed;
}

void seedDemo(Context &context)
{
    const QString year = context.args().requiredOption(u"--year"_s);
    // The year is checked before the counts, so a bad year is the first thing reported.
    data::requireValidYear(year);
    const int retirees = countOption(context.args(), u"--retirees"_s);
    const int cases = countOption(context.args(), u"--cases"_s);
    const quint64 seed = seedOption(context.args());
    // finish() runs before the database is opened, so wrong usage never touches the database.
    context.args().finish();

    // database() brings an older database up to date before the generator writes to it.
    const DemoCounts counts =
        DemoDataGenerator(context.database(), year, seed).generate(retirees, cases);
    context.out() << "year " << year << " seeded: " << counts.retirees << " retirees, "
                  << counts.dependants << " dependants, " << counts.cases << " cases, "
                  << counts.heirs << " heirs, " << counts.loans << " loans ("
                  << counts.loanInstalments << " instalments), " << counts.sharePlans
                  << " share plans (" << counts.shareInstalments << " instalments)\n";
}

} // namespace

QList<Command> demoCommands()
{
    return {{u"seed-demo"_s, u"--year YYYY --retirees N --cases N [--seed S]"_s, seedDemo,
             u"Fill a year with made-up retirees, cases, loans and share plans for trying the "
             u"program out."_s}};
}

} // namespace pension::cli
