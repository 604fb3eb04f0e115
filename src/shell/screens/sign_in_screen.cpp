/*
 * Runs the full-screen sign-in that comes before the main menu. showScreen resets the boxes and
 * asks SignIn whether a first administrator must be created, which shows or hides the repeat line.
 * Enter, the button or the user-box menu call signIn. A failed attempt shows a message and blocks
 * further attempts for failedSignInDelay. A success is stored in m_accepted, and a 1 ms timer then
 * fills the progress bar before signedIn is emitted with that user. Activation, a click in the
 * user box and each change to the user text switch the keyboard to Persian.
 */
#include "shell/screens/sign_in_screen.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/persian_keyboard.h"
#include "data/screens/screen_prompts.h"
#include "shell/display_date.h"

#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTime>
#include <QVBoxLayout>
#include <utility>

namespace pension::app {

namespace {

constexpr int panelWidth = 411;
constexpr int progressStep = 3;
constexpr int clockMs = 250;

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

SignInScreen::SignInScreen(Session &session, const DeploymentSettings &settings,
                           data::ScreenPrompts &prompts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_session(session),
      m_settings(settings), m_prompts(prompts), m_signIn(session.database(), settings.maintenance)
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(makePanel());
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    // Return and the keypad Enter are separate keys, so each gets its own shortcut to signIn.
    for (const QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &SignInScreen::signIn);
    }
    auto *escape = new QShortcut(Qt::Key_Escape, this);
    connect(escape, &QShortcut::activated, this, &SignInScreen::exitRequested);
    m_help = data::installKeyHelp(*this, [] {
        return data::enterEscapeLines(QStringLiteral("ورود"), QStringLiteral("خروج"));
    });

    // One tick every millisecond with progressStep 3: 33 ticks reach 99, and the 34th is clamped
    // to 100, which ends the animation.
    m_handOver.setInterval(1);
    connect(&m_handOver, &QTimer::timeout, this, &SignInScreen::advanceProgress);
    m_clockTimer.setInterval(clockMs);
    connect(&m_clockTimer, &QTimer::timeout, this, &SignInScreen::showClock);
}

QWidget *SignInScreen::makePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("signInPanel"));
    panel->setFixedWidth(panelWidth);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("#signInPanel { background: #E9F0FA; border: 1px solid "
                                        "#6E8DB8; border-radius: 6px; }"));
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(caption(QStringLiteral("نام كاربر و رمز عبور را وارد كنيد "), panel));

    // Hidden or shown by offerFirstAdministrator, together with the repeat line.
    m_firstAdministratorHint = caption(
        QStringLiteral("هنوز کاربری تعريف نشده است؛ نام و رمز عبور مدير سيستم را وارد کنيد"),
        panel);
    m_firstAdministratorHint->setWordWrap(true);
    m_firstAdministratorHint->setStyleSheet(QStringLiteral("color: #8A1C1C;"));
    layout->addWidget(m_firstAdministratorHint);

    auto *form = new QFormLayout;
    m_user = new QLineEdit(panel);
    m_user->setMaxLength(50);
    m_user->setContextMenuPolicy(Qt::CustomContextMenu);
    // The default QLineEdit menu is replaced by showUserMenu, which also offers sign-in, help and
    // exit.
    connect(m_user, &QLineEdit::customContextMenuRequested, this, &SignInScreen::showUserMenu);
    connect(m_user, &QLineEdit::textChanged, this, &SignInScreen::userTyped);
    // Lets eventFilter see mouse presses in the user box so it can switch the keyboard.
    m_user->installEventFilter(this);
    form->addRow(caption(QStringLiteral(": نام کاربر"), panel), m_user);
    m_password = new QLineEdit(panel);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setContextMenuPolicy(Qt::NoContextMenu);
    form->addRow(caption(QStringLiteral(": رمز عبور"), panel), m_password);
    m_repeat = new QLineEdit(panel);
    m_repeat->setEchoMode(QLineEdit::Password);
    m_repeat->setContextMenuPolicy(Qt::NoContextMenu);
    m_repeatLabel = caption(QStringLiteral(": تکرار رمز عبور"), panel);
    form->addRow(m_repeatLabel, m_repeat);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_signInButton = new QPushButton(QStringLiteral("ورود به سيستم"), panel);
    connect(m_signInButton, &QPushButton::clicked, this, &SignInScreen::signIn);
    buttons->addWidget(m_signInButton);
    auto *exit = new QPushButton(QStringLiteral("خروح از سيستم"), panel);
    connect(exit, &QPushButton::clicked, this, &SignInScreen::exitRequested);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    m_progress = new QProgressBar(panel);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(true);
    layout->addWidget(m_progress);

    auto *strip = new QHBoxLayout;
    m_date = caption({}, panel);
    m_clock = caption({}, panel);
    strip->addWidget(m_date);
    strip->addStretch(1);
    strip->addWidget(m_clock);
    layout->addLayout(strip);
    return panel;
}

void SignInScreen::showScreen()
{
    // Clearing m_accepted lets userTyped and signIn work again after a previous user has signed in
    // and the menu asked for a new one.
    m_accepted.reset();
    m_signInAfterWait = false;
    m_handOver.stop();
    m_progress->setValue(0);
    m_user->clear();
    m_password->clear();
    m_repeat->clear();
    m_date->setText(QStringLiteral("امروز : ") + persianLongDate(QDate::currentDate()));
    showClock();
    m_clockTimer.start();
    // Asked on every showing, because users may have been created since the last one.
    offerFirstAdministrator();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    activateWindow();
    m_user->setFocus();
    data::switchToPersianKeyboard(m_session.organisation().keyboardFlag);
    // Filled last, after the clears and the focus: setText runs userTyped, which can move the
    // focus to the password box when exactly one user matches.
    if (m_settings.profile)
        m_user->setText(m_settings.profile->signInUser);
}

void SignInScreen::offerFirstAdministrator()
{
    try {
        // When the query throws, m_firstAdministrator keeps its previous value and the visibility
        // below follows that value.
        m_firstAdministrator = m_signIn.needsFirstAdministrator();
    } catch (const Error &error) {
        m_prompts.fail(this, error.message());
    }
    m_firstAdministratorHint->setVisible(m_firstAdministrator);
    m_repeatLabel->setVisible(m_firstAdministrator);
    m_repeat->setVisible(m_firstAdministrator);
}

void SignInScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        data::switchToPersianKeyboard(m_session.organisation().keyboardFlag);
    QWidget::changeEvent(event);
}

bool SignInScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_user && event->type() == QEvent::MouseButtonPress)
        data::switchToPersianKeyboard(m_session.organisation().keyboardFlag);
    return QWidget::eventFilter(watched, event);
}

void SignInScreen::showUserMenu(const QPoint &position)
{
    QMenu menu(this);
    const auto add = [&](const QString &text, const QKeySequence &key, auto slot) {
        QAction *action = menu.addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("&Undo"), QKeySequence::Undo, [this] { m_user->undo(); });
    menu.addSeparator();
    add(QStringLiteral("&Cut"), QKeySequence::Cut, [this] { m_user->cut(); });
    add(QStringLiteral("&Copy"), QKeySequence::Copy, [this] { m_user->copy(); });
    add(QStringLiteral("&Past"), QKeySequence::Paste, [this] { m_user->paste(); });
    menu.addSeparator();
    add(QStringLiteral("ورود"), QKeySequence(Qt::Key_Return), [this] { signIn(); });
    menu.addAction(m_help);
    add(QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape), [this] { Q_EMIT exitRequested(); });
    menu.exec(m_user->mapToGlobal(position));
}

void SignInScreen::userTyped(const QString &text)
{
    // Skipped once a user is accepted, so accept setting the maintenance name does not re-run the
    // lookup or move the focus.
    if (m_accepted)
        return;
    data::switchToPersianKeyboard(m_session.organisation().keyboardFlag);
    int matches = 0;
    try {
        matches = m_signIn.countUsers(text);
    } catch (const Error &error) {
        m_prompts.fail(this, error.message());
        return;
    }
    // Yellow marks a name that matches no user. Two or more matches leave the colour plain and the
    // focus where it is.
    m_user->setStyleSheet(matches == 0 ? QStringLiteral("QLineEdit { background: #FFFF00; }")
                                       : QString());
    if (matches == 1)
        m_password->setFocus();
}

void SignInScreen::signIn()
{
    // Enter during the wait is remembered, not dropped; the timer in refuse retries it when the
    // wait ends.
    if (m_waitingAfterFailure)
        m_signInAfterWait = true;
    if (m_accepted || m_waitingAfterFailure)
        return;
    std::optional<SignedInUser> user;
    try {
        user = m_signIn.signIn(m_user->text(), m_password->text());
        // Creation is tried only after the typed name and password fail as an ordinary sign-in.
        if (!user && m_firstAdministrator)
            user = createFirstAdministrator();
    } catch (const Error &error) {
        m_prompts.fail(this, error.message());
        // Another workstation may have created the first administrator meanwhile.
        offerFirstAdministrator();
        return;
    }
    // In first-administrator mode no message is given here: a password mismatch has already been
    // refused inside createFirstAdministrator.
    if (user)
        accept(*user);
    else if (!m_firstAdministrator)
        refuse(noSuchUserMessage.toString());
}

std::optional<SignedInUser> SignInScreen::createFirstAdministrator()
{
    // Compared before anything is written, so a typing slip cannot create an administrator with an
    // unintended password.
    if (m_password->text() != m_repeat->text()) {
        refuse(QStringLiteral("رمز عبور و تکرار آن يکسان نيستند"));
        return std::nullopt;
    }
    return m_signIn.createFirstAdministrator(m_user->text(), m_password->text());
}

void SignInScreen::refuse(const QString &message)
{
    m_prompts.fail(this, message);
    // Back from the message, typing replaces the refused password.
    activateWindow();
    m_password->setFocus();
    m_password->selectAll();
    // Blocks signIn and the button until failedSignInDelay has passed.
    m_waitingAfterFailure = true;
    m_signInButton->setEnabled(false);
    QTimer::singleShot(failedSignInDelay, this, [this] {
        m_waitingAfterFailure = false;
        m_signInButton->setEnabled(true);
        // std::exchange clears the flag before the retry, so a single remembered Enter gives at
        // most one extra attempt.
        if (std::exchange(m_signInAfterWait, false))
            signIn();
    });
}

void SignInScreen::accept(const SignedInUser &user)
{
    m_accepted = user;
    // Once a user is accepted the screen no longer reports the first-administrator offer through
    // offersFirstAdministrator.
    m_firstAdministrator = false;
    // For the maintenance account the box shows the account's name from SignIn instead of what was
    // typed.
    if (user.maintenance)
        m_user->setText(user.name);
    m_handOver.start();
}

void SignInScreen::advanceProgress()
{
    if (m_progress->value() < 100)
        m_progress->setValue(std::min(100, m_progress->value() + progressStep));
    if (m_progress->value() < 100)
        return;
    // Both timers stop before the hand-over. m_accepted stays set until the next showScreen, so
    // Enter is ignored meanwhile.
    m_handOver.stop();
    m_clockTimer.stop();
    Q_EMIT signedIn(*m_accepted);
}

void SignInScreen::showClock()
{
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    m_clock->setText(QStringLiteral("ساعت : ") + data::displayDigits(time));
}

void SignInScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient runs diagonally from the top-left to the bottom-right corner, beneath the
    // centred panel.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0x1F, 0x3C, 0x6B));
    gradient.setColorAt(1, QColor(0x5C, 0x8D, 0xC9));
    painter.fillRect(rect(), gradient);
}

} // namespace pension::app
