#pragma once

#include "payroll/fixed_data_updates.h"
#include "payroll/month_plans.h"
#include "payroll/salary_amounts.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

#include <optional>

namespace pension::payroll {

// The loans and share plans a month's pay slips list, read once for all of them.
struct SlipPlans {
    MonthPlans loans;
    MonthPlans shares;

    // Every person's, or only those of `ledger`.
    static SlipPlans read(data::Database &database, const SalaryMonth &month,
                          std::optional<qint64> ledger = std::nullopt);
};

// The sheet a slip is laid out for: an A4 portrait page, or half of one (all the month's slips
// print two to a sheet).
enum class SlipSize { A4, HalfA4 };

// The pay slip of one list row: its amounts, then the loans and share plans of the payee (an
// heir's under its own national code) that the month took an instalment for. An heir's slip lists
// that heir's plans only, not those of the case's other heirs: the slip accounts for what was
// deducted from its own payee's share, and each heir receives a slip of their own.
reports::ReportDocument paySlip(const reports::OrganisationHeading &heading,
                                const SalaryMonth &month, const SalaryRow &row,
                                const SlipPlans &plans, SlipSize size = SlipSize::A4);

// The row of the month's list of the retiree of `ledger`, or of the heir numbered `heir` in that
// case (cod_varase); throws Error when the list has none, naming the case's heirs (number, name
// and national code) when it asked for the retiree of a survivors' case.
SalaryRow payeeRow(data::Database &database, const SalaryMonth &month, qint64 ledger,
                   std::optional<qint64> heir = std::nullopt);

// Writes the slip of every row, in their order, two to an A4 sheet, into one PDF at `path`,
// calling `progress` before each. Returns the number of sheets; refuses rows that are none.
int writePaySlips(data::Database &database, const reports::OrganisationHeading &heading,
                  const SalaryMonth &month, const QList<SalaryRow> &rows, const QString &path,
                  const Progress &progress = {});

} // namespace pension::payroll
