#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

namespace pension::documents {

// The deductions statement keeps one set of `kosorat` rows per month and year; the month is
// named and checked like a salary month ("1" … "12", a four-digit year).
using DeductionsMonth = payroll::SalaryMonth;

// The month after `month`: month 12 is followed by month 1 of the next year. `kosorat` is not a
// yearly table, so a new year needs nothing created.
DeductionsMonth followingMonth(const DeductionsMonth &month);

int deductionRowCount(data::Database &database, const DeductionsMonth &month);

// Refuses, naming the month, a month without deductions: carrying it over would only empty the
// following month, and its statement would print nothing.
void requireDeductionRows(data::Database &database, const DeductionsMonth &month);

struct CarryOverSummary {
    DeductionsMonth target;
    int replacedRows = 0;
    int copiedRows = 0;
};

// Copies the month's rows into the following month, in their order, in one transaction. Refused
// when the month has no row, when the following month's salary list is approved, and when the
// following month has rows unless `replace`, which deletes them first; a failure leaves the
// following month as it was.
CarryOverSummary carryOverDeductions(data::Database &database, const DeductionsMonth &month,
                                     bool replace);

} // namespace pension::documents
