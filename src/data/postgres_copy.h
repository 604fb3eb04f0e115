#pragma once

#include "data/database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct pg_conn;

namespace pension::data {

// The libpq connection under a PostgreSQL database's Qt connection.
pg_conn *postgresConnection(Database &database);

// Rows of one PostgreSQL table written with COPY on the connection's own libpq handle, inside
// whatever transaction it is in. Multi-row INSERTs through Qt's driver spend most of their time
// formatting every value into the statement's text and the server parsing it back. Rows are kept
// until send(), which writes them with one COPY, so that several tables can be filled by turns.
// Values are numbers and texts (or null).
class PostgresCopy {
public:
    PostgresCopy(Database &database, const QString &table, const QStringList &columns);

    void add(const QVariantList &row);
    qsizetype pendingBytes() const { return m_data.size(); }
    // Throws Error with the server's text when it refuses the rows.
    void send();

private:
    Database &m_database;
    QByteArray m_statement;
    QByteArray m_data;
};

} // namespace pension::data
