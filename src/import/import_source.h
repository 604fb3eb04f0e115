#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace pension::import {

// One table of the old database, read row by row.
class SourceTable {
public:
    virtual ~SourceTable() = default;
    // The source's column names, as it spells them.
    virtual QStringList columns() const = 0;
    // The next row, one value per column (a null QVariant for NULL); false after the last row.
    // Throws Error naming the place when the source cannot be read.
    virtual bool next(QVariantList &values) = 0;
    // Where a problem is: the file, or the source table's name.
    virtual QString place() const = 0;
    // Where the row last read starts, for a source of lines (the file and its line); empty
    // where the row's ID is all there is to name it by.
    virtual QString rowPlace() const { return {}; }
};

// The old database: a server reached over ODBC, or a folder of CSV exports.
class ImportSource {
public:
    virtual ~ImportSource() = default;
    // The names of the tables it holds.
    virtual QStringList tables() = 0;
    // Reads `table` (one of tables()) from its first row; may be called again for a second pass.
    virtual std::unique_ptr<SourceTable> open(const QString &table) = 0;
    // What the source is, for messages: the folder, or the ODBC data source without secrets.
    virtual QString description() const = 0;
};

// `odbc:CONNECTION-STRING` or `csv:FOLDER`. An ODBC password comes from `odbcPassword`, never
// from the connection string, which is refused when it carries one. Throws Error naming the
// source when it cannot be reached, UsageError-like Error for an unknown form.
std::unique_ptr<ImportSource> openSource(const QString &source, const QString &odbcPassword = {});

} // namespace pension::import
