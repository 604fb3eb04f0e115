#pragma once

#include "insurance/insurance_list.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

namespace pension::insurance {

// "لیست بیمه - ماه ( m ) سال  ( y ) - <kind>": A4 landscape, margins 5 mm at the sides and 10 mm
// above and below, the organisation's title band, a numbered line per row of `rows` (the
// values of insuranceColumns()), "جمع :" with the sums of the pension and the premium, and the
// organisation's date.
reports::ReportDocument insuranceReport(const reports::OrganisationHeading &heading,
                                        const payroll::SalaryMonth &month, PayeeKind kind,
                                        const QList<QVariantList> &rows);

} // namespace pension::insurance
