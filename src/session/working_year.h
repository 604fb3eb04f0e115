#pragma once

#include "data/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace pension::app {

// The organisation record of a year: the first row of masolin_<year>.
struct OrganisationRecord {
    QString table;        // masolin_<year>
    QString workingYear;  // its `sal`
    QString workingDate;  // its `date`
    QString keyboardFlag; // its `system`; "xp" asks for the Persian keyboard layout
};

// The years whose organisation record exists (masolin_<four digits>), in order; years created at
// another workstation included.
QStringList organisationYears(data::Database &database);

// The year named by sal_load, whose organisation record is opened at start.
QString loadedYear(data::Database &database);

// Reads the organisation record of `year`; throws Error naming masolin_<year> when it is missing.
OrganisationRecord readOrganisationRecord(data::Database &database, const QString &year);

// Start-up: opens the organisation record of the year in sal_load and stamps today's working date
// into it (an empty table gets a row holding only the date).
OrganisationRecord openAtStartUp(data::Database &database, const QDate &today);

// Stamps today's working date into the organisation record of `year` as the start does; the
// command line does so before it prints on a database that has none.
OrganisationRecord stampWorkingDate(data::Database &database, const QString &year,
                                    const QDate &today);

// The yearly tables `year` lacks; empty once the year is fully set up.
QStringList missingYearTables(data::Database &database, const QString &year);

// Throws Error for a malformed year and for a year without all its tables, naming those missing.
void requireCompleteYear(data::Database &database, const QString &year);

// Switches to `year`: stores `keptWorkingDate` (the date computed at start-up) into that year's
// organisation record and returns it. sal_load is not changed. A year without all its tables
// throws, naming those missing, and leaves the caller's working year as it was.
OrganisationRecord switchWorkingYear(data::Database &database, const QString &year,
                                     const QString &keptWorkingDate);

} // namespace pension::app
