#include "import/csv_reader.h"

#include "data/error.h"

#include <QStringConverter>

namespace pension::import {

namespace {

QVariant fieldValue(const QString &text, bool quoted)
{
    if (text.isEmpty() && !quoted)
        return {};
    return text;
}

} // namespace

CsvReader::CsvReader(QIODevice &device, QString place)
    : m_stream(&device), m_place(std::move(place))
{
    // A byte-order mark chooses UTF-16 (or says UTF-8); without one the text is UTF-8.
    m_stream.setEncoding(QStringConverter::Utf8);
    m_stream.setAutoDetectUnicode(true);
}

// The stream puts U+FFFD in place of bytes that are not UTF-8 (a Windows-1256 export, say);
// such a text would be stored with every name lost.
bool CsvReader::readLine(QString &line)
{
    if (!m_stream.readLineInto(&line))
        return false;
    ++m_line;
    if (line.contains(QChar::ReplacementCharacter))
        throw Error(m_place + QStringLiteral("، سطر ") + QString::number(m_line) +
                    QStringLiteral(": متن UTF-8 یا UTF-16 معتبر نیست؛ فایل را با کدگذاری UTF-8 "
                                   "ذخیره کنید"));
    return true;
}

QStringList CsvReader::readHeader()
{
    QVariantList fields;
    if (!readRecord(fields))
        return {};
    m_header.clear();
    for (const QVariant &field : fields)
        m_header << field.toString().trimmed();
    return m_header;
}

// A quote that neither opens a field nor is doubled inside one ("ab"c, a"b): the field's text
// cannot be told for sure, so it is not guessed.
Error CsvReader::misplacedQuote(qsizetype field) const
{
    const QString column = field < m_header.size() ? m_header.at(field)
                                                   : QString::number(field + 1);
    return Error(m_place + QStringLiteral("، سطر ") + QString::number(m_recordLine) +
                 QStringLiteral("، ستون «") + column +
                 QStringLiteral("»: علامت نقل قول در میان فیلد آمده است؛ فیلدی که آن را دارد "
                                "باید سراسر میان دو علامت نقل قول باشد و علامت‌های درونش "
                                "دوتایی"));
}

bool CsvReader::readRecord(QVariantList &fields)
{
    fields.clear();
    QString line;
    do {
        if (!readLine(line))
            return false;
    } while (line.isEmpty());
    m_recordLine = m_line;
    if (m_recordLine == 1 && line.contains(u'\t'))
        m_separator = u'\t';

    QString field;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    for (;;) {
        if (i == line.size()) {
            if (!inQuotes) {
                fields << fieldValue(field, quoted);
                return true;
            }
            if (!readLine(line))
                throw Error(m_place + QStringLiteral("، سطر ") + QString::number(m_recordLine) +
                            QStringLiteral(": علامت نقل قول بسته نشده است"));
            field += u'\n';
            i = 0;
            continue;
        }
        const QChar c = line.at(i++);
        if (inQuotes) {
            if (c != u'"')
                field += c;
            else if (i < line.size() && line.at(i) == u'"')
                field += line.at(i++);
            else
                inQuotes = false;
        } else if (c == m_separator) {
            fields << fieldValue(field, quoted);
            field.clear();
            quoted = false;
        } else if (c == u'"' && field.isEmpty() && !quoted) {
            inQuotes = quoted = true;
        } else if (c == u'"' || quoted) {
            throw misplacedQuote(fields.size());
        } else {
            field += c;
        }
    }
}

} // namespace pension::import
