/*
 * Implements the fixed command, which chooses by sub-command one of four bulk updates of the
 * working year's fixed data through payroll::FixedDataUpdates. apply and clear-arrears take no
 * options and share withoutOptions. health-arrears and dependants-arrears pick a register with
 * --who and name an earlier month whose salary list must exist. Every path reads and finishes its
 * options, then builds FixedDataUpdates, then reads the management password, and only then runs
 * the update. The text the update returns is printed on standard output.
 */
#include "cli/fixed_commands.h"

#include "cli/management_password_guard.h"
#include "payroll/fixed_data_updates.h"
#include "payroll/salary_month.h"

namespace pension::cli {

namespace {

// The two registers a bulk arrears update works over, as chosen by --who.
enum class Who { Retirees, Movazafin };

Who whoOption(Arguments &args)
{
    const QString who = args.requiredOption(QStringLiteral("--who"));
    if (who == QLatin1String("retirees"))
        return Who::Retirees;
    if (who == QLatin1String("movazafin"))
        return Who::Movazafin;
    // Matching is exact, so any other word, including "Retirees" with a capital, is a usage error.
    throw UsageError(QStringLiteral("--who must be retirees or movazafin"));
}

payroll::EarlierList earlierList(Arguments &args)
{
    const QString month = args.requiredOption(QStringLiteral("--month"));
    const QString year = args.requiredOption(QStringLiteral("--year"));
    // The texts are returned as typed; the callers pass them through EarlierList::of before they
    // use them.
    return {month, year};
}

// The screen asks before it works against a month without a salary list, where every arrear is
// the whole amount; a command line cannot be asked, so it refuses, naming the month.
void requireEarlierList(Context &context, const payroll::EarlierList &earlier)
{
    payroll::requireListRows(context.database(), {earlier.month, earlier.year});
}

QString healthArrears(Context &context)
{
    Arguments &args = context.args();
    const Who who = whoOption(args);
    const payroll::EarlierList given = earlierList(args);
    const bool onlyZero = args.flag(QStringLiteral("--only-zero"));
    args.finish();
    // movazafinHealthArrears takes no onlyZero argument, so the flag is refused for that register
    // rather than silently dropped.
    if (onlyZero && who == Who::Movazafin)
        throw UsageError(QStringLiteral("--only-zero applies to retirees only"));
    // Checked before the database is opened, so a refused command touches nothing.
    const auto earlier = payroll::EarlierList::of(given.month, given.year);
    // The list check comes before the password is read, so nobody is asked for a password for a
    // month that will be refused.
    requireEarlierList(context, earlier);
    payroll::FixedDataUpdates updates(context.database(), context.workingYear());
    requireManagementPassword(context);
    // Only the retiree update receives onlyZero.
    return who == Who::Retirees ? updates.retireeHealthArrears(earlier, onlyZero)
                                : updates.movazafinHealthArrears(earlier);
}

QString dependantsArrears(Context &context)
{
    Arguments &args = context.args();
    const Who who = whoOption(args);
    const payroll::EarlierList given = earlierList(args);
    const QString monthsText = args.requiredOption(QStringLiteral("--months"));
    args.finish();
    const auto earlier = payroll::EarlierList::of(given.month, given.year);
    // --months is parsed before the database is reached, so a bad count stops the run before the
    // password prompt.
    const qint64 months = payroll::parseMonthCount(monthsText);
    requireEarlierList(context, earlier);
    payroll::FixedDataUpdates updates(context.database(), context.workingYear());
    requireManagementPassword(context);
    return who == Who::Retirees ? updates.retireeDependantsArrears(earlier, months)
                                : updates.movazafinDependantsArrears(earlier, months);
}

// Apply and clear save every movazafin case; what the saves refused is told on the error stream,
// as the register screens would have shown it, while the run itself succeeds.
QString withoutOptions(Context &context, QString (payroll::FixedDataUpdates::*update)())
{
    // Takes a pointer to a FixedDataUpdates member, so apply and clear-arrears share one order:
    // finish, construct, password, update, report refusals.
    context.args().finish();
    payroll::FixedDataUpdates updates(context.database(), context.workingYear());
    requireManagementPassword(context);
    const QString done = (updates.*update)();
    // The refusals are read from the same updates object after the update has run, so they cover
    // only this run.
    for (const QString &line : updates.refusals().lines())
        context.err() << line << '\n';
    return done;
}

void fixed(Context &context)
{
    const QString action = context.args().requiredPositional(QStringLiteral("sub-command"));
    QString done;
    if (action == QLatin1String("apply"))
        done = withoutOptions(context, &payroll::FixedDataUpdates::applyToAll);
    else if (action == QLatin1String("clear-arrears"))
        done = withoutOptions(context, &payroll::FixedDataUpdates::clearAllowanceArrears);
    else if (action == QLatin1String("health-arrears"))
        done = healthArrears(context);
    else if (action == QLatin1String("dependants-arrears"))
        done = dependantsArrears(context);
    else
        throw UsageError(QStringLiteral("unknown fixed sub-command ") + action);
    // The summary is printed for all four sub-commands; a thrown error leaves it unprinted.
    context.out() << done << '\n';
}

} // namespace

QList<Command> fixedCommands()
{
    return {{QStringLiteral("fixed"),
             QStringLiteral("apply | clear-arrears | health-arrears --who retirees|movazafin "
                            "--month M --year YYYY [--only-zero] | dependants-arrears --who "
                            "retirees|movazafin --month M --year YYYY --months N"),
             fixed,
             QStringLiteral("Apply the yearly fixed data to the registers, or run one of the bulk "
                            "updates of arrears, after the management password read from "
                            "standard input.")}};
}

} // namespace pension::cli
