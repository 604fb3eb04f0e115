#include "data/history.h"
#include "session/management_password.h"
#include "session/sign_in.h"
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

TEST_F(ManagementPasswordCommandTest, OnlyWhoKnowsThePasswordInForceReplacesIt)
{
    ASSERT_EQ(setPassword("guard 1397\n").status, 0);
    const struct {
        QByteArray input;
        int status;
        const char *inForce;
    } cases[] = {
        {"new one\n", 1, "guard 1397"},                // no old password: the new one taken for it
        {"guard\nnew one\n", 1, "guard 1397"},         // a wrong one
        {"guard 1397\n\n", 1, "guard 1397"},           // the right one, then an empty one
        {"guard 1397\nnew one\n", 0, "new one"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const CliResult result = setPassword(c.input);
        EXPECT_EQ(result.status, c.status) << result.err.toStdString();
        EXPECT_TRUE(verifies(QString::fromUtf8(c.inForce)));
    }
    EXPECT_EQ(setPassword("guard 1397\nother\n").err, QStringLiteral("رمز عبور اشتباه میباشد\n"));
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

// The recovery of a database whose users are gone: who can write the database names an
// administrator, the password from standard input; an empty one is refused.
TEST_F(ManagementPasswordCommandTest, RestoreAdministratorGivesEveryRightAndAPassword)
{
    const auto restore = [&](const QByteArray &input) {
        return pension::testing::runCliWithInput({QStringLiteral("--db"), m_url,
                                                  QStringLiteral("restore-administrator"),
                                                  QStringLiteral("admin")},
                                                 input);
    };
    const CliResult empty = restore("\n");
    EXPECT_EQ(empty.status, 1);
    CliResult result = restore("s3cret\n");
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(u"s3cret"));
    auto database = data::Database::open(m_url);
    const std::optional<app::SignedInUser> admin =
        app::SignIn(*database, {}).signIn(QStringLiteral("admin"), QStringLiteral("s3cret"));
    ASSERT_TRUE(admin.has_value());
    EXPECT_TRUE(admin->managesUsers());
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM user_pas")).toInt(), 1);
}

} // namespace
