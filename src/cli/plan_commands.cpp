/*
 * Builds the `loans` and `shares` reports, which share one shape: each captures its plan tables
 * and, when run, reads the `--ledger`/`--heir` person from the working year's registers before
 * asking for the statement. `ledgerOption` parses both options as non-negative whole numbers and
 * is reused by the pay-slip report.
 */
#include "cli/plan_commands.h"

#include "payroll/plan_statements.h"

namespace pension::cli {

namespace {

// Rejects non-numbers and negatives, so `--ledger -3` and `--ledger x` both end in a usage error
// that names the option and the text.
qint64 wholeNumberOption(const QString &name, const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < 0)
        throw UsageError(name + QStringLiteral(" needs a whole number, not ") + text);
    return number;
}

// The person of `--ledger N [--heir K]`, read from the working year's registers.
payroll::PlanPerson personOption(Context &context)
{
    const LedgerOption person = ledgerOption(context.args());
    // Comes after ledgerOption has read both options, so the options are finished before the
    // registers are queried.
    context.args().finish();
    return payroll::readPlanPerson(context.database(), context.workingYear(), person.ledger,
                                   person.heir);
}

NamedReport statement(const QString &name, const payroll::PlanTables &tables)
{
    return {name, QStringLiteral("--ledger N [--heir K]"), [tables](Context &context) {
                return payroll::planStatement(context.database(), tables, personOption(context));
            }};
}

} // namespace

LedgerOption ledgerOption(Arguments &args)
{
    const QString ledgerName = QStringLiteral("--ledger");
    const QString heirName = QStringLiteral("--heir");
    const qint64 ledger = wholeNumberOption(ledgerName, args.requiredOption(ledgerName));
    const std::optional<QString> heir = args.option(heirName);
    return {ledger,
            heir ? std::optional<qint64>(wholeNumberOption(heirName, *heir)) : std::nullopt};
}

QList<NamedReport> planReports()
{
    return {statement(QStringLiteral("loans"), payroll::loanTables),
            statement(QStringLiteral("shares"), payroll::shareTables)};
}

} // namespace pension::cli
