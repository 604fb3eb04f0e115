#pragma once

#include "data/error.h"

#include <QFile>
#include <QString>
#include <QTextStream>
#include <QVariantList>

namespace pension::import {

// Reads a table exported as delimited text: UTF-8 with or without a byte-order mark, or UTF-16
// with one; fields separated by commas, or by tabs when the header line holds a tab; a field in
// double quotes may hold separators, line breaks and doubled quotes. An unquoted empty field is
// NULL; a quoted one ("") is an empty text. A line that is not valid text in its encoding, and a
// quote anywhere but around a whole field or doubled inside one, are refused, naming the place,
// the line and (for a quote) the column.
class CsvReader {
public:
    explicit CsvReader(QIODevice &device, QString place);

    // The first record: the column names.
    QStringList readHeader();
    // The next record; false at the end. Blank lines are skipped. Throws Error naming the place
    // and line for a quote left open or out of place.
    bool readRecord(QVariantList &fields);
    // The line the last record started on, counting from 1.
    qint64 line() const { return m_recordLine; }

private:
    bool readLine(QString &line);
    Error misplacedQuote(qsizetype field) const;

    QTextStream m_stream;
    QString m_place;
    QStringList m_header;
    QChar m_separator = u',';
    qint64 m_line = 0;
    qint64 m_recordLine = 0;
};

} // namespace pension::import
