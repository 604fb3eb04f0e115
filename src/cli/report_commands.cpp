/*
 * Gathers every named report from the subsystems into one table and exposes it as the single
 * `report` command. printReport reads `--pdf` and the report name, makes sure a GUI application
 * exists and the organisation record has a working date, then either lets the report write its own
 * PDF or renders the document its build returns. The table is rebuilt from the subsystem lists on
 * each lookup and each time the usage text is built.
 */
#include "cli/report_commands.h"

#include "cli/document_commands.h"
#include "cli/insurance_commands.h"
#include "cli/plan_commands.h"
#include "cli/people_commands.h"
#include "cli/salary_report_commands.h"
#include "data/error.h"
#include "lists/bank_list.h"
#include "lists/city_list.h"
#include "lists/fund_type_list.h"
#include "reports/organisation_heading.h"
#include "reports/report_renderer.h"
#include "session/working_year.h"

#include <QDate>
#include <QGuiApplication>
#include <QStringList>
#include <functional>

namespace pension::cli {

namespace {

// A list report over the list's rows as its screen first shows them, narrowed by the filter.
template <typename List>
reports::ReportDocument listReport(List &list, Context &context, const QString &filter)
{
    // The filter is set on the list's own row set before the report reads those same rows, so the
    // report prints only the matching rows.
    list.rows().setFilter(filter);
    return List::report(reportHeading(context), list.rows());
}

QList<NamedReport> listReports()
{
    const QString filter = QStringLiteral("[--filter TEXT]");
    return {
        {QStringLiteral("cities"), filter,
         [](Context &context) {
             const QString text = filterOption(context);
             lists::CityList list(context.database(), context.workingYear());
             return listReport(list, context, text);
         }},
        {QStringLiteral("banks"), filter,
         [](Context &context) {
             const QString text = filterOption(context);
             lists::BankList list(context.database());
             return listReport(list, context, text);
         }},
        {QStringLiteral("fund-types"), filter,
         [](Context &context) {
             const QString text = filterOption(context);
             lists::FundTypeList list(context.database());
             return listReport(list, context, text);
         }},
    };
}

// Every report, one list per subsystem.
QList<NamedReport> namedReports()
{
    // This order is the order the names appear in the usage text and in the list of known names on
    // an unknown-name error.
    return listReports() + personnelReports() + planReports() + documentReports() +
           salaryReports() + insuranceReports();
}

// Linear search where the first of any duplicate names wins; on a miss the error lists every name,
// e.g. `report foo` gives "unknown report foo; one of: cities, banks, ...".
NamedReport findReport(const QString &name)
{
    QStringList names;
    for (const NamedReport &report : namedReports()) {
        if (report.name == name)
            return report;
        names << report.name;
    }
    throw UsageError(QStringLiteral("unknown report ") + name + QStringLiteral("; one of: ") +
                     names.join(QStringLiteral(", ")));
}

void printReport(Context &context)
{
    // `--pdf` and NAME are read here, before the report's build step reads its own options and
    // finishes them.
    const QString pdf = context.args().requiredOption(QStringLiteral("--pdf"));
    const NamedReport report =
        findReport(context.args().requiredPositional(QStringLiteral("NAME")));
    // Fonts and text layout need the GUI library's application object, even off screen.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw Error(QStringLiteral("چاپ گزارش بدون برنامه گرافیکی ممکن نیست"));
    // A database the program has never opened has no working date yet: stamped as its start
    // would, so that the pages carry a date. One already there is the office's and is kept.
    if (app::readOrganisationRecord(context.database(), context.workingYear())
            .workingDate.trimmed()
            .isEmpty())
        app::stampWorkingDate(context.database(), context.workingYear(), QDate::currentDate());
    // A heading without names only adds a note on the error stream; the report is still printed.
    if (reportHeading(context).names.isEmpty())
        context.err() << reports::unnamedOrganisationNote() << '\n';
    // `write` takes precedence whenever it is set; both paths yield the page count printed on the
    // next line.
    const int pages = report.write ? report.write(context, pdf)
                                   : reports::ReportRenderer(report.build(context)).writePdf(pdf);
    context.out() << report.name << ": " << pages << " pages written to " << pdf << '\n';
}

QString reportUsage()
{
    QStringList forms;
    for (const NamedReport &report : namedReports())
        forms << (report.usage.isEmpty() ? report.name : report.name + u' ' + report.usage);
    return QStringLiteral("NAME [options] --pdf OUT; NAME [options] is one of: ") +
           forms.join(QStringLiteral(" | "));
}

} // namespace

reports::OrganisationHeading reportHeading(Context &context)
{
    return reports::OrganisationHeading::read(context.database(), context.workingYear());
}

QString filterOption(Context &context)
{
    // An absent `--filter` yields an empty QString.
    const QString filter = context.args().option(QStringLiteral("--filter")).value_or(QString());
    context.args().finish();
    return filter;
}

QList<Command> reportCommands()
{
    return {{QStringLiteral("report"), reportUsage(), printReport,
             QStringLiteral("Write a report as a PDF file.")}};
}

} // namespace pension::cli
