/*
 * Sets up the shared fixture for the list-screen tests. It opens a fresh database for the working
 * year, signs in a user with every right, and gives the tests helpers to add cities and fund
 * types, activate windows, type Persian text and save screenshots. Prompts are recorded in
 * m_prompts instead of being shown, so a test can check that none appeared.
 */
#pragma once

#include "data/screens/screen_prompts.h"
#include "data/year_setup.h"
#include "session/session.h"
#include "session/working_year.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace pension::lists::testing {

// A signed-in session of the working year 1397 over a fresh database, for the list screens.
class ListScreenTest : public pension::testing::DatabaseTest {
protected:
    static inline const QString Year = QStringLiteral("1397");

    void SetUp() override
    {
        // A QApplication has to exist before any widget in the test is built.
        pension::testing::ensureApplication();
        data::initialiseDatabase(db(), Year);
        m_session.setOrganisation(app::readOrganisationRecord(db(), Year));
        app::SignedInUser user;
        user.id = 1;
        // Every right is granted, so no command is disabled or refused on rights in these tests.
        user.rights.all = true;
        m_session.setUser(user);
    }

    void addCity(int code, const QString &name)
    {
        db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"), {code, name});
    }
    void addFundType(int code, const QString &title)
    {
        db().exec(QStringLiteral("INSERT INTO list_vam (cod_vam, onvan_vam) VALUES (?, ?)"),
                  {code, title});
    }

    static void showActive(QWidget &widget)
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        // ASSERT only leaves this helper, so a caller that must stop when activation fails has to
        // check HasFatalFailure itself.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
    static void retype(QWidget *box, const QString &text)
    {
        // The cast is unchecked, so callers must pass a box that really is a QLineEdit.
        auto *edit = static_cast<QLineEdit *>(box);
        edit->setFocus();
        // Selecting everything first makes the insert replace the old text rather than add to it.
        edit->selectAll();
        edit->insert(text); // QTest types Latin keys only
    }
    // Saved as <name>.png when PENSION_SCREENSHOT_DIR is set, to look at the screen.
    static void screenshot(QWidget &widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("PENSION_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // Processes events for 50 ms before grabbing, so the image is taken after pending work has
        // run.
        QTest::qWait(50);
        EXPECT_TRUE(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")));
    }

    // Built after the base class, so db() is already open when the session takes it.
    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
};

} // namespace pension::lists::testing
