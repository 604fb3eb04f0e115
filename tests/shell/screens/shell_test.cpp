/*
 * Drives the program's shell end to end under gtest with a real QApplication. It covers the
 * start-up window reading a deployment folder, single-instance claiming, Persian Qt texts, the
 * about dialog, sign-in, the main menu with its groups and panels, the officials screen and
 * background pictures. Free helpers and the ShellTest fixture lay out a temporary deployment
 * (id.txt, connection.ini, the server-name file, image.txt and a picture gallery) around a fresh
 * SQLite database set up for 1397. start() then opens a StartUpWindow and waits for its sign-in
 * screen, and SignedInShellTest also signs in the user ali. Prompts go to a RecordingPrompts
 * object, so tests read the recorded messages, failures and questions, and set its answer before a
 * question is asked. A modal dialog holds the click that opened it until it closes, so tests catch
 * such dialogs with timers that poll activeModalWidget.
 */
#include "data/database.h"
#include "data/persian_text.h"
#include "data/screens/record_screen.h"
#include "data/screens/screen_prompts.h"
#include "data/year_setup.h"
#include "session/passwords.h"
#include "session/user_row.h"
#include "shell/background_gallery.h"
#include "shell/screens/about_dialog.h"
#include "shell/screens/application_style.h"
#include "shell/screens/background_chooser.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/officials_screen.h"
#include "shell/screens/sign_in_screen.h"
#include "shell/screens/single_instance.h"
#include "shell/screens/start_up_window.h"
#include "shell/screens/users_screen.h"
#include "shell/version.h"
#include "support/screen_testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>

namespace pension::app {
namespace {

// Gets the shared test QApplication and hands it to setUpApplication. Every test and fixture here
// calls this before building a widget, because widgets need an application object to exist.
void ensureApplication()
{
    setUpApplication(pension::testing::ensureApplication());
}

// Polls until the condition holds or more than `ms` milliseconds have passed, returning which of
// the two happened. The condition is checked before any wait, so one that already holds returns at
// once. With the default of 3000 ms and 5 ms steps, that is roughly 600 polls at most.
bool waitFor(const std::function<bool()> &condition, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        // qWait processes events while it sleeps, so timers, queued signals and window activation
        // move on between polls. A plain sleep would freeze the very work being waited for.
        QTest::qWait(5);
    }
    return true;
}

// What the user reads carries Persian digits only.
void expectPersianDigits(const QLabel *label)
{
    const QString text = label->text();
    // Requires at least one Persian digit, so an empty label or one without any number fails here
    // and not only on the next check.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("[۰-۹]")))) << text.toStdString();
    // Any ASCII digit fails, even one mixed in with Persian ones.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[0-9]")))) << text.toStdString();
}

// Writes `content` to `path`, creating missing parent folders first. An ASSERT inside a void
// helper only returns from this helper, so the calling test carries on and fails later on what is
// missing. The QFile closes when it goes out of scope, so the bytes are on disk before the caller
// goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A deployment of edition profile 3 whose server-name file names `serverName`.
void writeDeployment(const QString &folder, const QByteArray &serverName)
{
    // id.txt names the edition key "office"; connection.ini maps that key to profile 3, which
    // holds the login name and the header text.
    writeFile(folder + QStringLiteral("/id.txt"), "office");
    writeFile(folder + QStringLiteral("/connection.ini"),
              "[editions]\noffice=3\n[profile3]\nlogin=clerk\nheader=\"اداره کل بازنشستگی\"\n");
    // The server-name file is written exactly as given, with no trailing newline. A value is
    // either "sqlite:" plus a path or a host with a port, as the cases below show.
    writeFile(folder + QStringLiteral("/Server Name.txt"), serverName);
}

// Failures of the start-up: each leaves the window visible with its failure panel after the
// message naming what went wrong.
TEST(StartUpWindow, FailureShowsTheMessageAndThenThePanel)
{
    ensureApplication();
    // Builds a deployment step for one server name. Each case gets a function of the folder, so a
    // fresh temporary folder can be filled per case.
    const auto server = [](const QByteArray &serverName) {
        return [serverName](const QString &folder) { writeDeployment(folder, serverName); };
    };
    // Writes a single file only, so that the other of id.txt and connection.ini is left out of the
    // folder.
    const auto only = [](const QString &name, const QByteArray &content) {
        return [=](const QString &folder) { writeFile(folder + u'/' + name, content); };
    };
    // Each case pairs a deployment with the text that the one failure message must contain, for
    // example "typo.sqlite" when the named database file does not exist.
    const struct {
        const char *what;
        std::function<void(const QString &)> deploy;
        QString named;
    } cases[] = {
        {"sqlite in a missing folder", server("sqlite:no/such/folder/db.sqlite"),
         QStringLiteral("no/such/folder")},
        {"sqlite file missing", server("sqlite:typo.sqlite"), QStringLiteral("typo.sqlite")},
        {"closed port", server("127.0.0.1:1"), QStringLiteral("127.0.0.1")},
        {"id.txt missing", only(QStringLiteral("connection.ini"), "[editions]\noffice=3\n"),
         QStringLiteral("id.txt")},
        {"connection.ini missing", only(QStringLiteral("id.txt"), "office"),
         QStringLiteral("connection.ini")},
    };
    for (const auto &c : cases) {
        // A fresh temporary folder per case, removed at the end of the iteration, so no case sees
        // another case's files.
        QTemporaryDir settings;
        c.deploy(settings.path());
        pension::testing::RecordingPrompts prompts;
        // Both the deployment folder and the gallery folder are the same temporary folder here,
        // since no start-up in this test gets as far as needing pictures.
        StartUpWindow window(settings.path(), settings.path(), prompts);
        QSignalSpy ended(&window, &StartUpWindow::programEnded);
        window.show();
        // A long limit, because reaching a closed port or probing a database can take a while
        // before the failure is known.
        ASSERT_TRUE(waitFor([&] { return window.hasFailed(); }, 15000)) << c.what;
        // Exactly one message per failure: a second prompt would mean the failure was reported
        // twice.
        ASSERT_EQ(prompts.shown.size(), 1) << c.what;
        EXPECT_TRUE(prompts.shown.first().contains(c.named))
            << c.what << ": " << prompts.shown.first().toStdString();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.failurePanel()->isVisible());
        const QList<QLabel *> labels = window.failurePanel()->findChildren<QLabel *>();
        // The failure panel must carry this fixed Persian label among its labels, whatever the
        // cause of the failure was.
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
            return label->text() == u"برقراري ارتباط با سرور امكان پذير نيست";
        }));
        // A failed start-up never builds the sign-in screen.
        EXPECT_EQ(window.signInScreen(), nullptr);
        window.close(); // the main window: closing it ends the program
        // Closing the window emits programEnded exactly once, as the spy counts.
        EXPECT_EQ(ended.count(), 1);
    }
}

TEST(SingleInstance, SecondStartAsksTheFirstToComeForward)
{
    ensureApplication();
    // The process id makes the path unique per test run, so two runs on one machine do not claim
    // each other's instance.
    const QString path =
        QStringLiteral("/test/") + QString::number(QCoreApplication::applicationPid());
    SingleInstance first(path);
    QSignalSpy forward(&first, &SingleInstance::activationRequested);
    // The first claim succeeds and makes this object the running instance.
    ASSERT_TRUE(first.claim());
    SingleInstance second(path);
    // A second claim on the same path is refused and, instead, asks the first to come forward
    // through activationRequested.
    EXPECT_FALSE(second.claim());
    // The request may arrive asynchronously, so the test waits for it while events are processed.
    EXPECT_TRUE(waitFor([&] { return forward.count() == 1; }));
    // Another executable path runs a copy of its own.
    SingleInstance elsewhere(path + QStringLiteral("/other"));
    EXPECT_TRUE(elsewhere.claim());
}

TEST(QtTexts, MessageBoxButtonsArePersian)
{
    ensureApplication();
    // One box carrying all four standard buttons, so each translated text can be read off the same
    // dialog.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("هشدار"), QStringLiteral("؟"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    const struct {
        QMessageBox::StandardButton button;
        const char16_t *text;
    } cases[] = {{QMessageBox::Yes, u"بله"},
                 {QMessageBox::No, u"نه"},
                 {QMessageBox::Ok, u"تأیید"},
                 {QMessageBox::Cancel, u"انصراف"}};
    for (const auto &c : cases)
        EXPECT_EQ(box.button(c.button)->text().remove(u'&'), QString::fromUtf16(c.text));
    box.show();
    pension::testing::screenshot(box, QStringLiteral("message-box"));
}

TEST(AboutDialog, NamesTheProgramItsVersionAndTheDatabaseInUse)
{
    ensureApplication();
    // Runs once per database kind, pairing each dialect with the name that the about dialog must
    // show for it.
    for (const auto &[kind, database] :
         {std::pair{data::Dialect::Kind::Sqlite, QStringLiteral("SQLite")},
          std::pair{data::Dialect::Kind::Postgres, QStringLiteral("PostgreSQL")}}) {
        AboutDialog about(kind, nullptr);
        about.show();
        EXPECT_EQ(about.windowTitle(), u"درباره تیرناک");
        QStringList texts;
        for (const QLabel *label : about.findChildren<QLabel *>())
            texts << label->text();
        // All four labels are compared as one ordered list, so both an extra label and a change in
        // order fail the test.
        EXPECT_EQ(texts, (QStringList{QStringLiteral("حقوق بازنشستگان"), QStringLiteral("تحت شبکه"),
                                      QStringLiteral("بانک اطلاعاتي : ") + database,
                                      QStringLiteral("Version ") + app::programVersion()}));
        pension::testing::screenshot(about, QStringLiteral("about-") + database);
        // Escape must close the dialog.
        QTest::keyClick(&about, Qt::Key_Escape);
        EXPECT_FALSE(about.isVisible());
    }
}

TEST(AboutDialog, FOneListsItsKeys)
{
    ensureApplication();
    AboutDialog about(data::Dialect::Kind::Sqlite, nullptr);
    about.show();
    // The dialog is made the active window, and the test waits until it is, so that the F1 key
    // reaches it and not some other window.
    QApplication::setActiveWindow(&about);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    // pressF1 returns the help lines that are shown; the comparison is of an ordered list, so
    // order counts.
    EXPECT_EQ(pension::testing::pressF1(about, QStringLiteral("about-help")),
              (QStringList{QStringLiteral("Enter خروج"), QStringLiteral("Esc خروج"),
                           QStringLiteral("F1 راهنما")}));
    EXPECT_TRUE(about.isVisible()); // F1 does not close it, as a click would
}

// A started program on a SQLite database of its own, with the gallery in a temporary folder.
class ShellTest : public ::testing::Test {
protected:
    // The database is created and filled for 1397 before the deployment names it, so start() finds
    // a working year. The server name "sqlite:office.sqlite" is relative and refers to the file
    // made next to the other deployment files.
    void SetUp() override
    {
        ensureApplication();
        m_databasePath = m_folder.filePath(QStringLiteral("office.sqlite"));
        // IfMissing::Create makes a new database file in the temporary folder rather than failing
        // when none exists.
        m_database = data::Database::open(QStringLiteral("sqlite:") + m_databasePath,
                                          data::Database::IfMissing::Create);
        data::initialiseDatabase(*m_database, QStringLiteral("1397"));
        writeDeployment(m_folder.path(), "sqlite:office.sqlite");
        m_gallery = m_folder.filePath(QStringLiteral("gallery"));
        // The gallery pictures are written into their own folder; tests below expect names such as
        // 1.jpg, 16.jpg and 36.jpg in it.
        writeBackgroundGallery(m_gallery);
        // image.txt holds the gallery folder with a trailing '/', which is the prefix that stored
        // picture names are built on.
        writeFile(m_folder.filePath(QStringLiteral("image.txt")), m_gallery.toUtf8() + '/');
    }

    // The window is dropped first and the fixture's own database handle after it. The temporary
    // folder, as a member, goes last, after everything that used its files.
    void TearDown() override
    {
        m_window.reset();
        m_database.reset();
    }

    // Inserts a user_pas row with a hashed password, the unit in column shahrstan, and the "all"
    // flag. The default of "True" is what the tests treat as an administrator, while "False" makes
    // a clerk. Returns the new row's id, which userValue uses to read that row again.
    qint64 addUser(const QString &name, const QString &password, const QString &unit = {},
                   const QString &all = QStringLiteral("True"))
    {
        QSqlQuery query = m_database->exec(
            QStringLiteral("INSERT INTO user_pas (\"user name\", password, shahrstan, \"all\") "
                           "VALUES (?, ?, ?, ?)"),
            {name, hashPassword(password), unit, all});
        return m_database->lastInsertId(query);
    }

    // Goes back to the sign-in screen through the menu's new-user command, then signs in. This is
    // how tests make a changed user_pas row take effect, because rights are taken at sign-in.
    void signInAgain(const QString &name, const QString &password)
    {
        menu()->newUser();
        typeAndSignIn(name, password);
        ASSERT_TRUE(menuShown());
    }

    // The gallery folder is passed as the second folder. If the sign-in screen never shows, the
    // recorded messages are printed to say why.
    void start()
    {
        m_window = std::make_unique<StartUpWindow>(m_folder.path(), m_gallery, m_prompts);
        m_window->show();
        ASSERT_TRUE(waitFor([&] { return signIn() && signIn()->isVisible(); }))
            << m_prompts.shown.join(u'\n').toStdString();
        // Makes the sign-in screen active so that key clicks in the tests reach it.
        QApplication::setActiveWindow(signIn());
    }

    // Sets the box texts directly and calls signIn(), with no key events, so the sign-in-on-Enter
    // path is tested separately below.
    void typeAndSignIn(const QString &name, const QString &password)
    {
        signIn()->userBox()->setText(name);
        signIn()->passwordBox()->setText(password);
        signIn()->signIn();
    }

    // Password hashing is slow on a loaded machine: give the sign-in time.
    bool menuShown()
    {
        return waitFor([&] { return menu()->isVisible(); }, 15000);
    }

    // These accessors go through m_window, so start() must have run first. session() dereferences
    // its pointer, which the tests only use after signing in.
    SignInScreen *signIn() const { return m_window->signInScreen(); }
    MainMenu *menu() const { return m_window->mainMenu(); }
    Session &session() const { return *m_window->session(); }

    // Returns the first column of the first row for `sql`, with `values` bound in order.
    QVariant stored(const QString &sql, const QVariantList &values = {})
    {
        return m_database->scalar(sql, values);
    }

    static void screenshot(QWidget *widget, const QString &name)
    {
        pension::testing::screenshot(*widget, name);
    }

    // The dialog `command` opens, closed again at once (after its screenshot): its class name, or
    // empty when none opened.
    static QString dialogOpenedBy(QPushButton *command, const QString &shot)
    {
        QString opened;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                poll.stop();
                opened = QString::fromLatin1(modal->metaObject()->className());
                screenshot(modal, shot);
                modal->close();
            }
        });
        poll.start();
        command->click();
        return opened;
    }

    // Holds the database, the deployment files and the gallery, and is removed with the fixture.
    QTemporaryDir m_folder;
    QString m_databasePath;
    QString m_gallery;
    std::unique_ptr<data::Database> m_database;
    // Collects every message, failure and question the program raises, and supplies the answer to
    // questions.
    pension::testing::RecordingPrompts m_prompts;
    std::unique_ptr<StartUpWindow> m_window;
};

TEST_F(ShellTest, StartUpStampsTheWorkingDateAndHandsOverToSignIn)
{
    // After start() the start-up window is hidden and the sign-in screen has taken over.
    start();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(session().workingYear(), u"1397");
    EXPECT_EQ(session().editionKey(), u"office");
    // The working date begins with the working year, as "1397/...", and start-up writes the same
    // text into masolin_1397.
    EXPECT_TRUE(session().organisation().workingDate.startsWith(u"1397/"));
    EXPECT_EQ(stored(QStringLiteral("SELECT \"date\" FROM masolin_1397")).toString(),
              session().organisation().workingDate);
    // The date label begins with its Persian caption, and both the date and the clock show Persian
    // digits only.
    EXPECT_TRUE(signIn()->dateLabel()->text().startsWith(u"امروز : "));
    expectPersianDigits(signIn()->dateLabel());
    expectPersianDigits(signIn()->clockLabel());
    // A clean start raises no message at all.
    EXPECT_TRUE(m_prompts.shown.isEmpty());
}

TEST_F(ShellTest, FirstSignInCreatesTheAdministrator)
{
    start();
    // With user_pas empty, the screen offers to create the first administrator and shows a box to
    // repeat the password.
    ASSERT_TRUE(signIn()->offersFirstAdministrator());
    EXPECT_TRUE(signIn()->repeatBox()->isVisible());
    screenshot(signIn(), QStringLiteral("sign-in-first-administrator"));

    // A repeat that does not match the password is refused with a message, and no row is written.
    signIn()->repeatBox()->setText(QStringLiteral("other"));
    typeAndSignIn(QStringLiteral("admin"), QStringLiteral("secret"));
    EXPECT_EQ(m_prompts.shown, QStringList{QStringLiteral("رمز عبور و تکرار آن يکسان نيستند")});
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM user_pas")).toInt(), 0);

    // A failed attempt holds back the next one for failedSignInDelay; the extra 50 ms makes sure
    // that wait is over before signing in again.
    QTest::qWait(int(failedSignInDelay.count()) + 50);
    // The name and password boxes keep their text after the failure, so only the repeat box needs
    // to be corrected.
    signIn()->repeatBox()->setText(QStringLiteral("secret"));
    signIn()->signIn();
    ASSERT_TRUE(menuShown());
    EXPECT_FALSE(signIn()->isVisible());
    // A successful sign-in leaves the progress bar at 100.
    EXPECT_EQ(signIn()->progressBar()->value(), 100);
    EXPECT_TRUE(session().user().managesUsers());
    EXPECT_EQ(session().user().name, u"admin");
    // The administrator that was created gets "True" in the "all" column, the same value addUser
    // uses for an administrator.
    EXPECT_EQ(stored(QStringLiteral("SELECT \"all\" FROM user_pas WHERE \"user name\" = 'admin'"))
                  .toString(),
              u"True");
}

TEST_F(ShellTest, FailedSignInSaysSoAndWaitsBeforeTheNextAttempt)
{
    // "alireza" begins with "ali", so typing "ali" shows how the user box behaves when the typed
    // name also starts a longer name.
    addUser(QStringLiteral("ali"), QStringLiteral("1"));
    addUser(QStringLiteral("alireza"), QStringLiteral("2"));
    start();
    EXPECT_FALSE(signIn()->offersFirstAdministrator());
    EXPECT_FALSE(signIn()->repeatBox()->isVisible());

    // The user box turns yellow while no user matches and hands on at a unique match.
    signIn()->userBox()->setFocus();
    // "al" names no user, so the box turns yellow.
    QTest::keyClicks(signIn()->userBox(), QStringLiteral("al"));
    EXPECT_TRUE(signIn()->userBox()->styleSheet().contains(u"#FFFF00"));
    // With "ali" the yellow goes, even though "alireza" also begins with those letters, and focus
    // passes to the password box.
    QTest::keyClicks(signIn()->userBox(), QStringLiteral("i"));
    EXPECT_FALSE(signIn()->userBox()->styleSheet().contains(u"#FFFF00"));
    EXPECT_TRUE(waitFor([&] { return signIn()->passwordBox()->hasFocus(); }));
    screenshot(signIn(), QStringLiteral("sign-in"));

    // Password "2" belongs to alireza, not to ali, so this attempt fails with a single message.
    typeAndSignIn(QStringLiteral("ali"), QStringLiteral("2"));
    EXPECT_EQ(m_prompts.shown, QStringList{QStringLiteral("چنين کاربری وجود ندارد")});
    EXPECT_EQ(signIn()->userBox()->text(), u"ali"); // the boxes keep their text

    // Right away, even the right password is not taken; that one Enter signs in after the wait.
    signIn()->passwordBox()->setText(QStringLiteral("1"));
    // This Enter falls inside the failure delay: 100 ms later there is still no menu and the
    // progress bar stays at 0.
    QTest::keyClick(signIn()->passwordBox(), Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_EQ(signIn()->progressBar()->value(), 0);
    // With no further key press, the menu appears once the delay is over, so the held Enter is
    // acted on and not lost.
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(session().user().name, u"ali");
    // Still one message: the held attempt raised no second one.
    EXPECT_EQ(m_prompts.shown.size(), 1);
}

// With the real message box: the Enter that closes it leaves the focus in the password box, and
// one Enter after the wait signs in.
TEST_F(ShellTest, EnterAfterTheFailureMessageSignsInTheFirstTime)
{
    addUser(QStringLiteral("ali"), QStringLiteral("1"));
    start();
    // With showBoxes set, the recording prompts also show real message boxes, so the keyboard
    // focus path runs as it does for a user.
    m_prompts.showBoxes = true;
    QString button;
    // Fires inside the message box's event loop, records the first button's text, and presses
    // Return to close the box. It returns quietly if no message box is active.
    QTimer::singleShot(200, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        button = box->buttons().value(0)->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    signIn()->userBox()->setText(QStringLiteral("ali"));
    // The password is typed with key events, so the password box really holds the text that is
    // later checked for selection.
    QTest::keyClicks(signIn()->passwordBox(), QStringLiteral("2"));
    QTest::keyClick(signIn()->passwordBox(), Qt::Key_Return);
    // keyClick returns only after the box has closed, so the message is already recorded by this
    // point.
    EXPECT_EQ(m_prompts.shown, QStringList{QStringLiteral("چنين کاربری وجود ندارد")});
    EXPECT_FALSE(button.isEmpty());
    ASSERT_TRUE(waitFor([&] { return signIn()->passwordBox()->hasFocus(); }));

    // The wrong password is left selected, so typing the right one replaces it rather than
    // appending to it.
    EXPECT_EQ(signIn()->passwordBox()->selectedText(), u"2");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    // Waits out the whole failure delay, so the Enter that follows is the first attempt that is
    // taken.
    QTest::qWait(int(failedSignInDelay.count()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(session().user().name, u"ali");
}

TEST_F(ShellTest, MaintenanceSignInShowsTheSystemManagerAndStoresNoPicture)
{
    const qint64 first = addUser(QStringLiteral("ali"), QStringLiteral("1"));
    QFile ini(m_folder.filePath(QStringLiteral("connection.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // Adds a [maintenance] section naming a service account and the hash of its password; this
    // account has no user_pas row.
    ini.write("[maintenance]\nuser=service\npassword_hash=" +
              hashPassword(QStringLiteral("s3cret")).toLatin1() + "\n");
    ini.close();
    start();
    typeAndSignIn(QStringLiteral("service"), QStringLiteral("s3cret"));
    ASSERT_TRUE(menuShown());
    // After signing in, the user box shows the system manager's Persian name instead of the typed
    // "service".
    EXPECT_EQ(signIn()->userBox()->text(), u"مدير سيستم");
    EXPECT_TRUE(session().user().maintenance);
    // Status panel 1 shows the unit and panel 4 the user's name.
    EXPECT_EQ(menu()->statusPanel(1)->text(), u" واحد : واحد مركزي");
    EXPECT_EQ(menu()->statusPanel(4)->text(), u" نام کاربر :  مدير سيستم");

    // The maintenance account has no row: a picture lasts for the run and no user's row changes.
    menu()->nextPicture();
    EXPECT_EQ(menu()->backgroundPath(), m_gallery + QStringLiteral("/1.jpg"));
    // ali's row has never had an image, and it still has none after the picture step.
    EXPECT_TRUE(userValue(*m_database, first, QStringLiteral("image")).isNull());
}

class SignedInShellTest : public ShellTest {
protected:
    // Every test of this class starts with ali signed in, with the unit "شهرستان نمونه" and
    // administrator rights.
    void SetUp() override
    {
        ShellTest::SetUp();
        m_userId =
            addUser(QStringLiteral("ali"), QStringLiteral("1"), QStringLiteral("شهرستان نمونه"));
        start();
        typeAndSignIn(QStringLiteral("ali"), QStringLiteral("1"));
        ASSERT_TRUE(menuShown());
    }

    // Reads the image column of ali's row, which is where the picture choices below are stored.
    QString userImage()
    {
        return userValue(*m_database, m_userId, QStringLiteral("image")).toString();
    }

    qint64 m_userId = -1;
};

TEST_F(SignedInShellTest, MenuShowsYearUnitDateAndUser)
{
    // The year label shows the working year in Persian digits.
    EXPECT_EQ(menu()->yearLabel()->text(), u"سال ۱۳۹۷");
    EXPECT_EQ(menu()->statusPanel(0)->text(), u"F1  : راهنما");
    EXPECT_EQ(menu()->statusPanel(1)->text(), u" واحد : شهرستان نمونه");
    EXPECT_TRUE(menu()->statusPanel(2)->text().startsWith(u" ساعت :  "));
    // The kept date is ASCII; the status bar shows it in Persian digits, as the clock.
    EXPECT_EQ(data::latinDigits(menu()->statusPanel(3)->text()),
              QStringLiteral(" تاريخ :  ") + session().organisation().workingDate);
    // Panels 2 and 3 are the clock and the date, both shown in Persian digits.
    for (const int panel : {2, 3})
        expectPersianDigits(menu()->statusPanel(panel));
    EXPECT_EQ(menu()->statusPanel(4)->text(), u" نام کاربر :  ali");
    // A user without a picture of their own sees the first of the gallery.
    EXPECT_EQ(menu()->backgroundPath(), m_gallery + QStringLiteral("/1.jpg"));
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'\n').toStdString();
    screenshot(menu(), QStringLiteral("main-menu"));

    // F1 lists Esc and the commands the menu offers, each once; unbuilt screens are left out.
    QApplication::setActiveWindow(menu());
    // The help list is compared by its first and last entries and by membership, so its middle
    // order is left free.
    const QStringList help = pension::testing::pressF1(*menu(), QStringLiteral("main-menu-help"));
    ASSERT_FALSE(help.isEmpty());
    EXPECT_EQ(help.first(), u"Esc خروج از برنامه");
    EXPECT_EQ(help.last(), u"F1 راهنما");
    // This caption appears both in a group and in the toolbox, yet it is listed only once.
    EXPECT_EQ(help.count(QStringLiteral("معرفي كاربران")), 1);
    EXPECT_FALSE(help.contains(QStringLiteral("خروج از برنامه"))); // Esc already says it
    EXPECT_TRUE(help.contains(QStringLiteral("لیست شهرستانها")));
    EXPECT_TRUE(help.contains(QStringLiteral("لیست بیمه")));
    EXPECT_FALSE(help.contains(QStringLiteral("جستجو")));
}

TEST_F(SignedInShellTest, GroupsOpenOneAtATimeAndUnbuiltScreensAreDisabled)
{
    // The menu has four collapsible groups, in this order of titles.
    const QList<QToolButton *> &headers = menu()->groupHeaders();
    ASSERT_EQ(headers.size(), 4);
    const QStringList titles{QStringLiteral("ورود اطلاعات"), QStringLiteral("عملیات ماهانه"),
                             QStringLiteral("امکانات"), QStringLiteral("خروج از برنامه")};
    for (qsizetype i = 0; i < headers.size(); ++i) {
        EXPECT_EQ(headers.at(i)->text(), titles.at(i));
        EXPECT_FALSE(headers.at(i)->isChecked()); // all collapsed at first
    }
    for (qsizetype i = 0; i < headers.size(); ++i) {
        // Opening group i leaves only i checked, closing whichever group was open before.
        headers.at(i)->click();
        for (qsizetype j = 0; j < headers.size(); ++j)
            EXPECT_EQ(headers.at(j)->isChecked(), i == j) << i << " " << j;
        screenshot(menu(), QStringLiteral("main-menu-group-") + QString::number(i + 1));
    }
    headers.last()->click();
    EXPECT_FALSE(headers.last()->isChecked()); // clicking the open group closes it

    // The search command is present but disabled; each caption in the list below must be enabled.
    EXPECT_FALSE(menu()->command(QStringLiteral("جستجو"))->isEnabled());
    for (const QString caption :
         {QStringLiteral("مشخصات مسئولين"), QStringLiteral("معرفي كاربران"),
          QStringLiteral("تصوير پس زمينه"), QStringLiteral("كاربر جديد"),
          QStringLiteral("تغيير سال"), QStringLiteral("خروج كامل از برنامه"),
          QStringLiteral("پشتیبان گیری"), QStringLiteral("تاریخچه تغییرات"),
          QStringLiteral("اطلاعات ثابت"), QStringLiteral("مشخصات بازنشستگان"),
          QStringLiteral("مشخصات موظفین"), QStringLiteral("لیست حقوق"),
          QStringLiteral("لیست بیمه")})
        EXPECT_TRUE(menu()->command(caption)->isEnabled()) << caption.toStdString();
}

// A user whose "مشاهده" is cleared (or never ticked) opens no screen of pensioners' data: the
// account is suspended without deleting it.
TEST_F(SignedInShellTest, WithoutTheReadRightNoScreenOfPensionersOpens)
{
    // reza has insert and delete rights but no read right, and is not an administrator.
    addUser(QStringLiteral("reza"), QStringLiteral("2"), {}, QStringLiteral("False"));
    m_database->exec(QStringLiteral("UPDATE user_pas SET \"insert\" = 'True', delet = 'True', "
                                    "\"read\" = 'False' WHERE \"user name\" = 'reza'"));
    signInAgain(QStringLiteral("reza"), QStringLiteral("2"));
    for (const QString caption :
         {QStringLiteral("مشخصات بازنشستگان"), QStringLiteral("مشخصات موظفین"),
          QStringLiteral("لیست حقوق"), QStringLiteral("لیست بیمه"),
          QStringLiteral("نماینده کسورات"), QStringLiteral("سند هزینه"),
          QStringLiteral("اطلاعات ثابت"), QStringLiteral("تاریخچه تغییرات")}) {
        SCOPED_TRACE(caption.toStdString());
        m_prompts.shown.clear();
        bool stayedOpen = false;
        // Declared inside the loop, so it is destroyed, and stopped, at the end of each caption. A
        // late firing can then never close the next caption's screen.
        QTimer guard; // a screen that opened is closed here, and the test fails
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                stayedOpen = true;
                modal->close();
            }
        });
        // Three seconds is long enough for an opened screen to become the active modal widget
        // before the guard looks for it.
        guard.start(3000);
        menu()->command(caption)->click();
        // Each command must raise exactly the read-refusal message and nothing else.
        EXPECT_EQ(m_prompts.shown, QStringList{data::readRefused});
        EXPECT_FALSE(stayedOpen);
    }
}

TEST_F(SignedInShellTest, TheBackupCommandRefusesAUserWhoIsNotAnAdministrator)
{
    addUser(QStringLiteral("reza"), QStringLiteral("2"), {}, QStringLiteral("False"));
    signInAgain(QStringLiteral("reza"), QStringLiteral("2"));
    // Earlier failures, if any, are cleared so that only the backup command's own refusal is
    // compared.
    m_prompts.failures.clear();
    menu()->command(QStringLiteral("پشتیبان گیری"))->click();
    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral("پشتیبان گیری فقط برای مدیر سیستم مجاز است")});
}

TEST_F(SignedInShellTest, YearSwitchFollowsTheChosenYearAndRefusesAYearWithoutTables)
{
    // Creates the tables for 1396, so there is a second year that can be switched to.
    data::createYear(*m_database, QStringLiteral("1396"));
    const QString startDate = session().organisation().workingDate;
    menu()->command(QStringLiteral("تغيير سال"))->click();
    EXPECT_TRUE(menu()->yearPanel()->isVisible());
    screenshot(menu(), QStringLiteral("main-menu-year-panel"));

    // 1390 has no tables: one message names masolin_1390, the year stays 1397 and the panel stays
    // open for another choice.
    menu()->confirmYear(QStringLiteral("1390"));
    ASSERT_EQ(m_prompts.shown.size(), 1);
    EXPECT_TRUE(m_prompts.shown.first().contains(u"masolin_1390"));
    EXPECT_EQ(session().workingYear(), u"1397");
    EXPECT_EQ(menu()->yearLabel()->text(), u"سال ۱۳۹۷");
    EXPECT_TRUE(menu()->yearPanel()->isVisible());

    // The years are offered in Persian digits and the chosen one is switched to as stored.
    EXPECT_EQ(menu()->yearBox()->currentText(), u"۱۳۹۷");
    EXPECT_NE(menu()->yearBox()->findText(QStringLiteral("۱۳۹۶")), -1);
    menu()->yearBox()->setCurrentText(QStringLiteral("۱۳۹۶"));
    // The year box offers Persian digits, while the session stores the year as ASCII "1396".
    menu()->confirmYear(menu()->yearBox()->currentText());
    EXPECT_EQ(session().workingYear(), u"1396");
    EXPECT_EQ(menu()->yearLabel()->text(), u"سال ۱۳۹۶");
    EXPECT_FALSE(menu()->yearPanel()->isVisible());
    // The kept working date still carries the start-up year, also in the status bar.
    EXPECT_EQ(stored(QStringLiteral("SELECT \"date\" FROM masolin_1396")).toString(), startDate);
    EXPECT_EQ(data::latinDigits(menu()->statusPanel(3)->text()),
              QStringLiteral(" تاريخ :  ") + startDate);
    // sal_load still holds 1397 after the switch.
    EXPECT_EQ(stored(QStringLiteral("SELECT sal FROM sal_load")).toString(), u"1397");

    // A year typed by keys whose tables are only partly there is refused, naming what is missing.
    data::createYear(*m_database, QStringLiteral("1395"));
    // Dropping one of 1395's tables leaves its other tables in place, so the check must spot a
    // single missing table.
    m_database->exec(QStringLiteral("DROP TABLE zir_form_movazafin_1395"));
    m_prompts.shown.clear();
    menu()->command(QStringLiteral("تغيير سال"))->click();
    menu()->yearBox()->lineEdit()->clear();
    QTest::keyClicks(menu()->yearBox()->lineEdit(), QStringLiteral("1395"));
    // Confirms by clicking the panel's button with the confirm caption, as a mouse user would,
    // rather than by calling confirmYear.
    for (QPushButton *button : menu()->yearPanel()->findChildren<QPushButton *>()) {
        if (button->text() == u"تائيد")
            QTest::mouseClick(button, Qt::LeftButton);
    }
    ASSERT_EQ(m_prompts.shown.size(), 1);
    EXPECT_TRUE(m_prompts.shown.first().contains(u"zir_form_movazafin_1395"))
        << m_prompts.shown.first().toStdString();
    // The refused year leaves 1396 as the working year, and the panel stays open.
    EXPECT_EQ(session().workingYear(), u"1396");
    EXPECT_TRUE(menu()->yearPanel()->isVisible());
}

TEST_F(SignedInShellTest, EscapeInTheYearPanelClosesOnlyThePanel)
{
    QApplication::setActiveWindow(menu());
    menu()->command(QStringLiteral("تغيير سال"))->click();
    ASSERT_TRUE(menu()->yearPanel()->isVisible());
    // Opening the panel puts the focus in the year box, and F1 lists the panel's own Escape first.
    EXPECT_TRUE(menu()->yearBox()->hasFocus());
    EXPECT_EQ(pension::testing::pressF1(*menu()).value(0), u"Esc بستن انتخاب سال");
    // Escape from inside the panel closes only the panel, with no question asked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(menu()->yearPanel()->isVisible());
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_TRUE(menu()->isVisible());

    // With the panel closed, Escape on the menu asks whether to leave the program; the answer
    // false keeps the program running.
    m_prompts.answer = false;
    QTest::keyClick(menu(), Qt::Key_Escape);
    EXPECT_EQ(m_prompts.questions,
              QStringList{QStringLiteral("آبا مايل به خروج از برنامه هستيد ؟")});
}

TEST_F(SignedInShellTest, PictureStepsStayWithinTheGalleryAndAreStoredForTheUser)
{
    // Stepping back from the first picture stays on 1.jpg and stores that choice.
    menu()->previousPicture();
    EXPECT_EQ(userImage(), m_gallery + QStringLiteral("/1.jpg"));
    // Forty steps forward from 1.jpg go past the end, yet the picture stops at 36.jpg, the last
    // one in the gallery.
    for (int i = 0; i < 40; ++i)
        menu()->nextPicture();
    EXPECT_EQ(menu()->backgroundPath(), m_gallery + QStringLiteral("/36.jpg"));
    EXPECT_EQ(userImage(), m_gallery + QStringLiteral("/36.jpg"));

    // With 35.jpg gone, stepping back reports the missing file by name, and the stored image stays
    // 36.jpg.
    QFile::remove(m_gallery + QStringLiteral("/35.jpg"));
    menu()->previousPicture();
    ASSERT_EQ(m_prompts.shown.size(), 1);
    EXPECT_TRUE(m_prompts.shown.first().contains(u"35.jpg"));
    EXPECT_EQ(userImage(), m_gallery + QStringLiteral("/36.jpg"));
}

TEST_F(SignedInShellTest, ChooserOffersThirtyFivePicturesAndStoresTheChoice)
{
    BackgroundChooser chooser(*menu());
    chooser.show();
    // Picture 21 has no button, while every other number from 1 to galleryPictureCount has one.
    EXPECT_EQ(chooser.galleryButton(21), nullptr);
    for (int number = 1; number <= galleryPictureCount; ++number) {
        if (number != 21)
            EXPECT_NE(chooser.galleryButton(number), nullptr) << number;
    }
    // Stretching is on when the chooser opens.
    EXPECT_TRUE(chooser.stretchBox()->isChecked());
    screenshot(&chooser, QStringLiteral("background-chooser"));

    // Clicking a picture both shows it and stores it in ali's row.
    chooser.galleryButton(16)->click();
    EXPECT_EQ(menu()->backgroundPath(), m_gallery + QStringLiteral("/16.jpg"));
    EXPECT_EQ(userImage(), m_gallery + QStringLiteral("/16.jpg"));

    // Unchecking the box turns stretching off without raising a message.
    chooser.stretchBox()->click();
    EXPECT_FALSE(menu()->backgroundStretched());
    EXPECT_TRUE(m_prompts.shown.isEmpty());
}

TEST_F(SignedInShellTest, NewUserReturnsToAClearedSignInAndExitAsksFirst)
{
    QSignalSpy exits(menu(), &MainMenu::exitRequested);
    // Questions are declined here, so neither the exit command nor closing the menu may end the
    // program.
    m_prompts.answer = false;
    menu()->command(QStringLiteral("خروج كامل از برنامه"))->click();
    EXPECT_EQ(m_prompts.questions,
              QStringList{QStringLiteral("آبا مايل به خروج از برنامه هستيد ؟")});
    EXPECT_EQ(exits.count(), 0);
    // Closing the menu asks a different question from the exit command, and declining keeps the
    // menu visible.
    menu()->close();
    EXPECT_EQ(m_prompts.questions.last(), u"آيا ميخواهيد بصورت کامل از برنامه خارج شويد ؟");
    EXPECT_TRUE(menu()->isVisible()); // declining keeps the menu
    EXPECT_EQ(exits.count(), 0);

    // The new-user command hides the menu and returns to a sign-in screen whose boxes and progress
    // bar are reset.
    menu()->newUser();
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_TRUE(signIn()->isVisible());
    EXPECT_TRUE(signIn()->userBox()->text().isEmpty());
    EXPECT_TRUE(signIn()->passwordBox()->text().isEmpty());
    EXPECT_EQ(signIn()->progressBar()->value(), 0);
    typeAndSignIn(QStringLiteral("ali"), QStringLiteral("1"));
    ASSERT_TRUE(menuShown());

    QSignalSpy ended(m_window.get(), &StartUpWindow::programEnded);
    // Escape with the answer true both requests an exit and ends the program, each exactly once.
    m_prompts.answer = true;
    QApplication::setActiveWindow(menu());
    QTest::keyClick(menu(), Qt::Key_Escape);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    const qsizetype asked = m_prompts.questions.size();
    m_prompts.answer = false;
    // Once the program has ended, closing the menu asks nothing, so the question count stays as it
    // was.
    EXPECT_TRUE(menu()->close()) << "ending the program closes its windows without a question";
    EXPECT_EQ(m_prompts.questions.size(), asked);
}

TEST_F(SignedInShellTest, OfficialsEditTheLastRowOfTheWorkingYear)
{
    // A second row: the screen works on it, the start-up on the first.
    m_database->exec(
        QStringLiteral("INSERT INTO masolin_1397 (sal, modirkol1) VALUES ('1397', 'old')"));
    // The screen reads the last masolin_1397 row, the one inserted above with modirkol1 'old', not
    // the row made at start-up.
    OfficialsScreen screen(session(), {}, m_prompts, menu());
    screen.show();
    EXPECT_EQ(screen.box(QStringLiteral("modirkol1"))->text(), u"old");
    // The year is shown in Persian digits, and every box starts disabled.
    EXPECT_EQ(screen.box(QStringLiteral("sal"))->text(), u"۱۳۹۷");
    for (const QString column : {QStringLiteral("modirkol1"), QStringLiteral("nam_dasgah1")})
        EXPECT_FALSE(screen.box(column)->isEnabled());
    for (const auto &[column, label] :
         {std::pair{QStringLiteral("nam_dasgah1"), u"نام دستگاه - سطر اول :"},
          std::pair{QStringLiteral("nam_dasgah2"), u"نام دستگاه - سطر دوم :"}}) {
        const QLabel *shown = nullptr;
        // Finds the label that a form layout pairs with each box, so the caption beside the field
        // is what gets checked.
        for (const QFormLayout *form : screen.findChildren<QFormLayout *>())
            if (auto *found = qobject_cast<QLabel *>(form->labelForField(screen.box(column))))
                shown = found;
        ASSERT_NE(shown, nullptr) << column.toStdString();
        EXPECT_EQ(shown->text(), QString::fromUtf16(label));
    }

    // Editing enables the officials' boxes but not nam_dasgah1, which belongs to the locked
    // settings.
    screen.edit();
    EXPECT_TRUE(screen.box(QStringLiteral("modirkol1"))->isEnabled());
    EXPECT_FALSE(screen.box(QStringLiteral("nam_dasgah1"))->isEnabled());
    screen.box(QStringLiteral("modirkol1"))->setText(QStringLiteral("مدیر کل تازه"));
    screenshot(&screen, QStringLiteral("officials"));
    // Storing ends editing and writes only the last row; the first row's modirkol1 stays null.
    screen.store();
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(stored(QStringLiteral("SELECT modirkol1 FROM masolin_1397 ORDER BY \"ID\" DESC"))
                  .toString(),
              u"مدیر کل تازه");
    EXPECT_TRUE(
        stored(QStringLiteral("SELECT modirkol1 FROM masolin_1397 ORDER BY \"ID\"")).isNull());
    // The year it showed in Persian digits goes back as it was stored.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT sal FROM masolin_1397 ORDER BY \"ID\" DESC")).toString(),
        u"1397");

    // Edit and cancel: nothing stored, and the next showing starts disabled.
    screen.edit();
    screen.box(QStringLiteral("bank"))->setText(QStringLiteral("ملی"));
    // Cancelling drops the edit: on the next showing the box is empty and disabled.
    screen.reject();
    screen.show();
    EXPECT_FALSE(screen.box(QStringLiteral("bank"))->isEnabled());
    EXPECT_TRUE(screen.box(QStringLiteral("bank"))->text().isEmpty());

    // Only a JPEG becomes the logo; the settings need the administrator's own password.
    const QString notJpeg = m_folder.filePath(QStringLiteral("logo.txt"));
    writeFile(notJpeg, "text");
    // A file that is not a JPEG is refused as the logo.
    EXPECT_FALSE(screen.loadLogo(notJpeg));
    // Only ali's own password "1" unlocks the settings; after that nam_dasgah1 is enabled and the
    // programing box is shown.
    EXPECT_FALSE(screen.unlockSettings(QStringLiteral("2")));
    EXPECT_TRUE(screen.unlockSettings(QStringLiteral("1")));
    EXPECT_TRUE(screen.box(QStringLiteral("nam_dasgah1"))->isEnabled());
    EXPECT_TRUE(screen.box(QStringLiteral("programing"))->isVisible());
}

// F6 needs the administrator right: payment orders and expense documents print these names and
// accounts. F8 stores "سال مالي" only as a year whose tables exist, since the next start forms
// every yearly table name from it.
TEST_F(SignedInShellTest, OfficialsNeedAnAdministratorAndAYearWithTables)
{
    // 1396 gets its tables, so the last case has a year that can be stored.
    data::createYear(*m_database, QStringLiteral("1396"));
    // Shows the screen, waits until it is active so the key reaches it, then presses F6 to ask for
    // editing.
    const auto openByKeys = [&](OfficialsScreen &screen) {
        screen.show();
        QApplication::setActiveWindow(&screen);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
        QTest::keyClick(&screen, Qt::Key_F6);
    };
    // Selects all before typing, so the typed year replaces the shown one, and F8 then tries to
    // store it.
    const auto typeYear = [&](OfficialsScreen &screen, const QString &year) {
        QLineEdit *sal = screen.box(QStringLiteral("sal"));
        sal->selectAll();
        QTest::keyClicks(sal, year);
        QTest::keyClick(&screen, Qt::Key_F8);
    };
    // Reads the year from the row that the screen works on, the last one.
    const auto storedYear = [&] {
        return stored(QStringLiteral("SELECT sal FROM masolin_1397 ORDER BY \"ID\" DESC"))
            .toString();
    };
    {
        SCOPED_TRACE("a clerk");
        // Takes the administrator flag away from every user, then signs in again so the session
        // carries the changed rights.
        m_database->exec(QStringLiteral("UPDATE user_pas SET \"all\" = 'False', \"insert\" = "
                                        "'True', \"read\" = 'True'"));
        signInAgain(QStringLiteral("ali"), QStringLiteral("1"));
        OfficialsScreen screen(session(), {}, m_prompts, menu());
        openByKeys(screen);
        EXPECT_TRUE(waitFor([&] { return !m_prompts.shown.isEmpty(); }));
        // A clerk's F6 raises only the officials refusal and leaves the screen disabled.
        EXPECT_EQ(m_prompts.shown, QStringList{officialsRefused});
        EXPECT_FALSE(screen.isEditing());
        EXPECT_FALSE(screen.box(QStringLiteral("modirkol1"))->isEnabled());
        screen.reject();
    }
    m_database->exec(QStringLiteral("UPDATE user_pas SET \"all\" = 'True'"));
    signInAgain(QStringLiteral("ali"), QStringLiteral("1"));
    const struct {
        QString typed;
        // Each typed year is paired with what the refusal must name: "97" is refused as too short,
        // and 1398 is refused for its missing masolin_1398. 1396 has tables, so it is stored with
        // no message.
        const char *named; // in the refusal; null: stored
    } cases[] = {
        {QStringLiteral("97"), "«97»"},
        {QStringLiteral("1398"), "masolin_1398"},
        {QStringLiteral("1396"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        m_prompts.shown.clear();
        // A new screen per case, since the one before was rejected.
        OfficialsScreen screen(session(), {}, m_prompts, menu());
        openByKeys(screen);
        ASSERT_TRUE(waitFor([&] { return screen.isEditing(); }));
        typeYear(screen, c.typed);
        if (c.named) {
            ASSERT_TRUE(waitFor([&] { return !m_prompts.shown.isEmpty(); }));
            EXPECT_TRUE(m_prompts.shown.first().contains(QString::fromUtf8(c.named)))
                << m_prompts.shown.first().toStdString();
            // After a refusal, editing continues and the stored year stays 1397.
            EXPECT_TRUE(screen.isEditing()); // what was typed stays to be corrected
            EXPECT_EQ(storedYear(), u"1397");
        } else {
            EXPECT_TRUE(waitFor([&] { return !screen.isEditing(); }));
            EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'\n').toStdString();
            EXPECT_EQ(storedYear(), u"1396");
        }
        screen.reject();
    }
}

// Typing after F6 goes to the first box it opens, Space included, never to a button.
TEST_F(SignedInShellTest, OfficialsFSixPutsTheFocusInTheFirstOpenBox)
{
    // Waits for the menu's activation to finish first, so it cannot take the activation away from
    // the screen afterwards.
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu())); // the menu's own activation has landed
    OfficialsScreen screen(session(), {}, m_prompts, menu());
    screen.setModal(true); // as the menu opens it
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    // Before editing, the help lists F6, Esc and F1, in that order.
    EXPECT_EQ(pension::testing::pressF1(screen, QStringLiteral("officials-help")),
              (QStringList{QStringLiteral("F6 ويرايش"), QStringLiteral("Esc انصراف"),
                           QStringLiteral("F1 راهنما")}));
    // Were Space to press the picture button, its file dialog would wait: close it.
    QTimer::singleShot(2000, &screen, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_TRUE(waitFor([&] { return screen.isEditing(); })); // a button's key clicks it shortly
    // After F6 the focus is in the first editable box, so the typed text, space included, lands in
    // modirkol1.
    EXPECT_EQ(QApplication::focusWidget(), screen.box(QStringLiteral("modirkol1")));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab c"));
    EXPECT_EQ(screen.box(QStringLiteral("modirkol1"))->text(), u"ab c");
    // While editing, F8 takes the place of F6 in the help.
    EXPECT_EQ(pension::testing::pressF1(screen),
              (QStringList{QStringLiteral("F8 اصلاح"), QStringLiteral("Esc انصراف"),
                           QStringLiteral("F1 راهنما")}));
    screenshot(&screen, QStringLiteral("officials-editing"));
}

// The users command opens the users screen for an administrator only; anyone else changes their
// own password. Neither a clerk's own password unlocks the officials' settings.
TEST_F(ShellTest, UsersCommandAndSettingsUnlockNeedAnAdministrator)
{
    // One administrator and one clerk, each with a password of their own.
    addUser(QStringLiteral("admin"), QStringLiteral("1"));
    addUser(QStringLiteral("clerk"), QStringLiteral("2"), {}, QStringLiteral("False"));
    const struct {
        QString name, password;
        // The class name of the dialog that the users command must open for that user.
        const char *opens;
        bool unlocks;
    } cases[] = {
        {QStringLiteral("admin"), QStringLiteral("1"), "pension::app::UsersScreen", true},
        {QStringLiteral("clerk"), QStringLiteral("2"), "pension::app::ChangePasswordDialog", false},
    };
    start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // From the second case on, the previous user is still in the menu, so the test goes back
        // to sign-in first.
        if (menu() && menu()->isVisible())
            menu()->newUser();
        typeAndSignIn(c.name, c.password);
        ASSERT_TRUE(menuShown());
        // Each button with this caption is counted, and both must open the same dialog.
        int places = 0; // the group "امکانات" and the toolbox
        for (QPushButton *command : menu()->findChildren<QPushButton *>()) {
            if (command->text() != u"معرفي كاربران")
                continue;
            ++places;
            EXPECT_EQ(dialogOpenedBy(command, QStringLiteral("users-command-") + c.name),
                      QString::fromLatin1(c.opens));
        }
        EXPECT_EQ(places, 2);

        OfficialsScreen officials(session(), {}, m_prompts, menu());
        officials.show();
        // Each user unlocks with their own password: only the administrator's unlocks, enabling
        // nam_dasgah1 and showing programing.
        EXPECT_EQ(officials.unlockSettings(c.password), c.unlocks);
        EXPECT_EQ(officials.box(QStringLiteral("nam_dasgah1"))->isEnabled(), c.unlocks);
        EXPECT_EQ(officials.box(QStringLiteral("programing"))->isVisible(), c.unlocks);
        officials.reject();
    }
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'\n').toStdString();
}

// user_pas.image keeps the prefix as image.txt writes it and the file name, so the next sign-in
// finds the picture; a name too long for the column is said so and the picture stays for the run.
TEST_F(ShellTest, ChosenPictureIsStoredByTheSettingsPrefixAndItsName)
{
    // Replaces the fixture's absolute prefix with the relative "gallery/", so stored names are
    // built on that prefix.
    writeFile(m_folder.filePath(QStringLiteral("image.txt")), "gallery/");
    const qint64 ali = addUser(QStringLiteral("ali"), QStringLiteral("1"));
    start();
    typeAndSignIn(QStringLiteral("ali"), QStringLiteral("1"));
    ASSERT_TRUE(menuShown());
    ASSERT_TRUE(menu()->chooseBackground(m_gallery + QStringLiteral("/16.jpg")));
    // The stored value is the prefix plus the file name, not the full path to the file.
    EXPECT_EQ(userValue(*m_database, ali, QStringLiteral("image")).toString(), u"gallery/16.jpg");
    signInAgain(QStringLiteral("ali"), QStringLiteral("1"));
    // On the next sign-in, the stored relative name leads back to the picture in the gallery
    // folder.
    EXPECT_EQ(menu()->backgroundPath(), m_gallery + QStringLiteral("/16.jpg"));
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'\n').toStdString();

    // A folder whose name makes the stored value too long for the image column.
    const QString longFolder =
        m_folder.filePath(QStringLiteral("a-folder-whose-name-is-far-too-long-for-the-user-row"));
    ASSERT_TRUE(QDir().mkpath(longFolder));
    ASSERT_TRUE(
        QFile::copy(m_gallery + QStringLiteral("/7.jpg"), longFolder + QStringLiteral("/7.jpg")));
    ASSERT_TRUE(menu()->chooseBackground(longFolder + QStringLiteral("/7.jpg")));
    // One message says the name is too long, yet the picture is still shown.
    ASSERT_EQ(m_prompts.shown.size(), 1);
    EXPECT_TRUE(m_prompts.shown.first().contains(u"بيش از ۵۰ حرف"))
        << m_prompts.shown.first().toStdString();
    EXPECT_EQ(menu()->backgroundPath(), longFolder + QStringLiteral("/7.jpg"));
    // The row keeps its earlier value, gallery/16.jpg.
    EXPECT_EQ(userValue(*m_database, ali, QStringLiteral("image")).toString(), u"gallery/16.jpg");
    signInAgain(QStringLiteral("ali"), QStringLiteral("1"));
    // Signing in again keeps the long-path picture for this run, without a second message.
    EXPECT_EQ(menu()->backgroundPath(), longFolder + QStringLiteral("/7.jpg"));
    EXPECT_EQ(m_prompts.shown.size(), 1);
}

// What the window manager says of one window: its size, its minimum and the frame it drew.
struct ManagedWindow {
    // size is the widget's own size, without the frame; minimum is the minimum from the window's
    // size hints, when they give one.
    QSize size, minimum;
    QMargins frame; // left, top, right, bottom
    bool framed = false;
};

// Runs xprop on the window's X id for the frame extents and the size hints, waits for it to
// finish, and parses its text output. A property that is missing leaves its field at its default.
ManagedWindow managedWindow(const QWidget &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_FRAME_EXTENTS"),
                                          QStringLiteral("WM_NORMAL_HINTS")});
    xprop.waitForFinished();
    const QString said = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    // Only size is set here; minimum, frame and framed keep their defaults until a match fills
    // them.
    ManagedWindow managed{window.size()};
    const QRegularExpressionMatch frame =
        QRegularExpression(QStringLiteral("_NET_FRAME_EXTENTS\\(CARDINAL\\) = (\\d+), (\\d+), (\\d+), (\\d+)"))
            .match(said);
    if (frame.hasMatch()) {
        managed.framed = true;
        // _NET_FRAME_EXTENTS lists left, right, top, bottom, while QMargins takes left, top,
        // right, bottom, hence the order 1, 3, 2, 4. For example, "= 1, 1, 24, 4" becomes
        // QMargins(1, 24, 1, 4).
        managed.frame = QMargins(frame.captured(1).toInt(), frame.captured(3).toInt(),
                                 frame.captured(2).toInt(), frame.captured(4).toInt());
    }
    const QRegularExpressionMatch minimum =
        QRegularExpression(QStringLiteral("minimum size: (\\d+) by (\\d+)")).match(said);
    if (minimum.hasMatch())
        managed.minimum = QSize(minimum.captured(1).toInt(), minimum.captured(2).toInt());
    return managed;
}

// Every window the menu opens, as openbox has it on a 1366×768 X server: shown and at its
// smallest, frame included, it stays on the screen. scripts/real-windows runs it there.
TEST_F(SignedInShellTest, EveryScreenFitsTheSmallestDesktopAsTheWindowManagerHasIt)
{
    // Runs only when PENSION_REAL_WINDOWS is set, since it needs xprop and a real window manager
    // to measure with.
    if (qEnvironmentVariable("PENSION_REAL_WINDOWS").isEmpty())
        GTEST_SKIP() << "measured by scripts/real-windows under an X server with openbox";
    const QSize desktop(1366, 768);
    // These commands leave the menu or open the in-menu year panel, so they open no window that
    // could be measured.
    const QStringList leaving{QStringLiteral("كاربر جديد"), QStringLiteral("خروج كامل از برنامه"),
                              QStringLiteral("تغيير سال")};
    QStringList measured;
    for (QPushButton *command : menu()->findChildren<QPushButton *>()) {
        const QString caption = command->text();
        // Disabled commands are skipped. A caption already measured, such as one shown in both a
        // group and the toolbox, is measured only once.
        if (!command->isEnabled() || leaving.contains(caption) || measured.contains(caption))
            continue;
        measured << caption;
        QTimer poll;
        poll.setInterval(50);
        // Fires inside the opened window's event loop, measures the window, then closes it so that
        // click() can return.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window)
                return;
            poll.stop();
            ManagedWindow managed = managedWindow(*window);
            // Retries up to 40 times, 50 ms apart, which gives the manager about two seconds to
            // report a frame.
            for (int tries = 0; !managed.framed && tries < 40; ++tries) {
                QTest::qWait(50); // openbox frames it a moment after it is mapped
                managed = managedWindow(*window);
            }
            // The frame adds its left and right to the width, and its top and bottom to the
            // height.
            const QSize frame(managed.frame.left() + managed.frame.right(),
                              managed.frame.top() + managed.frame.bottom());
            // The outer size on screen: an 800×600 window in a frame of 1, 24, 1, 4 takes up
            // 802×628.
            const QSize shown = managed.size + frame;
            const QSize smallest = managed.minimum + frame;
            std::cout << "window «" << caption.toStdString() << "» "
                      << window->metaObject()->className() << ": shown " << shown.width() << 'x'
                      << shown.height() << ", smallest " << smallest.width() << 'x'
                      << smallest.height() << '\n';
            EXPECT_TRUE(managed.framed) << caption.toStdString() << ": no frame from the manager";
            EXPECT_LE(shown.width(), desktop.width()) << caption.toStdString();
            EXPECT_LE(shown.height(), desktop.height()) << caption.toStdString();
            EXPECT_LE(smallest.width(), desktop.width()) << caption.toStdString();
            EXPECT_LE(smallest.height(), desktop.height()) << caption.toStdString();
            window->close();
        });
        poll.start();
        command->click();
        // Lets any pending events run after the click, before the next iteration's timer is
        // destroyed.
        QCoreApplication::processEvents();
    }
    // At least ten windows must have opened and been measured, so a menu that opened next to
    // nothing would fail.
    EXPECT_GE(measured.size(), 10);
}

} // namespace
} // namespace pension::app
