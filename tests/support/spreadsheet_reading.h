#pragma once

#include <QJsonObject>
#include <QString>

namespace pension::testing {

// A .xls file as Debian's python3-xlrd reads it: {"sheets": [{"name", "rows": [[cell…]…],
// "widths": {"column": characters}}]}, each cell {"type": "text"|"number"|"empty", "value",
// "bold", "format"}. Throws std::runtime_error with xlrd's message when it cannot read the file.
QJsonObject readXls(const QString &path);

// A .xlsx file's first sheet as Python's standard library reads it: {"name", "rightToLeft",
// "rows": [[cell…]…]}, each cell {"type": "text"|"number"|"empty", "value"}; a row holds cells up
// to its last written one. Throws std::runtime_error when it cannot read the file.
QJsonObject readXlsx(const QString &path);

} // namespace pension::testing
