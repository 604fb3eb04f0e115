/*
 * Gives each test a database of its own on SQLite, and also on PostgreSQL when PENSION_TEST_PG_URL
 * is set. For SQLite it uses a file in the object's temporary folder. For PostgreSQL it creates a
 * uniquely named database through a connection to the server URL, and the destructor drops it.
 * db() reopens the connection lazily after disconnect().
 */
#include "support/test_database.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QUrl>
#include <QUuid>

namespace pension::testing {

namespace {

QString serverUrl()
{
    return qEnvironmentVariable("PENSION_TEST_PG_URL");
}

// Only the URL's path is replaced, so host, port, user and query stay, and the server URL's own
// database name is swapped for the test's.
QString withDatabaseName(const QString &url, const QString &name)
{
    QUrl parsed(url);
    parsed.setPath(QLatin1Char('/') + name);
    return parsed.toString();
}

} // namespace

std::vector<Backend> backends()
{
    if (serverUrl().isEmpty())
        return {Backend::Sqlite};
    return {Backend::Sqlite, Backend::Postgres};
}

std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

TestDatabase::TestDatabase(Backend backend) : m_backend(backend)
{
    if (backend == Backend::Sqlite) {
        m_url = QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("test.sqlite"));
    } else {
        // Id128 gives 32 hex digits with no braces. Twenty of them after "t_" make a name that
        // starts with a letter and needs no quoting.
        m_postgresName = QStringLiteral("t_") +
                         QUuid::createUuid().toString(QUuid::Id128).left(20);
        auto server = data::Database::open(serverUrl());
        server->exec(QStringLiteral("CREATE DATABASE ") + m_postgresName);
        m_url = withDatabaseName(serverUrl(), m_postgresName);
    }
    // Only this first opening passes IfMissing::Create; db() and connectAgain() reopen an existing
    // database.
    m_database = data::Database::open(m_url, data::Database::IfMissing::Create);
}

TestDatabase::~TestDatabase()
{
    // The test's own connection is closed before the drop, and WITH (FORCE) also ends any other
    // connections, such as those from connectAgain(), that are still open.
    m_database.reset();
    if (m_backend == Backend::Postgres) {
        auto server = data::Database::open(serverUrl());
        server->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_postgresName +
                     QStringLiteral(" WITH (FORCE)"));
    }
}

data::Database &TestDatabase::db()
{
    if (!m_database)
        m_database = data::Database::open(m_url);
    return *m_database;
}

std::unique_ptr<data::Database> TestDatabase::connectAgain() const
{
    return data::Database::open(m_url);
}

} // namespace pension::testing
