/*
 * Implements the insurance command, with create, approve and export actions, and the insurance
 * report. Each reads the month with monthOption. create builds a request from the options and the
 * working year and passes it to InsuranceListBuilder. approve asks for the management password and
 * then approves insuranceList() for the month through payroll::approveList. export writes the
 * insurer's spreadsheet for one kind of payee. kindOption serves both export, where --kind is
 * required, and the report, where --type defaults to both.
 */
#include "cli/insurance_commands.h"

#include "cli/management_password_guard.h"
#include "cli/salary_commands.h"
#include "data/error.h"
#include "insurance/insurance_list_builder.h"
#include "insurance/insurance_report.h"
#include "insurance/insurance_sheet.h"
#include "payroll/salary_list_operations.h"

namespace pension::cli {

namespace {

void create(Context &context)
{
    insurance::InsuranceListRequest request;
    // The ledger stays optional and is passed to the builder as given; it is not parsed here.
    request.ledger = context.args().option(QStringLiteral("--ledger"));
    request.replace = context.args().flag(QStringLiteral("--replace"));
    request.month = monthOption(context.args());
    context.args().finish();
    // The working year comes from the context after the options are finished, never from an
    // option.
    request.workingYear = context.workingYear();
    const insurance::InsuranceListSummary summary =
        insurance::InsuranceListBuilder(context.database(), request).build();
    context.out() << QStringLiteral("لیست بیمه با موفقیت ایجاد شد: ") << summary.retireeRows
                  << QStringLiteral(" ردیف بازنشسته، ") << summary.heirRows
                  << QStringLiteral(" ردیف ورثه") << '\n';
}

void approve(Context &context)
{
    const payroll::SalaryMonth month = monthOption(context.args());
    context.args().finish();
    // The password is read after the options are finished and before approveList, so a wrong or
    // missing password leaves the list unapproved.
    requireManagementPassword(context);
    const int rows = payroll::approveList(context.database(), payroll::insuranceList(), month);
    context.out() << QStringLiteral("تائید نهایی لیست بیمه با موفقیت انجام شد: ") << rows
                  << QStringLiteral(" ردیف") << '\n';
}

// `option` (--kind or --type) as a kind of payee; `both` only where `allowBoth`.
insurance::PayeeKind kindOption(Arguments &args, const QString &option, bool allowBoth)
{
    // Where both is allowed, a missing option means both; otherwise the option is required.
    const QString word = allowBoth ? args.option(option).value_or(QStringLiteral("both"))
                                   : args.requiredOption(option);
    if (word == QStringLiteral("retirees"))
        return insurance::PayeeKind::Retirees;
    if (word == QStringLiteral("movazafin"))
        return insurance::PayeeKind::Movazafin;
    if (allowBoth && word == QStringLiteral("both"))
        return insurance::PayeeKind::Both;
    // The message lists only the choices the caller allows. For example, "--kind both" gives
    // "--kind is retirees or movazafin, not both".
    throw UsageError(option + (allowBoth ? QStringLiteral(" is retirees, movazafin or both, not ")
                                         : QStringLiteral(" is retirees or movazafin, not ")) +
                     word);
}

void exportFile(Context &context)
{
    const payroll::SalaryMonth month = monthOption(context.args());
    const insurance::PayeeKind kind =
        kindOption(context.args(), QStringLiteral("--kind"), false);
    const QString path = context.args().requiredOption(QStringLiteral("--out"));
    context.args().finish();
    const reports::XlsWritten written =
        insurance::writeInsuranceSheet(context.database(), month, kind, path);
    // The summary line comes from sheetsWritten, given what was written and the path.
    context.out() << sheetsWritten(written, path) << '\n';
}

void insurance(Context &context)
{
    const QString action = context.args().requiredPositional(QStringLiteral("ACTION"));
    if (action == QStringLiteral("create"))
        create(context);
    else if (action == QStringLiteral("approve"))
        approve(context);
    else if (action == QStringLiteral("export"))
        exportFile(context);
    else
        throw UsageError(QStringLiteral("unknown insurance action: ") + action);
}

} // namespace

QList<Command> insuranceCommands()
{
    return {{QStringLiteral("insurance"),
             QStringLiteral("create --month M --year Y [--ledger N] [--replace] | "
                            "approve --month M --year Y | "
                            "export --month M --year Y --kind retirees|movazafin --out PATH"),
             insurance,
             QStringLiteral("Create or approve (after the management password, read from standard "
                            "input) a month's insurance list, or write the insurer's spreadsheet "
                            "of it.")}};
}

QList<NamedReport> insuranceReports()
{
    return {{QStringLiteral("insurance"),
             QStringLiteral("--month M --year Y [--type retirees|movazafin|both]"),
             [](Context &context) {
                 const payroll::SalaryMonth month = monthOption(context.args());
                 const insurance::PayeeKind kind =
                     kindOption(context.args(), QStringLiteral("--type"), true);
                 context.args().finish();
                 const QList<QVariantList> rows =
                     insurance::readInsuranceRows(context.database(), month, kind);
                 // An empty month is refused with the list's own empty message, so no report is
                 // built without rows.
                 if (rows.isEmpty())
                     throw Error(payroll::emptyListMessage(month, payroll::insuranceList()));
                 return insurance::insuranceReport(reportHeading(context), month, kind, rows);
             }}};
}

} // namespace pension::cli
