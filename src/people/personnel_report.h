#pragma once

#include "data/record_set.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

namespace pension::people {

// The personnel report of either register: A4 landscape, 10 mm margins, the organisation's title
// band, "مشخصات پرسنل" and the page number on every page, one line per row of `rows` in their
// current order and filter, and the organisation's date at the end.
reports::ReportDocument personnelReport(const reports::OrganisationHeading &heading,
                                        const data::RecordSet &rows);

} // namespace pension::people
