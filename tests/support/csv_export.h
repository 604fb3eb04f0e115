#pragma once

#include "data/database.h"

#include <QString>
#include <QStringList>

namespace pension::testing {

// Writes every table of `database` (the plain ones and those of `years`) to FOLDER/<table>.csv as
// SQL Server's export tools do: UTF-8 with a byte-order mark, a header of column names, CR LF,
// texts quoted, NULL as an empty field, pictures as 0x-prefixed hexadecimal.
void exportCsv(data::Database &database, const QString &folder, const QStringList &years);

} // namespace pension::testing
