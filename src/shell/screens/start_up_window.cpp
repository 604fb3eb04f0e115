/*
 * Shows a small window that builds the program's state, then hands over to the sign-in screen. The
 * first showing queues start. start reads the deployment settings, opens and upgrades the
 * database, sets up backups for the embedded database only, and creates the session with its
 * organisation. Only then are the sign-in screen and the main menu created and connected. A
 * signed-in user goes to the menu, a request for a new user returns to sign-in, and each exit path
 * quits the application. When any start-up step throws, the window stays up with its failure
 * panel, and no screens are created.
 */
#include "shell/screens/start_up_window.h"

#include "data/error.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/screen_prompts.h"
#include "session/working_year.h"
#include "shell/automatic_backups.h"
#include "shell/database_upgrade.h"
#include "shell/default_database.h"
#include "shell/screens/application_style.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/sign_in_screen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace pension::app {

namespace {

constexpr int handOverMs = 100;

QFrame *makeFailurePanel(QWidget *window)
{
    // Covers the whole window and stays hidden until fail shows it over the status text.
    auto *panel = new QFrame(window);
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(panel);
    auto *icon = new QLabel(panel);
    icon->setPixmap(window->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    layout->addWidget(icon);
    auto *text = new QLabel(QStringLiteral("برقراري ارتباط با سرور امكان پذير نيست"), panel);
    text->setWordWrap(true);
    QFont font = text->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    text->setFont(font);
    layout->addWidget(text, 1);
    panel->setGeometry(window->rect());
    panel->hide();
    return panel;
}

} // namespace

StartUpWindow::StartUpWindow(const QString &settingsFolder, const QString &galleryFolder,
                             data::ScreenPrompts &prompts, QWidget *parent)
    : QWidget(parent), m_settingsFolder(settingsFolder), m_galleryFolder(galleryFolder),
      m_prompts(prompts)
{
    setWindowTitle(QString::fromUtf16(applicationTitle));
    setFixedSize(451, 240);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QString::fromUtf16(applicationTitle), this);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 8);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *status = new QLabel(QStringLiteral("در حال اتصال به پايگاه داده ..."), this);
    status->setAlignment(Qt::AlignCenter);
    layout->addWidget(status);
    m_failurePanel = makeFailurePanel(this);

    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *exit = new QAction(QStringLiteral("خروج"), this);
    exit->setShortcut(Qt::Key_Escape);
    connect(exit, &QAction::triggered, this, &StartUpWindow::endProgram);
    addAction(exit);
    data::installKeyHelp(*this, [exit] { return data::keyHelpLines({exit}); });

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

StartUpWindow::~StartUpWindow() = default;

void StartUpWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_started keeps a later showing, such as after a minimise, from running the start-up a
    // second time.
    if (!m_started) {
        m_started = true;
        // After the window has painted, so the user sees what is happening.
        QTimer::singleShot(0, this, &StartUpWindow::start);
    }
}

void StartUpWindow::start()
{
    try {
        m_settings = readDeploymentSettings(m_settingsFolder);
        m_database = openDatabase(m_settings);
        if (m_settings.usesEmbeddedDatabase())
            m_backups = std::make_unique<AutomaticBackups>(
                *m_database, readBackupPolicy(m_settingsFolder, defaultDatabasePath()));
        upgradeOnConnecting(*m_database, m_backups.get());
        m_session = std::make_unique<Session>(*m_database);
        m_session->setEditionKey(m_settings.editionKey);
        // Zero stands for "no profile" when the settings carry none.
        m_session->setEditionProfile(m_settings.profile ? m_settings.profile->number : 0);
        m_session->setOrganisation(openAtStartUp(*m_database, QDate::currentDate()));
    } catch (const Error &error) {
        // An Error at any step stops here, so m_signIn and m_menu stay null and the accessors
        // return null.
        fail(error.message());
        return;
    }
    m_signIn = std::make_unique<SignInScreen>(*m_session, m_settings, m_prompts);
    m_menu = std::make_unique<MainMenu>(*m_session, m_settings, m_galleryFolder, m_prompts);
    m_menu->setAutomaticBackups(m_backups.get());
    connect(m_signIn.get(), &SignInScreen::signedIn, this, &StartUpWindow::showMainMenu);
    connect(m_signIn.get(), &SignInScreen::exitRequested, this, &StartUpWindow::endProgram);
    connect(m_menu.get(), &MainMenu::newUserRequested, this, &StartUpWindow::showSignInAgain);
    connect(m_menu.get(), &MainMenu::exitRequested, this, &StartUpWindow::endProgram);
    // The hand-over is delayed by handOverMs instead of following at once.
    QTimer::singleShot(handOverMs, this, &StartUpWindow::handOver);
}

void StartUpWindow::fail(const QString &message)
{
    m_failed = true;
    m_prompts.fail(this, message);
    m_failurePanel->show();
    m_failurePanel->raise();
}

void StartUpWindow::handOver()
{
    hide();
    m_signIn->showScreen();
    Q_EMIT handedOver();
}

void StartUpWindow::showMainMenu(const SignedInUser &user)
{
    // The session gets the user before the menu is shown, so the menu starts with that user in
    // place.
    m_session->setUser(user);
    m_signIn->hide();
    m_menu->showMenu();
    // The day's first sign-in backs the embedded database up; a failure is told, not fatal.
    try {
        if (m_backups)
            m_backups->takeDaily();
    } catch (const Error &error) {
        m_prompts.warn(m_menu.get(), error.message());
    }
}

void StartUpWindow::showSignInAgain()
{
    m_menu->hide();
    m_signIn->showScreen();
}

void StartUpWindow::bringForward()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window) {
        // A modal dialog wins; otherwise the first visible window in the order menu, sign-in
        // screen, start-up window. Null screens after a failed start are skipped.
        for (QWidget *candidate :
             {static_cast<QWidget *>(m_menu.get()), static_cast<QWidget *>(m_signIn.get()),
              static_cast<QWidget *>(this)}) {
            if (candidate && candidate->isVisible()) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void StartUpWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window, for example from the failure panel, ends the whole program rather than
    // only hiding this window.
    event->accept();
    endProgram();
}

void StartUpWindow::endProgram()
{
    // Emitted before quit() so listeners can react while the objects still exist.
    Q_EMIT programEnded();
    QCoreApplication::quit();
}

} // namespace pension::app
