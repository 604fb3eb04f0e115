#pragma once

#include "data/database.h"
#include "session/session.h"
#include "shell/deployment_settings.h"

#include <QString>
#include <QWidget>
#include <memory>

class QFrame;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {

class AutomaticBackups;
class MainMenu;
class SignInScreen;

// The program's main window: runs the start-up sequence (settings, database, organisation
// record, working date), then hides and hands over to the sign-in screen; it holds the session
// for the whole run. When the start fails it stays visible with its failure panel.
class StartUpWindow : public QWidget {
    Q_OBJECT
public:
    StartUpWindow(const QString &settingsFolder, const QString &galleryFolder,
                  data::ScreenPrompts &prompts, QWidget *parent = nullptr);
    ~StartUpWindow() override;

    bool hasFailed() const { return m_failed; }
    QFrame *failurePanel() const { return m_failurePanel; }
    Session *session() const { return m_session.get(); }
    SignInScreen *signInScreen() const { return m_signIn.get(); }
    MainMenu *mainMenu() const { return m_menu.get(); }

    // A second start of the program: the window the user works in comes to the front.
    void bringForward();

Q_SIGNALS:
    void handedOver();
    void programEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void start();
    void fail(const QString &message);
    void handOver();
    void showMainMenu(const SignedInUser &user);
    void showSignInAgain();
    void endProgram();

    QString m_settingsFolder;
    QString m_galleryFolder;
    data::ScreenPrompts &m_prompts;
    QFrame *m_failurePanel;
    bool m_started = false;
    bool m_failed = false;
    DeploymentSettings m_settings;
    std::unique_ptr<data::Database> m_database;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<AutomaticBackups> m_backups; // the embedded database's only
    // Declared after the database they use, so they are destroyed first.
    std::unique_ptr<SignInScreen> m_signIn;
    std::unique_ptr<MainMenu> m_menu;
};

} // namespace pension::app
