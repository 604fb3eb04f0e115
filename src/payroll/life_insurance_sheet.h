#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"
#include "reports/xls_workbook.h"

namespace pension::payroll {

// Whose part of the life insurance the sheet lists: the retiree's (`bime_omr`) or the
// organisation's (`bime_omr_dastgah`).
enum class LifeInsuranceShare { Employee, Employer };

// The life insurer's sheet of a month: "Sheet 1", the bold captions "نام", "نام خانوادگی" and
// "کد ملی", then each retiree row of the month (in list order) whose share is above 0, the
// national code as text so its leading zeros stay; right to left, columns sized to their texts,
// the footer "Page &P of &N"; past a sheet's rows continued on "Sheet 2" and on, each with the
// captions. `rows` receives the number of payees listed.
reports::XlsWorkbook lifeInsuranceWorkbook(data::Database &database, const SalaryMonth &month,
                                           LifeInsuranceShare share, int &rows);

// Writes the sheet to `path` (whole, or not at all) and returns the number of payees listed and
// of sheets. A month whose list has no row is refused, writing nothing.
reports::XlsWritten writeLifeInsuranceSheet(data::Database &database, const SalaryMonth &month,
                                            LifeInsuranceShare share, const QString &path);

} // namespace pension::payroll
