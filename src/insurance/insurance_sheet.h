#pragma once

#include "data/database.h"
#include "insurance/insurance_list.h"
#include "reports/xls_workbook.h"

namespace pension::insurance {

// The insurer's sheet of a month's retirees or heirs: "Sheet 1", an empty first line, the bold
// captions of the eleven columns, then one line per row in list order, continued past a sheet's
// rows on "Sheet 2" and on, each with the empty line and the captions. Counts and amounts are
// numbers written as plain digits; the national code and the other texts stay text, so leading
// zeros are kept. Columns are sized to their contents.
reports::XlsWorkbook insuranceWorkbook(const QList<QVariantList> &rows);

// Writes the sheet of the month's rows of `kind` to exactly `path` (whole, or not at all);
// returns the number of rows and sheets written. A month whose insurance list has no row is
// refused, writing nothing.
reports::XlsWritten writeInsuranceSheet(data::Database &database, const payroll::SalaryMonth &month,
                        PayeeKind kind, const QString &path);

} // namespace pension::insurance
