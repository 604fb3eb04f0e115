#pragma once

#include "data/schema.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace pension::import {

// A source value as the column keeps it, or why it cannot be kept. Numbers must be whole (a
// decimal point followed by zeros only, as SQL Server writes dec(18,0)) and fit the column's
// type; texts fit their width and hold no NUL; dates read yyyy/mm/dd naming a day of the Solar
// Hijri calendar, or are empty; months are "1" to "12" and years four digits from 1300 to 1499,
// or empty; pictures are bytes, or the 0x-prefixed hexadecimal of a CSV export. Status and yes/no
// words are kept trimmed and national codes in ASCII digits without blanks; nothing else is cut
// or guessed.
struct ColumnValue {
    QVariant value;
    QString problem; // empty when the value is kept
};
ColumnValue columnValue(const QVariant &raw, const data::Column &column);

} // namespace pension::import
