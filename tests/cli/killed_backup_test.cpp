#include "support/command_line.h"
#include "support/test_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

using namespace pension;
using pension::testing::Backend;

namespace {

bool within(int seconds, const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Running, and not a zombie waiting to be reaped.
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) != "Z";
}

// A backup of a server database killed half-way: its pg_dump dies with it instead of writing on,
// and the next backup removes the temporary copy it left.
TEST(KilledBackupTest, TheDumpDiesWithTheCommandAndTheNextRunClearsItsCopy)
{
    const auto backends = pension::testing::backends();
    if (std::find(backends.begin(), backends.end(), Backend::Postgres) == backends.end())
        GTEST_SKIP() << "needs the PostgreSQL test server";
    pension::testing::TestDatabase database(Backend::Postgres);
    QTemporaryDir folder;
    // A pg_dump that says who it is and then waits, as a long dump would.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("bin")));
    const QString pidFile = folder.filePath(QStringLiteral("pg_dump.pid"));
    QFile slowDump(folder.filePath(QStringLiteral("bin/pg_dump")));
    ASSERT_TRUE(slowDump.open(QIODevice::WriteOnly));
    slowDump.write(QByteArray("#!/bin/sh\necho $$ > '") + QFile::encodeName(pidFile) +
                   "'\nexec sleep 60\n");
    slowDump.close();
    slowDump.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);

    const QString target = folder.filePath(QStringLiteral("office.backup"));
    QProcess command;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), folder.filePath(QStringLiteral("bin")) + u':' +
                                                   environment.value(QStringLiteral("PATH")));
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(PENSION_CLI_PROGRAM),
                  {QStringLiteral("--db"), database.url(), QStringLiteral("backup"),
                   QStringLiteral("--out"), target});
    ASSERT_TRUE(within(30, [&] { return QFile(pidFile).size() > 0; }))
        << command.readAllStandardError().toStdString();
    kill(pid_t(command.processId()), SIGKILL);
    command.waitForFinished();

    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const qint64 dump = pid.readAll().trimmed().toLongLong();
    EXPECT_TRUE(within(10, [&] { return !isRunning(dump); })) << "pg_dump " << dump << " runs on";
    const QStringList copies{QStringLiteral("office.backup.??????.tmp")};
    EXPECT_EQ(QDir(folder.path()).entryList(copies, QDir::Files).size(), 1);

    const pension::testing::CliResult again =
        pension::testing::runCli({QStringLiteral("--db"), database.url(), QStringLiteral("backup"),
                                  QStringLiteral("--out"), target});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(copies, QDir::Files).isEmpty());
}

} // namespace
