#include "data/postgres_copy.h"

#include "data/error.h"

#include <QDebug>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace pension::data {

namespace {

// What Qt's driver would bind as NULL: no value, or a null text.
bool isNull(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

// COPY's text format: a backslash escapes itself and the tab, line feed and carriage return
// that would end a value or a row.
void appendEscaped(QByteArray &data, const QByteArray &text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            data += "\\\\";
            break;
        case '\t':
            data += "\\t";
            break;
        case '\n':
            data += "\\n";
            break;
        case '\r':
            data += "\\r";
            break;
        default:
            data += c;
        }
    }
}

} // namespace

PGconn *postgresConnection(Database &database)
{
    const QVariant handle = database.connection().driver()->handle();
    Q_ASSERT(qstrcmp(handle.typeName(), "PGconn*") == 0);
    return *static_cast<PGconn *const *>(handle.constData());
}

PostgresCopy::PostgresCopy(Database &database, const QString &table, const QStringList &columns)
    : m_database(database)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << database.quote(column);
    m_statement = (QStringLiteral("COPY ") + database.quote(table) + QStringLiteral(" (") +
                   quoted.join(QStringLiteral(", ")) + QStringLiteral(") FROM STDIN"))
                      .toUtf8();
}

void PostgresCopy::add(const QVariantList &row)
{
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0)
            m_data += '\t';
        const QVariant &value = row.at(i);
        if (isNull(value))
            m_data += "\\N";
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            m_data += QByteArray::number(value.toLongLong());
        else
            appendEscaped(m_data, value.toString().toUtf8());
    }
    m_data += '\n';
}

// PQexec first drops what is left of a statement Qt's driver was still reading, as the driver
// itself does before its next statement; every result of the COPY is read here, so the driver
// finds the connection idle.
void PostgresCopy::send()
{
    if (m_data.isEmpty())
        return;
    PGconn *connection = postgresConnection(m_database);
    QString failure;
    PGresult *started = PQexec(connection, m_statement.constData());
    if (PQresultStatus(started) != PGRES_COPY_IN) {
        failure = QString::fromUtf8(PQresultErrorMessage(started));
    } else {
        const bool sent = PQputCopyData(connection, m_data.constData(), int(m_data.size())) == 1;
        // Ended either way; ended with a reason, the server drops the rows.
        if (PQputCopyEnd(connection, sent ? nullptr : "incomplete") != 1 || !sent)
            failure = QString::fromUtf8(PQerrorMessage(connection));
    }
    PQclear(started);
    while (PGresult *result = PQgetResult(connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && failure.isEmpty())
            failure = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
    }
    m_data.clear();
    if (!failure.isEmpty()) {
        qWarning().noquote() << "database refused rows:" << failure.trimmed();
        throw Error(refusalMessage({}, failure));
    }
}

} // namespace pension::data
