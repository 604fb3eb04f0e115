#pragma once

#include <QString>

namespace pension::data {

// The Persian captions of the schema's tables and columns, for a screen that shows the
// database's own names (the history). A column name means the same in every table, so one
// caption serves it everywhere, unless a table gives it another meaning.

// A table's caption, a yearly table's followed by its year; the name itself when it has none.
QString tableCaption(const QString &actualName);
// A column's caption in `table` (an actual table name); the name itself when it has none.
QString columnCaption(const QString &table, const QString &column);

} // namespace pension::data
