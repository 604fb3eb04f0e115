#pragma once

#include "data/database.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace pension::testing {

enum class Backend { Sqlite, Postgres };

// SQLite always; PostgreSQL when PENSION_TEST_PG_URL names a server (the test script starts one).
std::vector<Backend> backends();
std::string backendName(const ::testing::TestParamInfo<Backend> &info);

// A fresh, empty database of its own for one test: a file in a temporary folder, or a new
// database on the PostgreSQL server that is dropped afterwards.
class TestDatabase {
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();

    const QString &url() const { return m_url; }
    // The test's connection, opened again when disconnect() closed it.
    data::Database &db();
    // Closes the test's connection, so that the database is nobody's.
    void disconnect() { m_database.reset(); }
    // A second connection to the same database, as another workstation would have.
    std::unique_ptr<data::Database> connectAgain() const;

private:
    Backend m_backend;
    QTemporaryDir m_folder;
    QString m_url;
    QString m_postgresName;
    std::unique_ptr<data::Database> m_database;
};

// A test fixture run once per backend, holding a fresh database.
class DatabaseTest : public ::testing::TestWithParam<Backend> {
protected:
    DatabaseTest() : m_test(GetParam()) {}
    data::Database &db() { return m_test.db(); }
    TestDatabase m_test;
};

#define PENSION_BACKEND_TESTS(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::ValuesIn(::pension::testing::backends()),                  \
                             ::pension::testing::backendName)

} // namespace pension::testing
