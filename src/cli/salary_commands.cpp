#include "cli/salary_commands.h"

#include "payroll/salary_list_builder.h"
#include "payroll/salary_list_operations.h"

namespace pension::cli {

namespace {

payroll::SalaryMonth monthOption(Arguments &args)
{
    const QString month = args.requiredOption(QStringLiteral("--month"));
    const QString year = args.requiredOption(QStringLiteral("--year"));
    return payroll::SalaryMonth::parse(month, year);
}

void create(Context &context)
{
    payroll::SalaryListRequest request;
    request.ledger = context.args().option(QStringLiteral("--ledger"));
    request.replace = context.args().flag(QStringLiteral("--replace"));
    request.month = monthOption(context.args());
    context.args().finish();
    request.workingYear = context.workingYear();
    const payroll::SalaryListSummary summary =
        payroll::SalaryListBuilder(context.database(), request).build();
    context.out() << QStringLiteral("لیست حقوق با موفقیت ایجاد شد: ") << summary.retireeRows
                  << QStringLiteral(" ردیف بازنشسته، ") << summary.heirRows
                  << QStringLiteral(" ردیف ورثه، ") << summary.loanInstalments
                  << QStringLiteral(" قسط وام، ") << summary.shareInstalments
                  << QStringLiteral(" قسط سهام") << '\n';
}

void approve(Context &context)
{
    const payroll::SalaryMonth month = monthOption(context.args());
    context.args().finish();
    const int rows = payroll::approveSalaryList(context.database(), month);
    context.out() << QStringLiteral("تائید نهایی لیست حقوق با موفقیت انجام شد: ") << rows
                  << QStringLiteral(" ردیف") << '\n';
}

void totals(Context &context)
{
    const payroll::SalaryMonth month = monthOption(context.args());
    context.args().finish();
    for (const payroll::SalaryTotal &total : payroll::salaryListTotals(context.database(), month))
        context.out() << total.column << ' ' << total.amount << '\n';
}

void nationalCodes(Context &context)
{
    const payroll::SalaryMonth month = monthOption(context.args());
    context.args().finish();
    const int rows = payroll::applyNationalCodes(context.database(), month, context.workingYear());
    context.out() << QStringLiteral("عملیات با موفقیت انجام شد: ") << rows
                  << QStringLiteral(" ردیف تغییر کرد") << '\n';
}

void salary(Context &context)
{
    const QString action = context.args().requiredPositional(QStringLiteral("ACTION"));
    if (action == QStringLiteral("create"))
        create(context);
    else if (action == QStringLiteral("approve"))
        approve(context);
    else if (action == QStringLiteral("totals"))
        totals(context);
    else if (action == QStringLiteral("national-codes"))
        nationalCodes(context);
    else
        throw UsageError(QStringLiteral("unknown salary action: ") + action);
}

} // namespace

QList<Command> salaryCommands()
{
    return {{QStringLiteral("salary"),
             QStringLiteral("create --month M --year Y [--ledger N] [--replace] | "
                            "approve --month M --year Y | totals --month M --year Y | "
                            "national-codes --month M --year Y"),
             salary,
             QStringLiteral("Create, approve and total a month's salary list, or copy the "
                            "registers' national codes into it.")}};
}

} // namespace pension::cli
