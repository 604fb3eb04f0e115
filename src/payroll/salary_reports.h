#pragma once

#include "data/database.h"
#include "payroll/life_insurance_sheet.h"
#include "payroll/salary_amounts.h"
#include "payroll/salary_list_selection.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

#include <QList>
#include <QString>

namespace pension::payroll {

// Whose rows a report prints: noe_list 1, noe_list 2, or both.
enum class PayeeType { Retirees, Movazafin, Both };

// The word printed under the title for the type.
QString typeWord(PayeeType type);

// What the city and fund panels narrow a report to.
struct SalaryReportScope {
    PayeeType type = PayeeType::Both;
    QString city; // onvan_shahr; empty: every city
};

// The selected rows of the month as the reports read them, in the selection's order.
QList<SalaryRow> readSalaryRows(data::Database &database, const SalaryListSelection &selection);

// The rows of the scope's type and city, in their order.
QList<SalaryRow> rowsInScope(const QList<SalaryRow> &rows, const SalaryReportScope &scope);

// Every report is built in memory from the rows it is given: printing writes nothing. `month`
// names the list in the titles.

enum class ListFields { All, Limited };
// The list by persons: all fields on a 437 × 210 mm sheet, the limited fields on A4 portrait.
reports::ReportDocument salaryListReport(const reports::OrganisationHeading &heading,
                                         const SalaryMonth &month, const QList<SalaryRow> &rows,
                                         ListFields fields);

// The summary statement: one line of sums for the retirees and one for the heirs, and the total.
reports::ReportDocument salarySummaryReport(const reports::OrganisationHeading &heading,
                                            const SalaryMonth &month, const QList<SalaryRow> &rows);

// The salary list of the scope's rows: grouped by city with the city's sums, or for the scope's
// one city alone.
reports::ReportDocument salaryByCityReport(const reports::OrganisationHeading &heading,
                                           const SalaryMonth &month, const QList<SalaryRow> &rows,
                                           const SalaryReportScope &scope);

// The deductions of the scope's rows: one line per city, or the persons of the one city.
reports::ReportDocument deductionsByCityReport(const reports::OrganisationHeading &heading,
                                               const SalaryMonth &month,
                                               const QList<SalaryRow> &rows,
                                               const SalaryReportScope &scope);

// The rows with a share above 0.
reports::ReportDocument lifeInsuranceReport(const reports::OrganisationHeading &heading,
                                            const SalaryMonth &month, const QList<SalaryRow> &rows,
                                            LifeInsuranceShare share);

// Pieces the pay slips and fund reports share.
namespace salary_report_parts {

// "ماه ( M ) سال  ( Y )", as the titles name the month.
QString monthWords(const SalaryMonth &month);
// A document on `page` with the organisation's title band and date.
reports::ReportDocument document(const reports::OrganisationHeading &heading,
                                 const reports::PageSetup &page, const QString &title);
reports::ReportColumn rowNumberColumn();
reports::ReportColumn textColumn(const QString &heading, double width = 1);
reports::ReportColumn amountColumn(const QString &heading, bool summed = true);

} // namespace salary_report_parts

} // namespace pension::payroll
