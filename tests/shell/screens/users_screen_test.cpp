/*
 * Drives the users screen with real key presses and mouse clicks against a test database, then
 * reads the user_pas table directly to check what each path stored. The fixture creates user_pas
 * and the history table, signs in an administrator, and provides helpers to seed rows, read single
 * values, and move focus, open editors and type in the grid. Messages and questions go to
 * m_prompts rather than to dialogs, so tests assert on the exact texts shown. A screen must go
 * through open(), which sets the prompts before the first show so nothing shown at opening is
 * missed.
 */
#include "shell/screens/users_screen.h"

#include "data/history.h"
#include "data/screens/flag_box.h"
#include "data/screens/record_screen.h"
#include "data/screens/screen_prompts.h"
#include "session/passwords.h"
#include "session/screens/change_password_dialog.h"
#include "session/user_row.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace pension::app {
namespace {

// Builds a signed-in user with id 1 and the all right set; SetUp installs it, so every screen
// opens by default unless a test signs in someone else.
SignedInUser administrator()
{
    SignedInUser user;
    user.id = 1;
    user.name = QStringLiteral("admin");
    user.rights.all = true;
    return user;
}

class UsersScreenTest : public testing::DatabaseTest {
protected:
    // A QApplication must exist before any widget is built; the tables start empty and each test
    // seeds its own rows.
    void SetUp() override
    {
        pension::testing::ensureApplication();
        db().exec(db().dialect().createTable(
            QStringLiteral("user_pas"),
            data::Schema::instance().plainTable(QStringLiteral("user_pas"))));
        data::createHistoryTable(db());
        m_session.setUser(administrator());
    }

    // Flags left as a default QVariant are stored as NULL, which the screen treats as a third,
    // empty state distinct from 'True' and 'False'; the column names are quoted because one holds
    // a space and "all" is an SQL keyword.
    void addUser(const QString &name, const QVariant &all = {}, const QVariant &read = {})
    {
        db().exec(QStringLiteral("INSERT INTO user_pas (") + db().quote(QStringLiteral("user name")) +
                      QStringLiteral(", ") + db().quote(QStringLiteral("all")) +
                      QStringLiteral(", ") + db().quote(QStringLiteral("read")) +
                      QStringLiteral(") VALUES (?, ?, ?)"),
                  {name, all, read});
    }

    // Reads one column of the named user's row; DeleteAsksFirst relies on the result being null
    // once that row is gone.
    QVariant stored(const QString &name, const QString &column)
    {
        return db().scalar(QStringLiteral("SELECT ") + db().quote(column) +
                               QStringLiteral(" FROM user_pas WHERE ") +
                               db().quote(QStringLiteral("user name")) + QStringLiteral(" = ?"),
                           {name});
    }

    int userCount()
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM user_pas")).toInt();
    }

    // The window is activated and waited for so later key clicks reach its focus widget; a failed
    // ASSERT here only leaves this helper, so the calling test goes on.
    void open(UsersScreen &screen)
    {
        screen.setPrompts(m_prompts);
        screen.show();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        ASSERT_TRUE(screen.records().isOpen());
    }

    // Moves the current row without a click, which is enough to make the screen store the row
    // being left.
    static void goToRow(UsersScreen &screen, int row)
    {
        screen.grid().setCurrentIndex(screen.grid().model()->index(row, 0));
    }

    // Types into a grid cell through its editor, as the user does.
    static void typeIntoCell(UsersScreen &screen, int row, int column, const QString &text)
    {
        const QModelIndex index = screen.grid().model()->index(row, column);
        screen.grid().setCurrentIndex(index);
        // After F5 the name cell's line editor already has focus, and calling edit again would not
        // give a fresh editor.
        if (!qobject_cast<QLineEdit *>(QApplication::focusWidget())) // F5 opens one itself
            screen.grid().edit(index);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid commits the editor's text queued
    }

    // Rows as the database holds them, in ID order: "name:password" where the password is the
    // one given that verifies against the stored hash ("?" when none does).
    QStringList storedUsers(const QStringList &passwords)
    {
        QStringList users;
        QSqlQuery query =
            db().exec(QStringLiteral("SELECT ") + db().quote(QStringLiteral("user name")) +
                      QStringLiteral(", password FROM user_pas ORDER BY ") +
                      db().quote(QStringLiteral("ID")));
        // Every given password is tried and the last one that verifies wins, so no two entries may
        // match one hash; a row hashed from "pb" checked against {"pa","pb","pc","fresh","pn"}
        // gives "reza:pb".
        while (query.next()) {
            QString known = QStringLiteral("?");
            for (const QString &password : passwords) {
                if (verifyPassword(query.value(1).toString(), password))
                    known = password;
            }
            users << query.value(0).toString() + u':' + known;
        }
        return users;
    }

    void addUserWithPassword(const QString &name, const QString &password, const QVariant &all = {})
    {
        // Read is left NULL; only the hash from hashPassword reaches the table, never the plain
        // text.
        addUser(name, all);
        db().exec(QStringLiteral("UPDATE user_pas SET password = ? WHERE ") +
                      db().quote(QStringLiteral("user name")) + QStringLiteral(" = ?"),
                  {hashPassword(password), name});
    }

    // A mouse click on a cell, as the clerk picks it.
    static void clickCell(UsersScreen &screen, int row, int column)
    {
        const QModelIndex index = screen.grid().model()->index(row, column);
        // The click lands at the centre of the cell's rectangle in viewport coordinates, where a
        // real click would go.
        QTest::mouseClick(screen.grid().viewport(), Qt::LeftButton, {},
                          screen.grid().visualRect(index).center());
        QCoreApplication::processEvents();
    }

    // Keys typed where the focus is (the first one opens the cell's editor), then Enter.
    static void typeKeys(const QString &text)
    {
        // Each key goes to whatever has focus at that moment, so once the first key opens the
        // editor the rest land in it; only Latin-1 text can be typed this way.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    static void press(UsersScreen &screen, Qt::Key key)
    {
        QApplication::setActiveWindow(&screen); // the wait dialog may have taken it
        // Falls back to the screen itself when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, key);
        QCoreApplication::processEvents();
    }

    // The session is bound to the test database, and setUser on it decides what the next screen
    // may do.
    Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
};

// Every path a clerk takes, by keys and clicks, on the first, a middle and the last row; the
// database is read after each. A password is changed in the password cell of its own row, which
// F5 shows: the new row F5 adds is dropped when left empty and the password never becomes a name.
TEST_P(UsersScreenTest, EveryPathByKeysOnEveryRow)
{
    // Holds every password any path can leave behind, so each stored row resolves to a known one
    // instead of "?".
    const QStringList passwords{QStringLiteral("pa"), QStringLiteral("pb"), QStringLiteral("pc"),
                                QStringLiteral("fresh"), QStringLiteral("pn")};
    const QStringList start{QStringLiteral("ali:pa"), QStringLiteral("reza:pb"),
                            QStringLiteral("sara:pc")};
    // Rows 0, 1 and 2 are the first, a middle and the last of the three seeded users.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // The expected table with one row replaced, e.g. row 1 and "nima:pb" gives ali:pa,
        // nima:pb, sara:pc.
        const auto withRow = [&](const QString &user) {
            QStringList users = start;
            users[row] = user;
            return users;
        };
        // Each path starts from the same three users with ali alone holding all, so no path
        // depends on what an earlier one stored.
        const auto reset = [&](UsersScreen &screen) {
            db().exec(QStringLiteral("DELETE FROM user_pas"));
            addUserWithPassword(QStringLiteral("ali"), QStringLiteral("pa"),
                                QStringLiteral("True"));
            addUserWithPassword(QStringLiteral("reza"), QStringLiteral("pb"));
            addUserWithPassword(QStringLiteral("sara"), QStringLiteral("pc"));
            open(screen);
        };
        // The text before the colon, e.g. "sara" for row 2.
        const QString name = start.at(row).section(u':', 0, 0);
        {
            SCOPED_TRACE("change a password");
            // Each path gets its own screen in its own scope, destroyed before the next path
            // reseeds the table.
            UsersScreen screen(m_session, nullptr);
            reset(screen);
            clickCell(screen, row, 0);
            press(screen, Qt::Key_F5);
            // Only after F5 is the password column shown; the click puts the new password in the
            // chosen row, not in the row F5 added.
            clickCell(screen, row, 1);
            typeKeys(QStringLiteral("fresh"));
            press(screen, Qt::Key_F2);
            // Only the chosen row's password changes, and the empty row F5 added leaves nothing
            // behind.
            EXPECT_EQ(storedUsers(passwords), withRow(name + QStringLiteral(":fresh")));
        }
        {
            SCOPED_TRACE("rename");
            UsersScreen screen(m_session, nullptr);
            reset(screen);
            clickCell(screen, row, 0);
            // Typing over the name cell renames the user and keeps the password hash.
            typeKeys(QStringLiteral("nima"));
            press(screen, Qt::Key_F2);
            EXPECT_EQ(storedUsers(passwords),
                      withRow(QStringLiteral("nima:") + start.at(row).section(u':', 1)));
        }
        {
            SCOPED_TRACE("delete");
            UsersScreen screen(m_session, nullptr);
            reset(screen);
            if (row == 0) // the only administrator stays; another one first
                db().exec(QStringLiteral("UPDATE user_pas SET ") +
                          db().quote(QStringLiteral("all")) + QStringLiteral(" = 'True'"));
            clickCell(screen, row, 0);
            // With two administrators when row 0 is deleted, the last-administrator refusal never
            // fires.
            press(screen, Qt::Key_F7);
            QStringList users = start;
            users.removeAt(row);
            EXPECT_EQ(storedUsers(passwords), users);
        }
        {
            SCOPED_TRACE("add");
            UsersScreen screen(m_session, nullptr);
            reset(screen);
            // Starting from the password column checks that F5 still puts focus in the new row's
            // name cell.
            clickCell(screen, row, 1);
            press(screen, Qt::Key_F5);
            typeKeys(QStringLiteral("nima")); // F5 opened the new row's name cell
            // The row F5 appended follows the three seeded users, at index 3.
            clickCell(screen, 3, 1);
            typeKeys(QStringLiteral("pn"));
            press(screen, Qt::Key_F2);
            EXPECT_EQ(storedUsers(passwords), start + QStringList{QStringLiteral("nima:pn")});
        }
        // Prompts are not cleared between paths, so this proves none of the four paths on this row
        // showed any message.
        EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'\n').toStdString();
    }
}

// A user is stored with a name and a password, or not at all.
TEST_P(UsersScreenTest, NewUserWithoutPasswordIsRefused)
{
    addUserWithPassword(QStringLiteral("ali"), QStringLiteral("pa"), QStringLiteral("True"));
    UsersScreen screen(m_session, nullptr);
    open(screen);
    // F5 appends row 1 as the new row; only a name is typed into it.
    press(screen, Qt::Key_F5);
    typeKeys(QStringLiteral("nima"));
    press(screen, Qt::Key_F2);
    // Saving a name without a password is refused with emptyPasswordRefused.
    EXPECT_EQ(m_prompts.shown, QStringList{emptyPasswordRefused});
    clickCell(screen, 0, 0); // leaving the row is refused the same way
    EXPECT_EQ(m_prompts.shown, (QStringList{emptyPasswordRefused, emptyPasswordRefused}));
    // The new row stays current after the refusal, and nothing reaches the table.
    EXPECT_EQ(screen.records().position(), 1);
    EXPECT_EQ(userCount(), 1);

    clickCell(screen, 1, 1);
    // With a password typed into the same row the save goes through and both users verify.
    typeKeys(QStringLiteral("pn"));
    press(screen, Qt::Key_F2);
    EXPECT_EQ(storedUsers({QStringLiteral("pa"), QStringLiteral("pn")}),
              (QStringList{QStringLiteral("ali:pa"), QStringLiteral("nima:pn")}));
}

// Nobody would be left to manage users, the management password and the backups.
TEST_P(UsersScreenTest, LastAdministratorKeepsEveryRight)
{
    addUserWithPassword(QStringLiteral("ali"), QStringLiteral("pa"), QStringLiteral("True"));
    addUserWithPassword(QStringLiteral("reza"), QStringLiteral("pb"));
    UsersScreen screen(m_session, nullptr);
    open(screen);
    // After open ali's row is current and ali is the only administrator, so deleting is refused,
    // and so is clearing ali's all box just after; hence two refusals.
    press(screen, Qt::Key_F7);
    screen.flagBox(QStringLiteral("all"))->click();
    press(screen, Qt::Key_F2);
    EXPECT_EQ(m_prompts.shown, (QStringList{lastAdministratorRefused, lastAdministratorRefused}));
    EXPECT_EQ(userCount(), 2);
    EXPECT_EQ(stored(QStringLiteral("ali"), QStringLiteral("all")).toString(), u"True");
    press(screen, Qt::Key_Escape); // the refused change is dropped on the way out
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(stored(QStringLiteral("ali"), QStringLiteral("all")).toString(), u"True");

    // With a second administrator either may go.
    m_prompts.shown.clear();
    // Both users become administrators; the lowercase 'true' is read as set all the same.
    db().exec(QStringLiteral("UPDATE user_pas SET ") + db().quote(QStringLiteral("all")) +
              QStringLiteral(" = 'true'"));
    UsersScreen again(m_session, nullptr);
    open(again);
    again.flagBox(QStringLiteral("all"))->click();
    press(again, Qt::Key_F2);
    // A cleared flag is written as "False" rather than NULL.
    EXPECT_EQ(stored(QStringLiteral("ali"), QStringLiteral("all")).toString(), u"False");
    clickCell(again, 1, 0);
    // Reza is now the only administrator, so his deletion is refused once.
    press(again, Qt::Key_F7);
    EXPECT_EQ(m_prompts.shown, QStringList{lastAdministratorRefused});
    EXPECT_EQ(userCount(), 2);
    clickCell(again, 0, 0);
    // Ali no longer holds all, so she can be deleted with reza still present.
    press(again, Qt::Key_F7);
    EXPECT_EQ(userCount(), 1);
}

// The screen says what the insert and read rights govern beside their boxes.
TEST_P(UsersScreenTest, RightsSayWhatTheyGovern)
{
    addUser(QStringLiteral("ali"));
    UsersScreen screen(m_session, nullptr);
    open(screen);
    // Returns empty text when the label is missing or hidden, so either failure makes the contains
    // checks fail.
    const auto note = [&](const char *column) {
        const auto *label =
            screen.findChild<QLabel *>(QString::fromLatin1(column) + QStringLiteral("Note"));
        return label && label->isVisible() ? label->text() : QString();
    };
    EXPECT_TRUE(note("insert").contains(u"ويرايش"));
    EXPECT_TRUE(note("read").contains(u"چاپ"));
}

TEST_P(UsersScreenTest, ShowsFlagsAndHidesPasswords)
{
    addUser(QStringLiteral("ali"));
    // With no WHERE the update hits every row, which here is only ali; insert is set in lowercase
    // and delet to 'False'.
    db().exec(QStringLiteral("UPDATE user_pas SET password = ?, ") +
                  db().quote(QStringLiteral("insert")) + QStringLiteral(" = 'true', delet = 'False'"),
              {hashPassword(QStringLiteral("secret"))});
    UsersScreen screen(m_session, nullptr);
    open(screen);

    EXPECT_FALSE(screen.passwordColumnShown());
    EXPECT_EQ(screen.flagBox(QStringLiteral("insert"))->checkState(), Qt::Checked);
    EXPECT_EQ(screen.flagBox(QStringLiteral("delet"))->checkState(), Qt::Unchecked);
    // Read is NULL, shown as the partially checked third state.
    EXPECT_EQ(screen.flagBox(QStringLiteral("read"))->checkState(), Qt::PartiallyChecked);
    // The stock-keeping flags of user_pas mean nothing in a pension office and are not offered.
    EXPECT_EQ(screen.flagBox(QStringLiteral("v_anbar")), nullptr);
    // No flag box offered on the screen may carry that word in its text.
    for (const data::FlagBox *box : screen.findChildren<data::FlagBox *>())
        EXPECT_FALSE(box->text().contains(u"كالا")) << box->text().toStdString();
    const QModelIndex password = screen.grid().model()->index(0, 1);
    // The password cell shows a fixed mask and gives an empty edit value, so opening the editor
    // never exposes the hash.
    EXPECT_EQ(password.data().toString(), QStringLiteral("******"));
    EXPECT_TRUE(password.data(Qt::EditRole).toString().isEmpty());
}

TEST_P(UsersScreenTest, FlagClicksAreStoredWhenTheRowIsLeft)
{
    addUser(QStringLiteral("ali"));
    addUser(QStringLiteral("reza"));
    UsersScreen screen(m_session, nullptr);
    open(screen);

    screen.flagBox(QStringLiteral("insert"))->click(); // from empty: ticked
    screen.flagBox(QStringLiteral("delet"))->click();
    screen.flagBox(QStringLiteral("delet"))->click(); // ticked, then cleared
    // Flag clicks stay on the screen until the row is left; nothing is written yet.
    EXPECT_TRUE(stored(QStringLiteral("ali"), QStringLiteral("insert")).isNull());
    goToRow(screen, 1);
    // Leaving the row writes the ticked box as "True" and the cleared one as "False".
    EXPECT_EQ(stored(QStringLiteral("ali"), QStringLiteral("insert")).toString(),
              QStringLiteral("True"));
    EXPECT_EQ(stored(QStringLiteral("ali"), QStringLiteral("delet")).toString(),
              QStringLiteral("False"));
    // The boxes now show reza's row, whose insert flag is NULL.
    EXPECT_EQ(screen.flagBox(QStringLiteral("insert"))->checkState(), Qt::PartiallyChecked);
}

TEST_P(UsersScreenTest, NewUserIsStoredWithHashedPassword)
{
    addUser(QStringLiteral("admin"), QStringLiteral("True"), QStringLiteral("True"));
    UsersScreen screen(m_session, nullptr);
    open(screen);

    // F5 shows the password column and puts the record set in Insert state on a new row 1.
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_TRUE(screen.passwordColumnShown());
    ASSERT_EQ(screen.records().state(), data::RecordSet::State::Insert);
    typeIntoCell(screen, 1, 0, QStringLiteral("reza"));
    typeIntoCell(screen, 1, 1, QStringLiteral("secret"));
    QTest::keyClick(&screen, Qt::Key_F2);

    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'\n').toStdString();
    const QString hash = stored(QStringLiteral("reza"), QStringLiteral("password")).toString();
    // The stored value is a hash that verifies, not the plain text.
    EXPECT_NE(hash, QStringLiteral("secret"));
    EXPECT_TRUE(verifyPassword(hash, QStringLiteral("secret")));
    // The new row's password is masked once stored, like any other row's.
    EXPECT_EQ(screen.grid().model()->index(1, 1).data().toString(), QStringLiteral("******"));

    // An empty password typed over it keeps the one stored.
    typeIntoCell(screen, 1, 1, QString());
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(stored(QStringLiteral("reza"), QStringLiteral("password")).toString(), hash);

    // F2 stores what is still in the cell's editor.
    QApplication::setActiveWindow(&screen); // the wait dialog may have taken it
    const QModelIndex password = screen.grid().model()->index(1, 1);
    screen.grid().setCurrentIndex(password);
    screen.grid().edit(password);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("other"));
    // F2 is pressed while the editor is still open, so the save must take the editor's text first.
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_TRUE(verifyPassword(
        stored(QStringLiteral("reza"), QStringLiteral("password")).toString(),
        QStringLiteral("other")));
}

TEST_P(UsersScreenTest, NewRowWithoutNameIsDropped)
{
    addUser(QStringLiteral("ali"));
    UsersScreen screen(m_session, nullptr);
    open(screen);
    // F5 then F2 with nothing typed: no row is stored and the record set shrinks back to its one
    // row.
    QTest::keyClick(&screen, Qt::Key_F5);
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(userCount(), 1);
    EXPECT_EQ(screen.records().count(), 1);
}

TEST_P(UsersScreenTest, ExitCompletesTheRights)
{
    // firstAll and secondAll seed the all column of ali and reza, and current picks the row made
    // current before Esc; e.g. in the first case reza holds "True" and is current, so on exit his
    // three rights are written "true" and ali is given read "True".
    const struct {
        const char *what;
        QVariant firstAll;
        QVariant secondAll;
        int current;
        QStringList firstRights;  // delet, insert, read after leaving
        QStringList secondRights;
    } cases[] = {
        {"second row holds all: its rights written, the first may read",
         {},
         QStringLiteral("True"),
         1,
         {QString(), QString(), QStringLiteral("True")},
         {QStringLiteral("true"), QStringLiteral("true"), QStringLiteral("true")}},
        {"first row current with read empty",
         {},
         {},
         0,
         {QString(), QString(), QStringLiteral("True")},
         {QString(), QString(), QString()}},
        {"first row holds all",
         QStringLiteral("TRUE"),
         {},
         0,
         {QStringLiteral("true"), QStringLiteral("true"), QStringLiteral("true")},
         {QString(), QString(), QString()}},
        {"second row current without all: it may read, the first is left alone",
         {},
         {},
         1,
         {QString(), QString(), QString()},
         {QString(), QString(), QStringLiteral("True")}},
        {"read just cleared on the current row stays cleared",
         {},
         {},
         0,
         {QString(), QString(), QStringLiteral("False")},
         {QString(), QString(), QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM user_pas"));
        addUser(QStringLiteral("ali"), c.firstAll);
        addUser(QStringLiteral("reza"), c.secondAll);
        UsersScreen screen(m_session, nullptr);
        open(screen);
        goToRow(screen, c.current);
        // Only the last case expects read "False"; the box is clicked twice there, from empty to
        // ticked and then to cleared.
        if (c.firstRights.last() == u"False")
            screen.flagBox(QStringLiteral("read"))->click(); // empty: ticked, then cleared
        if (c.firstRights.last() == u"False")
            screen.flagBox(QStringLiteral("read"))->click();
        // Esc closes the screen and its record set; the rights checked below are what the exit
        // wrote.
        QTest::keyClick(&screen, Qt::Key_Escape);
        EXPECT_FALSE(screen.isVisible());
        EXPECT_FALSE(screen.records().isOpen());

        // Read back in the same delet, insert, read order as the expected lists.
        const QStringList rights{QStringLiteral("delet"), QStringLiteral("insert"),
                                 QStringLiteral("read")};
        QStringList first, second;
        for (const QString &right : rights) {
            first << stored(QStringLiteral("ali"), right).toString();
            second << stored(QStringLiteral("reza"), right).toString();
        }
        EXPECT_EQ(first, c.firstRights);
        EXPECT_EQ(second, c.secondRights);
    }
}

// The menu sends only administrators here; the screen checks again and opens nothing for others.
TEST_P(UsersScreenTest, RefusesToOpenForAUserWithoutAll)
{
    // Seeded only to prove no row is read or removed for a refused clerk.
    addUser(QStringLiteral("ali"));
    const struct {
        const char *what;
        bool insert, remove;
    } clerks[] = {{"read only", false, false}, {"insert and delete but not all", true, true}};
    for (const auto &c : clerks) {
        SCOPED_TRACE(c.what);
        m_prompts.shown.clear();
        SignedInUser clerk;
        clerk.id = 2;
        clerk.name = QStringLiteral("reza");
        // Insert and delete rights without all still do not open the screen.
        clerk.rights.mayInsert = c.insert;
        clerk.rights.mayDelete = c.remove;
        m_session.setUser(clerk);
        UsersScreen screen(m_session, nullptr);
        // open() is not used since it asserts the records are open, which must not happen here.
        screen.setPrompts(m_prompts);
        screen.show();
        EXPECT_EQ(m_prompts.shown, QStringList{usersRefused});
        EXPECT_EQ(screen.grid().model(), nullptr); // no row was read
        // The screen hides itself later rather than during show, so the test waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.isVisible(); }));
    }
    EXPECT_EQ(userCount(), 1);
}

TEST_P(UsersScreenTest, DeleteAsksFirst)
{
    addUser(QStringLiteral("ali"));
    addUser(QStringLiteral("reza"));
    UsersScreen screen(m_session, nullptr);
    open(screen);
    // The help lines the screen lists under "users-help", compared in order.
    EXPECT_EQ(pension::testing::pressF1(screen, QStringLiteral("users-help")),
              (QStringList{QStringLiteral("F2 ذخيره"), QStringLiteral("F7 حذف كاربر"),
                           QStringLiteral("F5 كاربر جديد"), QStringLiteral("F9 رمز عبور مدیریت"),
                           QStringLiteral("Esc خروج"),
                           QStringLiteral("F1 راهنما")}));
    // With the answer set to no, the question is recorded and both rows stay.
    m_prompts.answer = false;
    QTest::keyClick(&screen, Qt::Key_F7);
    EXPECT_EQ(m_prompts.questions, QStringList{QStringLiteral("آيا كاربر مورد نظر حذف شود ؟")});
    EXPECT_EQ(userCount(), 2);
    m_prompts.answer = true;
    QTest::keyClick(&screen, Qt::Key_F7);
    EXPECT_EQ(userCount(), 1);
    // Ali's row was current and is the one deleted; reza's row remains.
    EXPECT_TRUE(stored(QStringLiteral("ali"), QStringLiteral("ID")).isNull());
    EXPECT_FALSE(stored(QStringLiteral("reza"), QStringLiteral("ID")).isNull());
}

TEST_P(UsersScreenTest, ChangePasswordChecksTheCurrentOneAndTheRepeat)
{
    addUser(QStringLiteral("ali"));
    const QString oldHash = hashPassword(QStringLiteral("old"));
    db().exec(QStringLiteral("UPDATE user_pas SET password = ?"), {oldHash});
    SignedInUser ali;
    // The ID is read back from the table because the database assigns it, and the session must
    // name ali's actual row.
    ali.id = db().scalar(QStringLiteral("SELECT ") + db().quote(QStringLiteral("ID")) +
                         QStringLiteral(" FROM user_pas"))
                 .toLongLong();
    ali.name = QStringLiteral("ali");
    m_session.setUser(ali);

    const struct {
        QString current, fresh, repeat;
        QString failure; // empty: stored
    } cases[] = {
        {QStringLiteral("wrong"), QStringLiteral("new"), QStringLiteral("new"),
         QStringLiteral("رمز عبور فعلي درست نيست")},
        {QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("neW"),
         QStringLiteral("رمز عبور جديد با تکرار آن يکسان نيست")},
        {QStringLiteral("old"), QString(), QString(), emptyPasswordRefused},
        {QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new"), QString()},
    };
    // The success case runs last, so each failing case can expect the original hash still stored.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure.toStdString());
        m_prompts.shown.clear();
        ChangePasswordDialog dialog(m_session, nullptr);
        dialog.setPrompts(m_prompts);
        dialog.findChild<QLineEdit *>(QStringLiteral("currentPassword"))->setText(c.current);
        dialog.findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(c.fresh);
        dialog.findChild<QLineEdit *>(QStringLiteral("repeatPassword"))->setText(c.repeat);
        // accept is called directly, without showing the dialog, and runs the checks on the three
        // fields.
        dialog.accept();
        const QString hash = stored(QStringLiteral("ali"), QStringLiteral("password")).toString();
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(m_prompts.shown.isEmpty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(verifyPassword(hash, QStringLiteral("new")));
        } else {
            EXPECT_EQ(m_prompts.shown, QStringList{c.failure});
            // Any refusal leaves the stored hash exactly as it was.
            EXPECT_EQ(hash, oldHash);
        }
    }
}

PENSION_BACKEND_TESTS(UsersScreenTest);

} // namespace
} // namespace pension::app
