#pragma once

#include "cli/command.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

#include <functional>

namespace pension::cli {

// A report the `report` command prints. `build` reads the report's own options from
// `context.args()`, calls `finish()` on them before reading any data, and returns the document.
struct NamedReport {
    QString name;
    QString usage; // the options after the name, for the manual: "[--filter TEXT]"
    std::function<reports::ReportDocument(Context &context)> build;
    // Instead of `build`, for a report too large to hold at once: writes the PDF at `pdf` itself
    // and returns the page count.
    std::function<int(Context &context, const QString &pdf)> write = {};
};

// The organisation's heading for the working year, as every report prints it.
reports::OrganisationHeading reportHeading(Context &context);

// `--filter TEXT` (record-filter text), the only option of the list reports; finishes the options.
QString filterOption(Context &context);

// `report NAME [options] --pdf OUT`: prints a named report to a PDF file.
QList<Command> reportCommands();

} // namespace pension::cli
