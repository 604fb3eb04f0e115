/*
 * Picks the old database's reader by the source text's prefix, passing the rest on: a connection
 * string after "odbc:", a folder after "csv:"; anything else is refused with Error.
 */
#include "import/import_source.h"

#include "data/error.h"
#include "import/csv_folder.h"
#include "import/odbc_server.h"

namespace pension::import {

std::unique_ptr<ImportSource> openSource(const QString &source, const QString &odbcPassword)
{
    if (source.startsWith(QStringLiteral("odbc:")))
        return std::make_unique<OdbcServer>(source.mid(5), odbcPassword);
    if (source.startsWith(QStringLiteral("csv:")))
        return std::make_unique<CsvFolder>(source.mid(4));
    throw Error(QStringLiteral("منبع باید odbc:رشته-اتصال یا csv:پوشه باشد: ") + source);
}

} // namespace pension::import
