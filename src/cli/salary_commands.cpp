/*
 * Implements the `salary` command, which dispatches on its ACTION positional to handlers that
 * create, approve or total a month's list, copy national codes into it, export its files, check it
 * or set the check percentage. Each handler reads its own options and calls finish before the
 * database is used, so a bad option fails before any data is read or written. monthOption and
 * shareOption are shared with the salary reports, and `export` dispatches once more on a KIND
 * positional. Results go to the output stream; notes, review lines and the finding count go to the
 * error stream.
 */
#include "cli/salary_commands.h"

#include "cli/management_password_guard.h"
#include "cli/report_commands.h"
#include "data/error.h"
#include "payroll/life_insurance_sheet.h"
#include "payroll/month_check.h"
#include "payroll/month_check_report.h"
#include "payroll/salary_files.h"
#include "payroll/salary_list_builder.h"
#include "payroll/salary_list_operations.h"
#include "payroll/salary_list_summary.h"
#include "reports/report_renderer.h"

#include <QGuiApplication>

namespace pension::cli {

payroll::SalaryMonth monthOption(Arguments &args)
{
    const QString month = args.requiredOption(QStringLiteral("--month"));
    const QString year = args.requiredOption(QStringLiteral("--year"));
    return payroll::SalaryMonth::parse(month, year);
}

// Only the exact lower-case words match, so `Employee` or an empty value ends in a usage error.
payroll::LifeInsuranceShare shareOption(Arguments &args)
{
    const QString share = args.requiredOption(QStringLiteral("--share"));
    if (share == QStringLiteral("employee"))
        return payroll::LifeInsuranceShare::Employee;
    if (share == QStringLiteral("employer"))
        return payroll::LifeInsuranceShare::Employer;
    throw UsageError(QStringLiteral("--share is employee or employer, not ") + share);
}

namespace {

// Names on the error stream what a command left for the registers to correct.
void warn(Context &context, const QStringList &lines)
{
    // One line per entry; an empty list prints nothing.
    for (const QString &line : lines)
        context.err() << line << '\n';
}

void create(Context &context)
{
    payroll::SalaryListRequest request;
    // All options are read before finish; an absent `--ledger` leaves the request's ledger empty.
    request.ledger = context.args().option(QStringLiteral("--ledger"));
    request.replace = context.args().flag(QStringLiteral("--replace"));
    request.month = monthOption(context.args());
    context.args().finish();
    request.workingYear = context.workingYear();
    // A non-empty note goes to the error stream first, and creation still goes ahead after it.
    if (const QString note =
            payroll::registersYearNote(payroll::salaryList(), request.month, request.workingYear);
        !note.isEmpty())
        context.err() << note << '\n';
    // The summary's counts are printed with the success message, and its review lines follow on
    // the error stream.
    const payroll::SalaryListSummary summary =
        payroll::SalaryListBuilder(context.database(), request).build();
    context.out() << QStringLiteral("لیست حقوق با موفقیت ایجاد شد: ")
                  << payroll::describeCounts(summary) << '\n';
    warn(context, payroll::reviewLines(summary));
}

void approve(Context &context)
{
    const payroll::SalaryMonth month = monthOption(context.args());
    context.args().finish();
    // The password is asked only after the options are parsed, so a mistyped option never prompts,
    // and approveSalaryList runs only after requireManagementPassword returns.
    requireManagementPassword(context);
    const int rows = payroll::approveSalaryList(context.database(), month);
    context.out() << QStringLiteral("تائید نهایی لیست حقوق با موفقیت انجام شد: ") << rows
                  << QStringLiteral(" ردیف") << '\n';
}

void totals(Context &context)
{
    const payroll::SalaryMonth month = monthOption(context.args());
    context.args().finish();
    payroll::requireListRows(context.database(), month);
    // Each total prints as its column and its amount, one pair per line.
    for (const payroll::SalaryTotal &total : payroll::salaryListTotals(context.database(), month))
        context.out() << total.column << ' ' << total.amount << '\n';
}

void nationalCodes(Context &context)
{
    const payroll::SalaryMonth month = monthOption(context.args());
    context.args().finish();
    // Only the changed count is printed; anything reviewLines returns for the summary follows on
    // the error stream.
    const payroll::NationalCodesSummary summary =
        payroll::applyNationalCodes(context.database(), month, context.workingYear());
    context.out() << QStringLiteral("عملیات با موفقیت انجام شد: ") << summary.changed
                  << QStringLiteral(" ردیف تغییر کرد") << '\n';
    warn(context, payroll::reviewLines(summary));
}

void exportLifeInsurance(Context &context)
{
    // Month, share and `--out` are all read before finish, so a wrong share word fails before any
    // sheet is written.
    const payroll::SalaryMonth month = monthOption(context.args());
    const payroll::LifeInsuranceShare share = shareOption(context.args());
    const QString path = context.args().requiredOption(QStringLiteral("--out"));
    context.args().finish();
    const reports::XlsWritten written =
        payroll::writeLifeInsuranceSheet(context.database(), month, share, path);
    context.out() << sheetsWritten(written, path) << '\n';
}

void exportTextFile(Context &context, payroll::SalaryFileKind kind)
{
    // Designated initialisers follow the declaration order; withHealthArrears keeps its default
    // here and is set below only for instalments.
    payroll::SalaryFileRequest request{
        .kind = kind,
        .selection = payroll::SalaryListSelection::wholeMonth(monthOption(context.args())),
        .workingYear = context.workingYear()};
    // The flag is read only for the instalments kind; the other text kinds never read it.
    if (kind == payroll::SalaryFileKind::Instalments)
        request.withHealthArrears = context.args().flag(QStringLiteral("--with-health-arrears"));
    const QString path = context.args().requiredOption(QStringLiteral("--out"));
    context.args().finish();
    // The returned line count is printed, e.g. "12 lines written to out.txt".
    const int lines = payroll::writeSalaryFile(context.database(), request, path);
    context.out() << lines << " lines written to " << path << '\n';
}

void exportFile(Context &context)
{
    // The three text kinds differ only in their SalaryFileKind, while life-insurance takes the
    // .xls path and also reads `--share`.
    const QString kind = context.args().requiredPositional(QStringLiteral("KIND"));
    if (kind == QStringLiteral("life-insurance"))
        exportLifeInsurance(context);
    else if (kind == QStringLiteral("benefits"))
        exportTextFile(context, payroll::SalaryFileKind::Benefits);
    else if (kind == QStringLiteral("instalments"))
        exportTextFile(context, payroll::SalaryFileKind::Instalments);
    else if (kind == QStringLiteral("dependants"))
        exportTextFile(context, payroll::SalaryFileKind::Dependants);
    else
        throw UsageError(QStringLiteral("unknown export kind: ") + kind);
}

// What the office reviews before approving: each kind's count, then each finding; the run counts
// as done whatever it found.
void check(Context &context)
{
    // `--pdf` is optional here, unlike in the `report` command; without it nothing is rendered.
    const payroll::SalaryMonth month = monthOption(context.args());
    const std::optional<QString> pdf = context.args().option(QStringLiteral("--pdf"));
    context.args().finish();
    // Fonts and text layout need the GUI library's application object, even off screen.
    if (pdf && !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw Error(QStringLiteral("چاپ گزارش بدون برنامه گرافیکی ممکن نیست"));
    const payroll::MonthCheck result =
        payroll::checkMonth(context.database(), month, context.workingYear());
    // One count line per kind, in the order findingKinds returns.
    for (const payroll::FindingKind kind : payroll::findingKinds())
        context.out() << payroll::findingTitle(kind) << ": " << result.countText(kind) << '\n';
    if (const QString note = result.comparisonNote(); !note.isEmpty())
        context.out() << note << '\n';
    // Each finding prints as title, ledger, name and values, tab-separated.
    for (const payroll::MonthFinding &finding : result.findings)
        context.out() << payroll::findingTitle(finding.kind) << '\t' << finding.ledger << '\t'
                      << finding.name << '\t' << finding.values << '\n';
    if (pdf)
        reports::ReportRenderer(payroll::monthCheckReport(reportHeading(context), result))
            .writePdf(*pdf);
    // The count goes to the error stream, so standard output holds only the count lines, the note
    // and the findings.
    context.err() << result.findings.size() << QStringLiteral(" مورد یافت شد") << '\n';
}

// Reaching the database is the right to set it, as for the management password.
void setCheckPercent(Context &context)
{
    // The positional is read and the options finished before the number is parsed.
    const QString typed = context.args().requiredPositional(QStringLiteral("PERCENT"));
    context.args().finish();
    bool whole = false;
    // Anything toInt rejects, such as "12.5" or "20%", is a usage error raised before the database
    // is touched.
    const int percent = typed.toInt(&whole);
    if (!whole)
        throw UsageError(QStringLiteral("PERCENT is a whole number, not ") + typed);
    payroll::setNetPayChangePercent(context.database(), percent);
    context.out() << QStringLiteral("درصد مجاز تغییر خالص پرداختی: ") << percent << '\n';
}

void salary(Context &context)
{
    // An action outside the seven handled below raises a usage error naming it; each handler reads
    // its own options.
    const QString action = context.args().requiredPositional(QStringLiteral("ACTION"));
    if (action == QStringLiteral("create"))
        create(context);
    else if (action == QStringLiteral("approve"))
        approve(context);
    else if (action == QStringLiteral("totals"))
        totals(context);
    else if (action == QStringLiteral("national-codes"))
        nationalCodes(context);
    else if (action == QStringLiteral("export"))
        exportFile(context);
    else if (action == QStringLiteral("check"))
        check(context);
    else if (action == QStringLiteral("check-percent"))
        setCheckPercent(context);
    else
        throw UsageError(QStringLiteral("unknown salary action: ") + action);
}

} // namespace

QList<Command> salaryCommands()
{
    // This usage string and description go into the command table that the manual page is written
    // from, so they have to follow the handlers and options above.
    return {{QStringLiteral("salary"),
             QStringLiteral(
                 "create --month M --year Y [--ledger N] [--replace] | "
                 "approve --month M --year Y | totals --month M --year Y | "
                 "national-codes --month M --year Y | "
                 "export benefits|instalments|dependants --month M --year Y "
                 "[--with-health-arrears] --out PATH | "
                 "export life-insurance --month M --year Y --share employee|employer "
                 "--out PATH | check --month M --year Y [--pdf OUT] | check-percent PERCENT"),
             salary,
             QStringLiteral(
                 "Create, approve (after the management password, read from standard "
                 "input) and total a month's salary list, copy the "
                 "registers' national codes into it, or write its files: the bank's "
                 "text files (benefits and deductions, instalments detail with the "
                 "health-insurance arrears when asked, dependants) and the life "
                 "insurer's .xls sheet. The benefits file sets the empty amounts of a "
                 "month not yet approved to 0 in its list rows, kept only when the "
                 "file is written. The check reviews a month before approval: each kind "
                 "of finding with its count, then every finding (kind, ledger number, "
                 "name, values) tab-separated, and as a PDF when asked; the number of "
                 "findings goes to the error stream. Without a list of the month before, the "
                 "three comparisons with it print that they were not made. check-percent sets "
                 "how far a row's net pay may move from the month before unflagged (20 until "
                 "set). create reads the working year's registers whatever year the list is "
                 "for, says so first where the years differ, and refuses a run that would write "
                 "no row.")}};
}

} // namespace pension::cli
