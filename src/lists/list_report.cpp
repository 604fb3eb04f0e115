/*
 * Builds the printed document of a reference list: first the page, the title and the organisation
 * heading, then one table. The table's columns follow the given ListReportColumns, and its rows
 * copy the record set's values one by one in their current order.
 */
#include "lists/list_report.h"

namespace pension::lists {

reports::ReportDocument listReport(const reports::OrganisationHeading &heading,
                                   const QString &title, const QList<ListReportColumn> &columns,
                                   const data::RecordSet &rows)
{
    reports::ReportDocument document;
    document.page = reports::PageSetup::a4Portrait().withMargins(10);
    document.title = title;
    heading.applyTo(document);

    reports::ReportTable table;
    QList<qsizetype> sources;
    for (const ListReportColumn &column : columns) {
        table.columns << reports::ReportColumn{column.heading, column.width,
                                               reports::CellFormat::Text, column.alignment, false};
        // Each column's position is looked up once by name, so the row loop below reads every cell
        // by index.
        sources << rows.table().indexOf(column.column);
    }
    table.rows.reserve(rows.count());
    for (int r = 0; r < rows.count(); ++r) {
        reports::ReportRow row;
        for (qsizetype source : sources)
            row.cells << rows.value(r, int(source));
        table.rows << row;
    }
    document.sections << table;
    return document;
}

} // namespace pension::lists
