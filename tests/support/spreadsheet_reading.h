#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace pension::data {
class Database;
}

namespace pension::testing {

// A .xls file as Debian's python3-xlrd reads it: {"sheets": [{"name", "rows": [[cell…]…],
// "widths": {"column": characters}}]}, each cell {"type": "text"|"number"|"empty", "value",
// "bold", "format"}. Throws std::runtime_error with xlrd's message when it cannot read the file.
QJsonObject readXls(const QString &path);

// A .xlsx file's first sheet as Python's standard library reads it: {"name", "rightToLeft",
// "rows": [[cell…]…]}, each cell {"type": "text"|"number"|"empty", "value"}; a row holds cells up
// to its last written one. Throws std::runtime_error when it cannot read the file.
QJsonObject readXlsx(const QString &path);

// A table that a .xls file continues over its sheets, as read by readXls: the rows after each
// sheet's first `headingRows`, sheet after sheet. `headings` receives each sheet's heading rows
// as text, one line per sheet, so that a caller sees every sheet repeat them.
QList<QJsonArray> continuedTable(const QJsonObject &book, int headingRows, QStringList &headings);

// Adds `count` rows to `table` in one statement: each with `values` and its number, from 1, as
// text in `numbered` (a national code column, say), so that a sheet's lines can be told apart.
void insertNumberedRows(data::Database &database, const QString &table, int count,
                        const QString &numbered, const QVariantMap &values);

} // namespace pension::testing
