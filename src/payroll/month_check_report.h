#pragma once

#include "payroll/month_check.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

namespace pension::payroll {

// The check of a month on A4 portrait: the count of each kind, then the findings grouped by kind.
reports::ReportDocument monthCheckReport(const reports::OrganisationHeading &heading,
                                         const MonthCheck &check);

} // namespace pension::payroll
