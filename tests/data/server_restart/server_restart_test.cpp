// Stops the throwaway PostgreSQL server and starts it again, so ctest runs it alone.
#include "data/database.h"
#include "data/error.h"
#include "data/record_set.h"
#include "data/screens/reconnect_dialog.h"
#include "data/year_setup.h"
#include "lists/screens/cities_screen.h"
#include "session/session.h"
#include "session/working_year.h"
#include "support/screen_testing.h"
#include "support/signed_in_user.h"
#include "support/test_database.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace pension::data {
namespace {

using testing::Backend;

const QString kLost = QStringLiteral("ارتباط با پایگاه داده قطع شد");

class ServerRestartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("PENSION_TEST_PG_URL").isEmpty() ||
            qEnvironmentVariable("PENSION_TEST_PG_DIR").isEmpty())
            GTEST_SKIP() << "no throwaway PostgreSQL server to stop and start";
        m_test = std::make_unique<testing::TestDatabase>(Backend::Postgres);
        initialiseDatabase(db(), QStringLiteral("1397"));
        db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (1, ?)"),
                  {QStringLiteral("اهواز")});
    }
    void TearDown() override
    {
        if (m_stopped)
            server(QStringLiteral("start"));
    }

    Database &db() { return m_test->db(); }
    // The server as the office's administrator would stop it (connections ended) and start it.
    void server(const QString &action)
    {
        const int status = QProcess::execute(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("PG_DIR=\"$PENSION_TEST_PG_DIR\" PG_PORT=\"$PENSION_TEST_PG_PORT\"; "
                            ". \"$PENSION_TEST_PG_SCRIPT\" && pg_throwaway_ctl ") +
                 action});
        ASSERT_EQ(status, 0) << action.toStdString();
        m_stopped = action == u"stop";
    }
    QString storedName()
    {
        return db().scalar(QStringLiteral("SELECT shahr FROM shahr WHERE cod = 1")).toString();
    }

    std::unique_ptr<testing::TestDatabase> m_test;
    bool m_stopped = false;
};

// The clerk's edit waits through the outage: the store is refused in Persian, the typed value
// stays pending, reconnecting fails while the server is away, and once it is back the same store
// (the clerk's F2) connects again and goes through.
TEST_F(ServerRestartTest, AStoreDuringAnOutageIsToldInPersianAndGoesThroughOnceTheServerIsBack)
{
    RecordSet rows(db(), QStringLiteral("shahr"));
    rows.open();
    rows.edit();
    rows.setValue(QStringLiteral("shahr"), QStringLiteral("آبادان"));
    server(QStringLiteral("stop"));
    try {
        rows.post();
        ADD_FAILURE() << "stored with the server stopped";
    } catch (const ConnectionLost &lost) {
        EXPECT_TRUE(lost.message().startsWith(kLost)) << lost.message().toStdString();
    }
    EXPECT_TRUE(db().connectionLost());
    EXPECT_EQ(rows.state(), RecordSet::State::Edit);
    EXPECT_EQ(rows.value(QStringLiteral("shahr")).toString(), QStringLiteral("آبادان"));
    EXPECT_THROW(db().reconnect(), ConnectionLost);

    server(QStringLiteral("start"));
    rows.post();
    EXPECT_FALSE(db().connectionLost());
    EXPECT_EQ(storedName(), QStringLiteral("آبادان"));
}

// A server restarted while the connection was idle is found by the next statement, which runs on
// a new connection; inside a transaction the server ended, nothing is run again, and the
// transaction's work is gone.
TEST_F(ServerRestartTest, NothingIsRunAgainInsideATransactionTheServerEnded)
{
    server(QStringLiteral("stop"));
    server(QStringLiteral("start"));
    EXPECT_EQ(storedName(), QStringLiteral("اهواز"));

    {
        Transaction transaction(db());
        db().exec(QStringLiteral("UPDATE shahr SET shahr = ? WHERE cod = 1"),
                  {QStringLiteral("قم")});
        server(QStringLiteral("stop"));
        server(QStringLiteral("start"));
        EXPECT_THROW(db().exec(QStringLiteral("SELECT COUNT(*) FROM shahr")), ConnectionLost);
        EXPECT_THROW(db().reconnect(), ConnectionLost) << "not inside the transaction";
    }
    EXPECT_EQ(storedName(), QStringLiteral("اهواز"));
}

// The reconnect window counts down to its tries and closes by itself once the server is back.
TEST_F(ServerRestartTest, TheReconnectWindowCountsDownAndClosesOnceConnected)
{
    testing::ensureApplication();
    server(QStringLiteral("stop"));
    EXPECT_THROW(db().exec(QStringLiteral("SELECT 1 FROM shahr")), ConnectionLost);
    ReconnectDialog dialog(db(), nullptr, 2);
    dialog.open();
    EXPECT_TRUE(dialog.text().startsWith(kLost));
    EXPECT_TRUE(dialog.text().contains(QStringLiteral("تلاش دوباره برای اتصال تا ۲ ثانیه دیگر")))
        << dialog.text().toStdString();
    dialog.tryNow(); // F2 while the server is away: still lost, the countdown starts again
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.connected());

    server(QStringLiteral("start"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
    EXPECT_TRUE(dialog.connected());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(storedName(), QStringLiteral("اهواز"));
}

// The clerk's path through an outage on a real screen: a typed edit, the server gone, F2. The
// reconnect window says so in Persian with its countdown; the server comes back, the window
// connects and closes by itself, the typed name is still in its box, and F2 stores it.
TEST_F(ServerRestartTest, AClerksEditOutlivesAnOutageAndIsStoredByF2)
{
    testing::ensureApplication();
    struct ReconnectingPrompts : testing::RecordingPrompts {
        std::function<void()> whileShown;
        void connectionLost(QWidget *parent, const ConnectionLost &lost) override
        {
            QTimer::singleShot(0, [this] { whileShown(); });
            ScreenPrompts::connectionLost(parent, lost);
        }
    } prompts;
    QString reconnectText;
    prompts.whileShown = [&] {
        if (auto *window = qobject_cast<ReconnectDialog *>(QApplication::activeModalWidget()))
            reconnectText = window->text();
        server(QStringLiteral("start"));
    };

    app::Session session(db());
    session.setOrganisation(app::readOrganisationRecord(db(), QStringLiteral("1397")));
    session.setUser(testing::userWithAll(true));
    lists::CitiesScreen screen(session);
    screen.setPrompts(prompts);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));

    QTest::keyClick(&screen, Qt::Key_F6);
    auto *name = static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")));
    name->setFocus();
    name->selectAll();
    name->insert(QStringLiteral("آبادان"));
    server(QStringLiteral("stop"));
    QTest::keyClick(&screen, Qt::Key_F2);

    EXPECT_TRUE(reconnectText.startsWith(kLost)) << reconnectText.toStdString();
    EXPECT_TRUE(reconnectText.contains(QStringLiteral("تلاش دوباره برای اتصال تا")));
    EXPECT_EQ(prompts.informed.size(), 1) << "told that the connection is back";
    EXPECT_TRUE(prompts.failures.isEmpty()) << prompts.failures.join(u'|').toStdString();
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Edit);
    EXPECT_EQ(name->text(), QStringLiteral("آبادان"));
    EXPECT_EQ(storedName(), QStringLiteral("اهواز"));

    QApplication::setActiveWindow(&screen); // as the window manager does once the boxes close
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse) << prompts.shown.join(u'|').toStdString();
    EXPECT_EQ(storedName(), QStringLiteral("آبادان"));
}

} // namespace
} // namespace pension::data
