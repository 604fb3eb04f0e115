#include "lists/screens/banks_screen.h"

#include "data/screens/screen_prompts.h"
#include "data/year_setup.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace pension::lists {
namespace {

class BanksScreenTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override
    {
        pension::testing::ensureApplication();
        data::initialiseDatabase(db(), QStringLiteral("1397"));
        app::SignedInUser user;
        user.id = 1;
        user.rights.all = true;
        m_session.setUser(user);
    }

    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
};

TEST_P(BanksScreenTest, StoresABankWithOnlyItsNameAndRefusesAnEmptyName)
{
    BanksScreen screen(m_session);
    screen.setPrompts(m_prompts);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));

    QTest::keyClick(&screen, Qt::Key_F5);
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(m_prompts.shown, QStringList{QStringLiteral("لطفآ تمامی فیلدها را کامل کنید")});
    EXPECT_EQ(screen.mode(), data::RecordScreen::Mode::Edit);

    auto *name = static_cast<QLineEdit *>(screen.box(QStringLiteral("onvan_bank")));
    name->setFocus();
    name->insert(QStringLiteral("بانک ملت"));
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(screen.mode(), data::RecordScreen::Mode::Browse);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT onvan_bank FROM bank WHERE sh_hesab IS NULL"))
                  .toString(),
              QStringLiteral("بانک ملت"));
}

PENSION_BACKEND_TESTS(BanksScreenTest);

} // namespace
} // namespace pension::lists
