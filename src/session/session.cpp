/*
 * Yearly table names follow the working year of the current organisation record.
 */
#include "session/session.h"

#include "data/schema.h"

namespace pension::app {

QString Session::yearlyTable(const QString &base) const
{
    return data::yearlyTableName(base, m_organisation.workingYear);
}

} // namespace pension::app
