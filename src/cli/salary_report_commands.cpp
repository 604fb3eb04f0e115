/*
 * Defines the reports of a month's salary list. Most go through monthReport, whose wrapper runs
 * readMonthReport first: it parses the month and whichever of `--type`, `--city` and `--fund` the
 * Options switch on, finishes the options, turns city and fund codes into names through their pick
 * lists and loads the month's rows, refusing a month without rows. salary-list, pay-slips and
 * life-insurance call readMonthReport themselves after their own extra options; pay-slip reads one
 * payee directly, and pay-slips writes its PDF itself.
 */
#include "cli/salary_report_commands.h"

#include "cli/plan_commands.h"
#include "cli/salary_commands.h"
#include "data/error.h"
#include "lists/list_picker.h"
#include "payroll/fund_reports.h"
#include "payroll/pay_slips.h"

namespace pension::cli {

namespace {

using payroll::SalaryReportScope;

// The option pieces below start with a space so they can be appended, e.g. monthUsage + typeUsage
// gives "--month M --year Y [--type retirees|movazafin|both]".
const QString monthUsage = QStringLiteral("--month M --year Y");
const QString typeUsage = QStringLiteral(" [--type retirees|movazafin|both]");
const QString cityUsage = QStringLiteral(" [--city CODE]");

payroll::PayeeType typeOption(Arguments &args)
{
    // Without `--type` the value is both.
    const QString type = args.option(QStringLiteral("--type")).value_or(QStringLiteral("both"));
    if (type == QLatin1String("retirees"))
        return payroll::PayeeType::Retirees;
    if (type == QLatin1String("movazafin"))
        return payroll::PayeeType::Movazafin;
    if (type == QLatin1String("both"))
        return payroll::PayeeType::Both;
    throw UsageError(QStringLiteral("--type is retirees, movazafin or both, not ") + type);
}

// The name of the city or fund type of `--NAME CODE`, looked up in its list; empty without it.
QString listName(Context &context, const std::optional<QString> &code,
                 std::unique_ptr<lists::ListPicker> (*open)(data::Database &),
                 const QString &missing)
{
    // No code means no lookup and an empty name, so an absent `--city` leaves scope.city empty.
    if (!code)
        return {};
    std::unique_ptr<lists::ListPicker> list = open(context.database());
    // The code is searched in the pick list and the current row is taken as its match; without a
    // current row the error is the given message followed by the code.
    list->setSearch(*code, {});
    const std::optional<lists::PickedRow> row = list->current();
    if (!row)
        throw Error(missing + *code);
    return row->name;
}

// The month, the options the report reads and the month's rows.
struct MonthReport {
    payroll::SalaryMonth month;
    SalaryReportScope scope;
    QString fund;
    QList<payroll::SalaryRow> rows;
};

// Which optional options a report reads; a false field means that option is never read at all.
struct Options {
    bool type = false;
    bool city = false;
    bool fund = false;
};

MonthReport readMonthReport(Context &context, Options options)
{
    Arguments &args = context.args();
    // The month is always read first; scope and fund stay default-constructed unless the options
    // ask for them.
    MonthReport report{monthOption(args), {}, {}, {}};
    if (options.type)
        report.scope.type = typeOption(args);
    const std::optional<QString> city =
        options.city ? args.option(QStringLiteral("--city")) : std::nullopt;
    // `--fund` is required whenever a report reads it, whereas `--city` stays optional.
    const std::optional<QString> fund =
        options.fund ? std::optional(args.requiredOption(QStringLiteral("--fund"))) : std::nullopt;
    // finish comes after every option and before the list lookups and the row reading, as
    // NamedReport requires.
    args.finish();
    report.scope.city = listName(context, city, lists::ListPicker::cities,
                                 QStringLiteral("شهرستانی با این کد نیست: "));
    report.fund = listName(context, fund, lists::ListPicker::fundTypes,
                           QStringLiteral("صندوقی با این کد نیست: "));
    report.rows = payroll::readSalaryRows(context.database(),
                                          payroll::SalaryListSelection::wholeMonth(report.month));
    // An empty month is refused here, so no report that goes through readMonthReport gets an empty
    // row list.
    if (report.rows.isEmpty())
        throw Error(payroll::emptyListMessage(report.month));
    return report;
}

using Build = std::function<reports::ReportDocument(Context &, MonthReport &)>;

NamedReport monthReport(const QString &name, const QString &usage, Options options,
                        const Build &build)
{
    // options and build are captured by value, so the returned NamedReport keeps them after this
    // call returns.
    return {name, monthUsage + usage, [options, build](Context &context) {
                MonthReport report = readMonthReport(context, options);
                return build(context, report);
            }};
}

NamedReport salaryList()
{
    return {QStringLiteral("salary-list"), monthUsage + QStringLiteral(" [--limited]") + typeUsage,
            [](Context &context) {
                // `--limited` is read before readMonthReport, because that call finishes the
                // options.
                const bool limited = context.args().flag(QStringLiteral("--limited"));
                const MonthReport report = readMonthReport(context, {.type = true});
                // rowsInScope narrows the rows to the chosen type here, whereas the city reports
                // pass all rows together with the scope to their builders.
                return payroll::salaryListReport(reportHeading(context), report.month,
                                                 payroll::rowsInScope(report.rows, report.scope),
                                                 limited ? payroll::ListFields::Limited
                                                         : payroll::ListFields::All);
            }};
}

NamedReport paySlip()
{
    return {QStringLiteral("pay-slip"), monthUsage + QStringLiteral(" --ledger N [--heir K]"),
            [](Context &context) {
                const payroll::SalaryMonth month = monthOption(context.args());
                // The pay slip reads its own options instead of using readMonthReport, so no
                // empty-month check runs and the payee's row is looked up directly.
                const LedgerOption person = ledgerOption(context.args());
                context.args().finish();
                data::Database &database = context.database();
                return payroll::paySlip(
                    reportHeading(context), month,
                    payroll::payeeRow(database, month, person.ledger, person.heir),
                    payroll::SlipPlans::read(database, month, person.ledger));
            }};
}

NamedReport paySlips()
{
    // The build member is left empty and write is given instead: it writes the slips straight to
    // the PDF and returns the page count.
    return {QStringLiteral("pay-slips"),
            monthUsage + cityUsage,
            {},
            [](Context &context, const QString &pdf) {
                const MonthReport report = readMonthReport(context, {.city = true});
                return payroll::writePaySlips(context.database(), reportHeading(context),
                                              report.month,
                                              payroll::rowsInScope(report.rows, report.scope), pdf);
            }};
}

NamedReport lifeInsurance()
{
    return {
        QStringLiteral("life-insurance"), monthUsage + QStringLiteral(" --share employee|employer"),
        [](Context &context) {
            // shareOption has to run before readMonthReport finishes the options.
            const payroll::LifeInsuranceShare share = shareOption(context.args());
            const MonthReport report = readMonthReport(context, {});
            return payroll::lifeInsuranceReport(reportHeading(context), report.month, report.rows,
                                                share);
        }};
}

} // namespace

QList<NamedReport> salaryReports()
{
    // salary-by-city, deductions-by-city and fund-summary take the same type and city options.
    const Options typeAndCity{.type = true, .city = true};
    return {
        salaryList(),
        monthReport(QStringLiteral("salary-summary"), {}, {},
                    [](Context &context, MonthReport &report) {
                        return payroll::salarySummaryReport(reportHeading(context), report.month,
                                                            report.rows);
                    }),
        paySlip(),
        paySlips(),
        monthReport(QStringLiteral("salary-by-city"), typeUsage + cityUsage, typeAndCity,
                    [](Context &context, MonthReport &report) {
                        return payroll::salaryByCityReport(reportHeading(context), report.month,
                                                           report.rows, report.scope);
                    }),
        monthReport(QStringLiteral("deductions-by-city"), typeUsage + cityUsage, typeAndCity,
                    [](Context &context, MonthReport &report) {
                        return payroll::deductionsByCityReport(reportHeading(context), report.month,
                                                               report.rows, report.scope);
                    }),
        monthReport(QStringLiteral("fund"), QStringLiteral(" --fund CODE") + typeUsage + cityUsage,
                    {.type = true, .city = true, .fund = true},
                    [](Context &context, MonthReport &report) {
                        return payroll::fundReport(context.database(), reportHeading(context),
                                                   report.month, report.rows, report.fund,
                                                   report.scope);
                    }),
        monthReport(QStringLiteral("fund-summary"), typeUsage + cityUsage, typeAndCity,
                    [](Context &context, MonthReport &report) {
                        // fund-summary is given the working year and the scope but not the loaded
                        // rows, which are still read, so an empty month is refused.
                        return payroll::fundSummaryReport(context.database(),
                                                          reportHeading(context), report.month,
                                                          context.workingYear(), report.scope);
                    }),
        lifeInsurance(),
    };
}

} // namespace pension::cli
