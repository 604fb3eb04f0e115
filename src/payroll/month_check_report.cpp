/*
 * Lays a MonthCheck out as a report document whose subtitles give the allowed change percent and,
 * when the comparisons were skipped, the note saying so. It holds a summary table with one row per
 * kind and, only when there are findings, a second table listing them with the kind's title as the
 * group of each row.
 */
#include "payroll/month_check_report.h"

#include "payroll/salary_reports.h"

namespace pension::payroll {

using namespace salary_report_parts;

namespace {

// One row per kind in findingKinds() order; a kind not made gets its title followed by the
// not-compared text and a null count.
reports::ReportTable summaryTable(const MonthCheck &check)
{
    reports::ReportTable table;
    table.columns << textColumn(QStringLiteral("نوع مورد"), 4)
                  << amountColumn(QStringLiteral("تعداد"));
    // A comparison not made shows no count, so it is not read as a clean one.
    for (const FindingKind kind : findingKinds())
        table.rows << reports::ReportRow{
            {check.made(kind) ? findingTitle(kind)
                              : findingTitle(kind) + QStringLiteral(": ") + check.countText(kind),
             check.made(kind) ? QVariant(check.count(kind)) : QVariant()},
            {}};
    table.totalLabel = QStringLiteral("جمع : ");
    return table;
}

reports::ReportTable findingsTable(const MonthCheck &check)
{
    reports::ReportTable table;
    table.columns << rowNumberColumn() << textColumn(QStringLiteral("شماره دفتر کل"))
                  << textColumn(QStringLiteral("نام و نام خانوداگی"), 2.2)
                  << textColumn(QStringLiteral("شرح"), 4);
    // Rows are grouped by their second member, the kind's title, which the header shows through
    // %1.
    table.grouping = reports::ReportGrouping{.headerText = QStringLiteral("%1"), .footerLabel = {}};
    for (const MonthFinding &finding : check.findings)
        table.rows << reports::ReportRow{{QVariant(), finding.ledger, finding.name, finding.values},
                                         findingTitle(finding.kind)};
    return table;
}

} // namespace

reports::ReportDocument monthCheckReport(const reports::OrganisationHeading &heading,
                                         const MonthCheck &check)
{
    reports::ReportDocument report =
        document(heading, reports::PageSetup::a4Portrait().withMargins(10),
                 QStringLiteral("بررسی لیست حقوق پیش از تائید نهایی - ") + monthWords(check.month));
    report.subtitles << QStringLiteral("درصد مجاز تغییر خالص پرداختی: ") +
                            QString::number(check.changePercent);
    // The note is empty when the comparisons were made, so no subtitle is added then.
    if (const QString note = check.comparisonNote(); !note.isEmpty())
        report.subtitles << note;
    report.showPageCount = true;
    report.sections << summaryTable(check);
    // A check with no findings prints the summary alone.
    if (!check.findings.isEmpty())
        report.sections << findingsTable(check);
    return report;
}

} // namespace pension::payroll
