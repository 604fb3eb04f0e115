/*
 * Registers the `personnel` report, whose build step picks a register table by the `--movazafin`
 * flag, opens the working year's copy of it, narrows it by the filter and passes the rows to the
 * personnel report.
 */
#include "cli/people_commands.h"

#include "data/record_set.h"
#include "data/schema.h"
#include "people/personnel_report.h"

namespace pension::cli {

QList<NamedReport> personnelReports()
{
    return {{QStringLiteral("personnel"), QStringLiteral("[--movazafin] [--filter TEXT]"),
             [](Context &context) {
                 const QString base = context.args().flag(QStringLiteral("--movazafin"))
                                          ? QStringLiteral("moshakhasat_movazafin")
                                          : QStringLiteral("moshakhasat_ashkhas");
                 // Reads `--filter` and finishes the options, so the flag above has to be read
                 // before this call.
                 const QString filter = filterOption(context);
                 data::RecordSet rows(context.database(),
                                      data::yearlyTableName(base, context.workingYear()));
                 rows.open();
                 rows.setFilter(filter);
                 return people::personnelReport(reportHeading(context), rows);
             }}};
}

} // namespace pension::cli
