/*
 * Checks the two prompts over the management password, confirming it and setting it, against each
 * backend. RecordingPrompts is scripted with the passwords the user would type, one per box. It
 * records every warning, box caption, failure and information message, and the tests compare
 * these. An empty script means the first box is cancelled.
 */
#include "session/screens/management_password_prompt.h"

#include "data/year_setup.h"
#include "session/management_password.h"
#include "support/screen_testing.h"
#include "support/signed_in_user.h"
#include "support/test_database.h"

namespace pension::app {
namespace {

const QString kWrong = QStringLiteral("رمز عبور اشتباه میباشد");

using pension::testing::userWithAll;

class ManagementPasswordPromptTest : public testing::DatabaseTest {
protected:
    void SetUp() override
    {
        pension::testing::ensureApplication();
        data::initialiseDatabase(db(), QStringLiteral("1397"));
        m_session.setUser(userWithAll(true));
    }

    // Loads the script before each call; the prompts take from it in order.
    bool confirm(const QStringList &typed)
    {
        m_prompts.passwords = typed;
        return confirmManagementPassword(m_session, m_prompts, nullptr);
    }

    Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
};

TEST_P(ManagementPasswordPromptTest, OnlyTheRightPasswordIsAccepted)
{
    // Set directly, so the prompt is tested only for checking the password, not for setting it.
    ManagementPassword(db()).set(QStringLiteral("1397guard"));
    const struct {
        QStringList typed; // none: the box is cancelled
        bool accepted;
        QStringList said;
    } cases[] = {
        {{QStringLiteral("1397guard")}, true, {}},
        {{QStringLiteral("1397")}, false, {kWrong}},
        {{QString()}, false, {kWrong}},
        {{}, false, {}},
    };
    for (const auto &c : cases) {
        // Warnings and captions are cleared per case, so each case must show exactly one password
        // box, even when it is cancelled.
        m_prompts.warnings.clear();
        m_prompts.passwordPrompts.clear();
        EXPECT_EQ(confirm(c.typed), c.accepted) << c.typed.join(u',').toStdString();
        EXPECT_EQ(m_prompts.warnings, c.said);
        EXPECT_EQ(m_prompts.passwordPrompts,
                  QStringList{QStringLiteral("رمز عبور را وارد کنید | : رمز عبور")});
    }
    EXPECT_TRUE(m_prompts.failures.isEmpty());
}

TEST_P(ManagementPasswordPromptTest, WhileNoneIsSetItSaysWhereItIsSetAndAsksNothing)
{
    // With nothing set, the warning names where the password is set and no box is shown, so the
    // scripted password is never taken.
    EXPECT_FALSE(confirm({QString()}));
    EXPECT_EQ(m_prompts.warnings, QStringList{ManagementPassword::notSetMessage()});
    EXPECT_TRUE(m_prompts.passwordPrompts.isEmpty());
}

TEST_P(ManagementPasswordPromptTest, AnAdministratorSetsItTypedTwice)
{
    const struct {
        bool administrator;
        QStringList typed;
        bool set;
    } cases[] = {
        {true, {QStringLiteral("a"), QStringLiteral("b")}, false}, // the repeat differs
        {true, {QStringLiteral("a")}, false},                      // the repeat is cancelled
        {true, {QString(), QString()}, false},                     // empty
        {false, {QStringLiteral("a"), QStringLiteral("a")}, false},
        {true, {QStringLiteral("a"), QStringLiteral("a")}, true},
    };
    // The cases share one database and run in order. Only the last one sets a password, so isSet
    // is false after each earlier case.
    for (const auto &c : cases) {
        // userWithAll(false) gives the non-administrator case.
        m_session.setUser(userWithAll(c.administrator));
        m_prompts.passwords = c.typed;
        EXPECT_EQ(setManagementPassword(m_session, m_prompts, nullptr), c.set)
            << c.typed.join(u',').toStdString();
        EXPECT_EQ(ManagementPassword(db()).isSet(), c.set);
    }
    EXPECT_TRUE(ManagementPassword(db()).verify(QStringLiteral("a")));
    EXPECT_EQ(m_prompts.failures.size(), 3); // differs, empty, not an administrator
    EXPECT_EQ(m_prompts.informed, QStringList{QStringLiteral("رمز عبور مدیریت تعیین شد")});
}

PENSION_BACKEND_TESTS(ManagementPasswordPromptTest);

} // namespace
} // namespace pension::app
