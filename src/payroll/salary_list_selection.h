#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace pension::payroll {

// The rows of a month's salary list the list screen shows, in the order it shows them; the
// reports and files started from the screen work on these, the command line on the whole month.
struct SalaryListSelection {
    SalaryMonth month;
    // The shown rows' ids in their order (a search's result, a sort by a column title); nullopt:
    // the whole month in list order (retirees, then heirs, each in the order they were made).
    std::optional<QList<qint64>> shownRows;
    std::optional<qint64> currentRow; // id of the row the cursor is on

    static SalaryListSelection wholeMonth(const SalaryMonth &month) { return {month, {}, {}}; }
};

// The list order of a month's rows, as an ORDER BY clause.
QString salaryListOrder(const data::Database &database);

// The selected rows, each as the values of `columns` (names of hoghogh_mahane's columns) in that
// order, the rows in the selection's order. One statement, read once.
QList<QVariantList> selectedSalaryRows(data::Database &database,
                                       const SalaryListSelection &selection,
                                       const QStringList &columns);

} // namespace pension::payroll
