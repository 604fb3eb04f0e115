#pragma once

#include "data/dialect.h"
#include "data/error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

namespace pension::data {

// The connection to the database server was lost. The message says so; whatever the clerk typed is
// still on screen, and the next statement outside a transaction connects again.
class Database;
class ConnectionLost : public Error {
public:
    explicit ConnectionLost(Database &database);
    // The connection that was lost, to connect again.
    Database &database() const { return *m_database; }

private:
    Database *m_database;
};

// A database's refusal as the clerk reads it, from the server's SQLSTATE (or SQLite's result
// code) and text: the system's own message where the database raised one (the guard of an
// approved month), else the program's own Persian account; never the server's English text, its
// CONTEXT lines or codes, which go to the log. Never empty.
QString refusalMessage(const QString &code, const QString &serverText);

// One open connection: `sqlite:PATH` or `postgresql://USER@HOST[:PORT]/DB` (the password from
// PGPASSWORD or ~/.pgpass). Every statement goes through here with bound values.
class Database {
public:
    // Whether opening a SQLite file may make it: only setting a database up does, so a mistyped
    // path is refused instead of leaving a new empty database behind.
    enum class IfMissing { Refuse, Create };

    // Throws Error naming what could not be reached. A URL carrying a password is refused.
    static std::unique_ptr<Database> open(const QString &url,
                                          IfMissing ifMissing = IfMissing::Refuse);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const Dialect &dialect() const { return *m_dialect; }
    QString quote(const QString &identifier) const { return m_dialect->quote(identifier); }
    const QString &url() const { return m_url; }
    QSqlDatabase connection() const;

    // Runs one statement; throws Error with refusalMessage on failure, ConnectionLost when the
    // server is gone. A statement that finds the connection lost outside a transaction connects
    // again first; inside one, whose work the server dropped with the connection, it only fails.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // A statement prepared once and run many times with `run`.
    QSqlQuery prepare(const QString &sql);
    void run(QSqlQuery &query);
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    bool tableExists(const QString &name);
    // Throws Error "جدول ... وجود ندارد" naming the missing table.
    void requireTable(const QString &name);
    // Id given to the last inserted row.
    qint64 lastInsertId(const QSqlQuery &query) const;

    bool inTransaction() const { return m_transactionDepth > 0; }
    // Whether a statement found the server gone, and no statement has connected again since.
    bool connectionLost() const { return m_lost; }
    // Opens the connection again with the same server, user and password; throws ConnectionLost
    // while the server cannot be reached. Refused inside a transaction.
    void reconnect();

    // Who works on this connection, for the history of changes: the signed-in user; empty for
    // the system user.
    void setUserName(const QString &name) { m_userName = name; }
    const QString &userName() const { return m_userName; }

private:
    friend class Transaction;
    Database(QString url, QString connectionName, std::unique_ptr<Dialect> dialect);
    QSqlQuery execOnce(const QString &sql, const QVariantList &values);
    [[noreturn]] void fail(const QSqlError &error);
    bool serverGone();
    void reconnectIfLost();
    QString m_url;
    QString m_connectionName;
    std::unique_ptr<Dialect> m_dialect;
    int m_transactionDepth = 0;
    bool m_lost = false;
    QString m_userName;
};

// All or nothing: rolls back unless commit() was called. Nested transactions join the outer one.
// With a lock key, the transaction also takes a database-wide lock of that name, so the same work
// started on two workstations runs one after the other.
class Transaction {
public:
    explicit Transaction(Database &database, const QString &lockKey = {});
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_database;
    bool m_outer = false;
    bool m_done = false;
};

} // namespace pension::data
