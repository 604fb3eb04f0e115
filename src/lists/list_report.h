#pragma once

#include "data/record_set.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

#include <QList>
#include <QString>

namespace pension::lists {

// A printed column of a reference list: its heading, the table column it shows and its share of
// the width.
struct ListReportColumn {
    QString heading;
    QString column;
    double width = 1;
    Qt::Alignment alignment = Qt::AlignRight;
};

// The report of a reference list on A4 portrait with 10 mm margins: the organisation's title
// band, the title and page number on every page, one line per row of `rows` in their current
// order and filter, and the organisation's date at the end.
reports::ReportDocument listReport(const reports::OrganisationHeading &heading,
                                   const QString &title, const QList<ListReportColumn> &columns,
                                   const data::RecordSet &rows);

} // namespace pension::lists
