/*
 * Reads a folder of CSV files as source tables for import, each file being a table named after its
 * base name. CsvFolder checks at construction that the folder exists, lists the `.csv` and `.CSV`
 * files it holds, and open returns a CsvFile for one table. A CsvFile opens its file, reads the
 * header line as the column names, and then gives one record per call to next. Failures are thrown
 * as Error, carrying the folder, the file or the reader's line number.
 */
#include "import/csv_folder.h"

#include "data/error.h"
#include "import/csv_reader.h"

#include <QDir>
#include <QFileInfo>

namespace pension::import {

namespace {

class CsvFile final : public SourceTable {
public:
    // m_file is declared before m_reader, so it exists when the reader is built on it and is then
    // opened in the body before the header is read.
    explicit CsvFile(const QString &path) : m_file(path), m_reader(m_file, path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw Error(path + QStringLiteral(": ") + m_file.errorString());
        m_columns = m_reader.readHeader();
    }
    QStringList columns() const override { return m_columns; }
    bool next(QVariantList &values) override
    {
        if (!m_reader.readRecord(values))
            return false;
        // A record must hold as many values as the header has names; with 5 columns, a row of 4
        // throws with the row's place and "4 ستون به جای 5".
        if (values.size() != m_columns.size())
            throw Error(rowPlace() + QStringLiteral(": ") + QString::number(values.size()) +
                        QStringLiteral(" ستون به جای ") + QString::number(m_columns.size()));
        return true;
    }
    QString place() const override { return m_file.fileName(); }
    QString rowPlace() const override
    {
        return place() + QStringLiteral("، سطر ") + QString::number(m_reader.line());
    }

private:
    QFile m_file;
    CsvReader m_reader;
    QStringList m_columns;
};

} // namespace

CsvFolder::CsvFolder(const QString &folder) : m_folder(QDir::cleanPath(folder))
{
    if (!QFileInfo(m_folder).isDir())
        throw Error(QStringLiteral("پوشه ") + m_folder + QStringLiteral(" وجود ندارد"));
}

QStringList CsvFolder::tables()
{
    QStringList names;
    // Both patterns are given so that either spelling matches on case-sensitive file systems;
    // names come back sorted, and completeBaseName turns "a.b.csv" into "a.b".
    const QFileInfoList files = QDir(m_folder).entryInfoList(
        {QStringLiteral("*.csv"), QStringLiteral("*.CSV")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files)
        names << file.completeBaseName();
    return names;
}

std::unique_ptr<SourceTable> CsvFolder::open(const QString &table)
{
    // Only the exact table name with either extension matches; when both files exist, the first
    // one listed is taken.
    const QFileInfoList files = QDir(m_folder).entryInfoList(
        {table + QStringLiteral(".csv"), table + QStringLiteral(".CSV")}, QDir::Files);
    if (files.isEmpty())
        throw Error(QDir(m_folder).filePath(table + QStringLiteral(".csv")) +
                    QStringLiteral(" وجود ندارد"));
    return std::make_unique<CsvFile>(files.first().filePath());
}

} // namespace pension::import
