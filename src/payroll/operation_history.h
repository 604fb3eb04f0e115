#pragma once

#include "data/database.h"
#include "payroll/salary_list_builder.h"
#include "payroll/salary_month.h"

#include <optional>

namespace pension::payroll {

// The one history row of each run over many rows, written inside the run's transaction; the rows
// the run wrote get none of their own.
void recordSalaryListCreation(data::Database &database, const SalaryMonth &month,
                              std::optional<qint64> ledger, const SalaryListSummary &summary);
// A run over a month's whole list (approval, national codes) that changed `rows` rows.
void recordSalaryListRun(data::Database &database, const QString &action, const SalaryMonth &month,
                         int rows, const MonthlyList &list = salaryList());
// A bulk update of the year's fixed data over `records` register records.
void recordFixedDataUpdate(data::Database &database, const QString &action, const QString &year,
                           int records);

} // namespace pension::payroll
