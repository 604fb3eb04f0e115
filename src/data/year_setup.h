#pragma once

#include "data/database.h"

#include <QString>

namespace pension::data {

// Brings the database to this program's version (creating every plain table of a new one) and
// creates the yearly tables of `year`, `sal_load` holding the year and the organisation record of
// the year; what already exists is left as it is, so running it again changes nothing. Refuses a
// database newer than the program.
void initialiseDatabase(Database &database, const QString &year);

// Creates the yearly tables of `year` with its organisation record. With `fromYear`, copies the
// organisation record, fixed data, both registers, dependants and heirs of that year instead.
// Refused when the year already has an organisation record.
void createYear(Database &database, const QString &year, const QString &fromYear = {});

} // namespace pension::data
