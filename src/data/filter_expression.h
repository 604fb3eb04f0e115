#pragma once

#include "data/dialect.h"
#include "data/schema.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace pension::data {

struct FilterNode;
struct BoundNode;

// A condition for a WHERE clause: `?` placeholders and their values in order. An empty `sql`
// selects every row.
struct SqlFragment {
    QString sql;
    QVariantList values;
};

// Some columns of a set of rows with their texts folded once as `like` reads them, so that a
// filter typed key by key folds no row again: the folding, not the matching, was most of a
// keystroke over a large register.
class FoldedColumns {
public:
    // Folds `column` of each of `rows` rows (values row-major, `columnCount` per row), unless it
    // is held already.
    void fold(qsizetype column, const QVariant *values, int rows, int columnCount);
    // Forgets every column, as the rows changed.
    void clear() { m_columns.clear(); }
    bool holds(qsizetype column) const { return m_columns.contains(column); }
    // A held column's folded text of `row`; nullopt when the value is NULL.
    std::optional<QStringView> text(qsizetype column, int row) const;

private:
    struct Column {
        std::vector<char16_t> units;
        std::vector<qsizetype> starts; // one per row and one past the last
        std::vector<bool> nulls;
    };
    QHash<qsizetype, Column> m_columns;
};

// A filter tied to one table's columns.
//
// How values compare:
// - Text columns compare in comparisonForm (Arabic and Persian yeh/kaf alike, Persian and
//   Arabic-Indic digits read as Latin digits, spaces, joiners, tatweel and marks left out,
//   presentation forms read as letters). Any literal is text to them: a number is
//   compared as it is spelled, so `cod_meli = 0012345678` finds "0012345678" and not
//   "12345678". `=`, `<>` and ordering are exact and ordinal; `like` ignores letter case.
// - Number columns compare numerically. A quoted literal is read as a number ('12' is 12);
//   one that is not a whole number, or is too large, matches no row.
// - A NULL value matches only `= NULL`; every other comparison with it is false.
// - `like` treats `*` and `%` as any run of characters and every other character, `?` and `_`
//   included, as itself. On a number column it matches the number's decimal text.
class BoundFilter {
public:
    BoundFilter(); // matches every row

    bool matchesAll() const { return !m_root; }
    // `rowValues` holds one value per column, in the order of the columns given to bind().
    bool matches(const QVariant *rowValues) const;
    // The same for stored row `row`, reading `like` columns from `folded` where it holds them.
    bool matches(const QVariant *rowValues, int row, const FoldedColumns &folded) const;
    // The columns compared by `like`, which FoldedColumns can hold.
    QList<qsizetype> likeColumns() const;
    // Selects the same rows as matches(), except rows stored with marks, letters carrying a
    // hamza or presentation forms, which only matches() reads as their plain letters. A text
    // column is folded in SQL by nested REPLACE calls (portable to every server): spaces,
    // non-joiners and tatweel are removed, and Arabic yeh/kaf and Persian digits that fold into
    // a character of the literal are replaced. Ordering of texts follows the server's
    // collation, which agrees with the ordinal order here under SQLite and under PostgreSQL's
    // C collations; SQLite's LIKE ignores the case of ASCII letters only.
    SqlFragment toSql(const Dialect &dialect) const;

private:
    friend class FilterExpression;
    std::shared_ptr<const BoundNode> m_root;
};

// The record-filter language: comparisons `column op value` with op one of = <> < > <= >=
// like, joined by `and` (binding tighter) and `or`, grouped by parentheses. Values are 'text'
// (a quote inside doubled), whole numbers (Persian digits allowed) and NULL. Keywords and
// column names are read in any letter case.
class FilterExpression {
public:
    FilterExpression(); // matches every row

    // Blank text matches every row; malformed text throws Error quoting the offending part.
    static FilterExpression parse(const QString &text);

    // Resolves the column names against `columns` (letter case ignored); throws Error naming
    // a column the table does not have or one that holds pictures.
    BoundFilter bind(const QList<Column> &columns) const;

private:
    QString m_text;
    std::shared_ptr<const FilterNode> m_root;
};

// `filter` over the columns of the actual table `table` ("moshakhasat_ashkhas_1397") as a
// condition in parentheses: how a run selects register rows by their status texts, which then
// compare as everywhere else (blanks around them, either keyboard's letters).
SqlFragment filterCondition(const QString &filter, const QString &table, const Dialect &dialect);

} // namespace pension::data
