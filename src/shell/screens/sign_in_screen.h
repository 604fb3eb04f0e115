#pragma once

#include "session/session.h"
#include "session/sign_in.h"
#include "shell/deployment_settings.h"

#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {

// Identifies the user against user_pas (or the maintenance account of the settings) and, after a
// short progress animation, hands over to the main menu. While user_pas is empty it creates the
// first administrator from the typed name and password.
class SignInScreen : public QWidget {
    Q_OBJECT
public:
    SignInScreen(Session &session, const DeploymentSettings &settings, data::ScreenPrompts &prompts,
                 QWidget *parent = nullptr);

    // Shown after start-up and for a new user: boxes cleared, progress at 0, focus in the user box.
    void showScreen();
    void signIn();

    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }
    QLineEdit *repeatBox() const { return m_repeat; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *dateLabel() const { return m_date; }
    QLabel *clockLabel() const { return m_clock; }
    bool offersFirstAdministrator() const { return m_firstAdministrator; }

Q_SIGNALS:
    void signedIn(const SignedInUser &user);
    void exitRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makePanel();
    // While user_pas is empty the typed name and password create the first administrator.
    void offerFirstAdministrator();
    void showUserMenu(const QPoint &position);
    void userTyped(const QString &text);
    std::optional<SignedInUser> createFirstAdministrator();
    void refuse(const QString &message);
    void accept(const SignedInUser &user);
    void advanceProgress();
    void showClock();

    Session &m_session;
    const DeploymentSettings &m_settings;
    data::ScreenPrompts &m_prompts;
    SignIn m_signIn;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_repeat = nullptr;
    QLabel *m_repeatLabel = nullptr;
    QLabel *m_firstAdministratorHint = nullptr;
    QPushButton *m_signInButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_clock = nullptr;
    QAction *m_help = nullptr;
    QTimer m_handOver;
    QTimer m_clockTimer;
    std::optional<SignedInUser> m_accepted;
    bool m_firstAdministrator = false;
    bool m_waitingAfterFailure = false;
    bool m_signInAfterWait = false; // Enter pressed while waiting: tried when the wait ends
};

} // namespace pension::app
