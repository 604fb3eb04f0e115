#pragma once

#include "data/database.h"
#include "import/import_source.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace pension::import {

struct ImportOptions {
    QStringList years; // the yearly tables of these years only; empty: every year found
    bool dryRun = false;
    std::function<void(const QString &line)> progress; // one line per table read or written
};

struct TableCount {
    QString table;
    qint64 read = 0;
    qint64 written = 0;
};

// A main amount column summed in the source and, once written, here.
struct AmountSum {
    QString table;
    QString column;
    QString source;
    QString target; // empty when nothing was written
};

// The national codes of a table with a text cod_meli column: how many were not empty, and how many
// of those fail their check digit (imported all the same: the registers warn of them).
struct NationalCodeCount {
    QString table;
    qint64 filled = 0;
    qint64 failing = 0;
};

struct ImportReport {
    QList<TableCount> tables;
    QList<NationalCodeCount> nationalCodes;
    QList<AmountSum> amounts;
    QStringList skipped;  // source tables and columns the schema does not know
    QStringList notes;    // for the summary: empty files, columns the source lacks
    QStringList problems; // values that do not fit (table, ID, column and value), duplicated
                          // IDs, and missing columns of amounts, dates or keys
    bool written = false;
};

// Loads the old database's tables into `target` with their IDs, in one transaction. Every value
// of every table is checked first; with any problem (or a dry run) nothing is written and the
// report lists them. Throws Error, writing nothing, for a source that cannot be read, one without
// any table of the schema, a table none of whose columns the schema knows, a year asked for that
// the source lacks, and a target that is not initialised or already holds data.
ImportReport importDatabase(ImportSource &source, data::Database &target,
                            const ImportOptions &options);

} // namespace pension::import
