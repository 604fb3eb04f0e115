/*
 * Reads the rows of a month's salary list that a screen selection covers. It issues one SELECT
 * over hoghogh_mahane in list order and fetches the ID ahead of the requested columns. When the
 * selection names shown rows, the result is then reordered to follow those ids. Column names are
 * checked against the schema and quoted before they enter the SQL text.
 */
#include "payroll/salary_list_selection.h"

#include "data/error.h"
#include "data/row_reader.h"
#include "data/schema.h"

#include <QHash>

namespace pension::payroll {
namespace {

// Throws for any name the schema does not list as a hoghogh_mahane column, so caller-given names
// reach the SQL only after this check. It returns the names quoted and joined with ", ", e.g.
// {name, family} gives the two quoted names separated by a comma.
QString quotedColumns(const data::Database &database, const QStringList &columns)
{
    const data::TableDef &table =
        data::Schema::instance().plainTable(QStringLiteral("hoghogh_mahane"));
    QStringList quoted;
    for (const QString &column : columns) {
        if (!table.column(column))
            throw Error(QStringLiteral("ستون ") + column +
                              QStringLiteral(" در لیست حقوق وجود ندارد"));
        quoted << database.quote(column);
    }
    return quoted.join(QStringLiteral(", "));
}

} // namespace

QString salaryListOrder(const data::Database &database)
{
    // Orders by noe_list first, then by the quoted ID, so rows with equal noe_list keep the order
    // of their ids.
    return QStringLiteral("noe_list, ") + database.quote(QStringLiteral("ID"));
}

QList<QVariantList> selectedSalaryRows(data::Database &database,
                                       const SalaryListSelection &selection,
                                       const QStringList &columns)
{
    const int width = int(columns.size()) + 1; // the ID first
    std::vector<QVariant> cells;
    // readRows fills `cells` flat, `width` values per row, and returns the row count, so row r
    // starts at cell r * width; e.g. three requested columns give width 4, and row 2 starts at
    // cell 8.
    const int count = data::readRows(
        database,
        QStringLiteral("SELECT ") + database.quote(QStringLiteral("ID")) + QStringLiteral(", ") +
            quotedColumns(database, columns) + QStringLiteral(" FROM hoghogh_mahane WHERE ") +
            SalaryMonth::condition() + QStringLiteral(" ORDER BY ") + salaryListOrder(database),
        selection.month.values(), width, cells);
    QList<QVariantList> rows;
    rows.reserve(count);
    QHash<qint64, qsizetype> rowOfId;
    for (int row = 0; row < count; ++row) {
        const auto first = cells.begin() + qsizetype(row) * width;
        // The id-to-position map is built only when shown rows have to be looked up by id.
        if (selection.shownRows)
            rowOfId.insert(first->toLongLong(), rows.size());
        // Moves the cells after the ID into the row, so the returned rows hold only the requested
        // columns, in the requested order.
        rows << QVariantList(std::make_move_iterator(first + 1),
                             std::make_move_iterator(first + width));
    }
    if (!selection.shownRows)
        return rows;
    QList<QVariantList> shown;
    shown.reserve(selection.shownRows->size());
    // The output follows shownRows' order; an id with no row in the month is skipped without
    // error, and a repeated id yields that row again.
    for (qint64 id : *selection.shownRows) {
        const auto found = rowOfId.constFind(id);
        if (found != rowOfId.constEnd())
            shown << rows.at(*found);
    }
    return shown;
}

} // namespace pension::payroll
