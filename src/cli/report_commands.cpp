#include "cli/report_commands.h"

#include "data/error.h"
#include "lists/bank_list.h"
#include "lists/city_list.h"
#include "lists/fund_type_list.h"
#include "reports/organisation_heading.h"
#include "reports/report_renderer.h"

#include <QGuiApplication>
#include <QStringList>
#include <functional>

namespace pension::cli {

namespace {

// Builds a report from the working year's data; `filter` is record-filter text narrowing its rows.
using ReportBuilder = std::function<reports::ReportDocument(Context &, const QString &filter)>;

struct NamedReport {
    QString name;
    ReportBuilder build;
};

reports::OrganisationHeading heading(Context &context)
{
    return reports::OrganisationHeading::read(context.database(), context.workingYear());
}

// A list report over the list's rows as its screen first shows them, narrowed by the filter.
template <typename List>
reports::ReportDocument listReport(List &list, Context &context, const QString &filter)
{
    list.rows().setFilter(filter);
    return List::report(heading(context), list.rows());
}

QList<NamedReport> namedReports()
{
    return {
        {QStringLiteral("cities"),
         [](Context &context, const QString &filter) {
             lists::CityList list(context.database(), context.workingYear());
             return listReport(list, context, filter);
         }},
        {QStringLiteral("banks"),
         [](Context &context, const QString &filter) {
             lists::BankList list(context.database());
             return listReport(list, context, filter);
         }},
        {QStringLiteral("fund-types"),
         [](Context &context, const QString &filter) {
             lists::FundTypeList list(context.database());
             return listReport(list, context, filter);
         }},
    };
}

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
    const QString filter = context.args().option(QStringLiteral("--filter")).value_or(QString());
    const QString pdf = context.args().requiredOption(QStringLiteral("--pdf"));
    const NamedReport report =
        findReport(context.args().requiredPositional(QStringLiteral("NAME")));
    context.args().finish();
    // Fonts and text layout need the GUI library's application object, even off screen.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw Error(QStringLiteral("چاپ گزارش بدون برنامه گرافیکی ممکن نیست"));
    const reports::ReportDocument document = report.build(context, filter);
    const int pages = reports::ReportRenderer(document).writePdf(pdf);
    context.out() << report.name << ": " << pages << " pages written to " << pdf << '\n';
}

} // namespace

QList<Command> reportCommands()
{
    return {{QStringLiteral("report"),
             QStringLiteral("cities|banks|fund-types [--filter TEXT] --pdf OUT"), printReport,
             QStringLiteral("Write a list report as a PDF file.")}};
}

} // namespace pension::cli
