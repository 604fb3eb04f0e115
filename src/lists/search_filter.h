#pragma once

#include <QList>
#include <QString>

namespace pension::lists {

// One box of a search panel or picker: the typed text and how it narrows its column.
struct SearchTerm {
    enum class Kind { Equals, Contains };
    QString column;
    QString text; // blank: the term does not narrow
    Kind kind = Kind::Contains;
};

// The record-filter text for the boxes that are filled, joined by "and"; the typed text is always
// quoted as a literal (inner quotes doubled), so no input can change the filter's structure.
// Blank boxes give an empty filter: every row.
QString searchFilter(const QList<SearchTerm> &terms);

} // namespace pension::lists
