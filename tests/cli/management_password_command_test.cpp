#include "data/history.h"
#include "session/management_password.h"
#include "support/command_line.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace pension;

namespace {

using pension::testing::CliResult;

class ManagementPasswordCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pension::testing::runCli({QStringLiteral("--db"), m_url, QStringLiteral("init"),
                                            QStringLiteral("--year"), QStringLiteral("1397")})
                      .status,
                  0);
    }

    CliResult setPassword(const QByteArray &input)
    {
        return pension::testing::runCliWithInput(
            {QStringLiteral("--db"), m_url, QStringLiteral("management-password")}, input);
    }

    bool verifies(const QString &password)
    {
        auto database = data::Database::open(m_url);
        return app::ManagementPassword(*database).verify(password);
    }

    QTemporaryDir m_folder;
    QString m_url = QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("office.sqlite"));
};

TEST_F(ManagementPasswordCommandTest, SetsThePasswordReadFromStandardInput)
{
    const CliResult result = setPassword("guard 1397\n");
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("رمز عبور مدیریت تعیین شد\n"));
    EXPECT_FALSE(result.out.contains(u"guard"));
    EXPECT_TRUE(verifies(QStringLiteral("guard 1397")));
    EXPECT_FALSE(verifies(QStringLiteral("guard")));
}

TEST_F(ManagementPasswordCommandTest, HistoryNamesTheSystemsAccountNotWhatTheEnvironmentSays)
{
    const QByteArray saved = qgetenv("USER");
    qputenv("USER", "root'; --");
    const CliResult result = setPassword("guard 1397\n");
    qputenv("USER", saved);
    ASSERT_EQ(result.status, 0) << result.err.toStdString();

    auto database = data::Database::open(m_url);
    const QList<data::HistoryEntry> history = data::readHistory(*database, {});
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().user,
              QString::fromLocal8Bit(getpwuid(getuid())->pw_name) + QStringLiteral(" (خط فرمان)"));
}

TEST_F(ManagementPasswordCommandTest, NoPasswordOrAnArgumentIsRefusedAndNothingIsSet)
{
    EXPECT_EQ(setPassword("").status, 1);
    EXPECT_EQ(setPassword("\n").status, 1);
    EXPECT_EQ(pension::testing::runCli({QStringLiteral("--db"), m_url,
                                        QStringLiteral("management-password"),
                                        QStringLiteral("guard")})
                  .status,
              2);
    auto database = data::Database::open(m_url);
    EXPECT_FALSE(app::ManagementPassword(*database).isSet());
}

} // namespace
