#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace pension::reports {

// A column of a table written to a spreadsheet: its heading, and whether its cells are amounts.
struct XlsxColumn {
    QString title;
    bool amount = false;
};

// Writes a table as the one right-to-left sheet of an .xlsx file: a bold heading row, then `rows`
// (values in the columns' order). Amounts are numbers shown with thousands separators, so the
// sheet sums them; an empty one stays an empty cell. Other values are text. The file appears
// only when complete; a failure throws Error and leaves the old file, or none.
void writeXlsxTable(const QString &path, const QString &sheetName, const QList<XlsxColumn> &columns,
                    const QList<QVariantList> &rows);

} // namespace pension::reports
