#pragma once

#include "data/database.h"
#include "reports/report_document.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace pension::reports {

// What every report takes from the organisation record of the working year (masolin_<year>):
// the two name lines and the logo for the title band and the date for the summary.
struct OrganisationHeading {
    QStringList names;
    QImage logo; // null when the record holds no picture or one that cannot be read
    QString date;

    // Reads the first row of masolin_<year>; throws Error when the table is missing.
    static OrganisationHeading read(data::Database &database, const QString &year);

    // Puts the names and logo into the title band and the date into the summary.
    void applyTo(ReportDocument &document) const;
};

// Said beside a report whose organisation record names no organisation: where the name is set.
QString unnamedOrganisationNote();

} // namespace pension::reports
