#pragma once

#include "data/record_set.h"
#include "payroll/plan_person.h"
#include "reports/report_document.h"

namespace pension::payroll {

// What the loan and share statements take from the organisation record of the person's year.
struct StatementHeading {
    QString title; // nam_dasgah2
    QString date;

    // Reads the first row of masolin_<year>; throws Error when the table is missing.
    static StatementHeading read(data::Database &database, const QString &year);
};

// The statement of a person's loans or share plans on A4 portrait with 10 mm margins: the
// organisation's name as the title, the person's two lines and the page number and count on every
// page, one line per plan of `plans` in its current order, the organisation's date at the end.
reports::ReportDocument planStatement(const StatementHeading &heading, const PlanPerson &person,
                                      const data::RecordSet &plans);

// The same over every plan of the person in `tables`, as the screen first lists them.
reports::ReportDocument planStatement(data::Database &database, const PlanTables &tables,
                                      const PlanPerson &person);

} // namespace pension::payroll
