#include "cli/plan_commands.h"

#include "payroll/plan_statements.h"

namespace pension::cli {

namespace {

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
    const QString ledgerName = QStringLiteral("--ledger");
    const QString heirName = QStringLiteral("--heir");
    const qint64 ledger = wholeNumberOption(ledgerName, context.args().requiredOption(ledgerName));
    const std::optional<QString> heir = context.args().option(heirName);
    context.args().finish();
    return payroll::readPlanPerson(context.database(), context.workingYear(), ledger,
                                   heir ? std::optional<qint64>(wholeNumberOption(heirName, *heir))
                                        : std::nullopt);
}

NamedReport statement(const QString &name, const payroll::PlanTables &tables)
{
    return {name, QStringLiteral("--ledger N [--heir K]"), [tables](Context &context) {
                return payroll::planStatement(context.database(), tables, personOption(context));
            }};
}

} // namespace

QList<NamedReport> planReports()
{
    return {statement(QStringLiteral("loans"), payroll::loanTables),
            statement(QStringLiteral("shares"), payroll::shareTables)};
}

} // namespace pension::cli
