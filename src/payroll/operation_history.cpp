/*
 * Writes one operation-history row for a bulk payroll run through data::recordOperation. Each row
 * carries an action label, the table the run touched, the month and year, an optional ledger and a
 * set of labelled counts. The three functions differ only in which of these they fill in and which
 * counts they report.
 */
#include "payroll/operation_history.h"

#include "data/history.h"
#include "data/schema.h"

namespace pension::payroll {

// The action label and the salary list's table are fixed here. The ledger is passed on as given,
// so a run over the whole month leaves it empty. The five counts come straight from the summary:
// replaced rows, retiree rows, heir rows, loan instalments and share instalments.
void recordSalaryListCreation(data::Database &database, const SalaryMonth &month,
                              std::optional<qint64> ledger, const SalaryListSummary &summary)
{
    data::recordOperation(database,
                          {.action = QStringLiteral("ایجاد لیست حقوق"),
                           .table = salaryList().table,
                           .month = month.month,
                           .year = month.year,
                           .ledger = ledger,
                           .counts = {{QStringLiteral("ردیف حذف شده"), summary.replacedRows},
                                      {QStringLiteral("ردیف بازنشسته"), summary.retireeRows},
                                      {QStringLiteral("ردیف ورثه"), summary.heirRows},
                                      {QStringLiteral("قسط وام"), summary.loanInstalments},
                                      {QStringLiteral("قسط سهام"), summary.shareInstalments}}});
}

void recordSalaryListRun(data::Database &database, const QString &action, const SalaryMonth &month,
                         int rows, const MonthlyList &list)
{
    // A whole-month run has no single ledger, so it is always recorded without one, with a single
    // count of the rows it changed.
    data::recordOperation(database, {.action = action,
                                     .table = list.table,
                                     .month = month.month,
                                     .year = month.year,
                                     .ledger = std::nullopt,
                                     .counts = {{QStringLiteral("ردیف"), rows}}});
}

void recordFixedDataUpdate(data::Database &database, const QString &action, const QString &year,
                           int records)
{
    // Fixed data belongs to a year, not a month, so the month is left empty and the table is the
    // year's Data_sabet table.
    data::recordOperation(database,
                          {.action = action,
                           .table = data::yearlyTableName(QStringLiteral("Data_sabet"), year),
                           .month = {},
                           .year = year,
                           .ledger = std::nullopt,
                           .counts = {{QStringLiteral("رکورد"), records}}});
}

} // namespace pension::payroll
