#pragma once

#include "payroll/fixed_data_updates.h"
#include "payroll/salary_reports.h"

namespace pension::payroll {

// The fund report of one fund type (`fund`, its title) over the rows of the scope: a person is
// printed when the month took an instalment of the fund from them or they hold shares of it.
// Every loan of the fund with an instalment in the month is added up; the loans and shares are
// the row's payee's as the salary run charges them (`MonthPlans::heldBy`): a retiree's by
// ledger number whatever code they carry, an heir's under the heir's national code. `progress` is
// called after each row. Figures are computed in memory; nothing is written.
reports::ReportDocument fundReport(data::Database &database,
                                   const reports::OrganisationHeading &heading,
                                   const SalaryMonth &month, const QList<SalaryRow> &rows,
                                   const QString &fund, const SalaryReportScope &scope,
                                   const Progress &progress = {});

// The fund summary: for every fund type of list_vam in table order, the amounts and balances of
// its open loans, for the scope's city only those of a person serving there (the registers of
// `year`). The type only names the report.
reports::ReportDocument fundSummaryReport(data::Database &database,
                                          const reports::OrganisationHeading &heading,
                                          const SalaryMonth &month, const QString &year,
                                          const SalaryReportScope &scope);

} // namespace pension::payroll
