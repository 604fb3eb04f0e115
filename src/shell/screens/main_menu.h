#pragma once

#include "session/session.h"
#include "shell/background_gallery.h"
#include "shell/deployment_settings.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class QVBoxLayout;

namespace pension::data {
class ScreenPrompts;
struct KeyHelpLine;
} // namespace pension::data

namespace pension::app {

class AutomaticBackups;
class BackgroundView;
class WaitDialog;

// The hub of a signed-in session: header with the organisation's name, logo and working year,
// the command groups and the toolbox, the user's background picture and the status bar.
class MainMenu : public QWidget {
    Q_OBJECT
public:
    MainMenu(Session &session, const DeploymentSettings &settings, const QString &galleryFolder,
             data::ScreenPrompts &prompts, QWidget *parent = nullptr);
    ~MainMenu() override;

    // The embedded database's automatic backups, listed by the backup command; none on a server.
    void setAutomaticBackups(const AutomaticBackups *backups) { m_automaticBackups = backups; }

    // Each time after a sign-in: organisation record, background, status bar and year label.
    void showMenu();

    // Loads `path` as the background and stores it as the signed-in user's choice; a missing or
    // unreadable picture is reported and changes nothing. A choice that cannot be stored is said
    // so and still shown to that user until the program ends.
    bool chooseBackground(const QString &path);
    void nextPicture();
    void previousPicture();
    const QString &backgroundPath() const { return m_backgroundPath; }
    bool backgroundStretched() const;
    void setBackgroundStretched(bool stretched);
    // The folder prefix of the numbered pictures, read once; empty when it cannot be read.
    QString backgroundPrefix();

    void openYearPanel();
    // Esc: closes the year panel when it is open, otherwise asks to end the program.
    void escape();
    void confirmYear(const QString &year);
    void closeYearPanel();
    QFrame *yearPanel() const { return m_yearPanel; }
    QComboBox *yearBox() const { return m_yearBox; }
    QLabel *yearLabel() const { return m_yearLabel; }
    QStatusBar *statusBar() const { return m_statusBar; }
    QLabel *statusPanel(int index) const { return m_statusPanels.at(index); }

    // The command button with this caption, in the groups or the toolbox (first found).
    QPushButton *command(const QString &caption) const;
    // The headers of the command groups, in their order.
    const QList<QToolButton *> &groupHeaders() const { return m_groupHeaders; }
    void expandGroup(QToolButton *header);

    void openCities();
    void openBanks();
    void openFundTypes();
    void openRetirees();
    void openMovazafin();
    void openOfficials();
    // False, said so, without the read right.
    bool mayRead();
    void openFixedData();
    void openBackgroundChooser();
    void openUsers();
    void openBackup();
    void openHistory();
    void openSalaryList();
    void openInsuranceList();
    void openDeductions();
    void openExpenseDocuments();
    void showAbout();
    void newUser();
    void standby();
    // Asks "آبا مايل به خروج از برنامه هستيد ؟"; Yes ends the program.
    void exitProgram();

Q_SIGNALS:
    void newUserRequested();
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    using Command = void (MainMenu::*)();
    struct CommandEntry {
        QString caption;
        Command action; // null: its screen is not part of the program yet
    };

    QWidget *makeHeader();
    QWidget *makeCommandColumn();
    QWidget *makeToolbox();
    QWidget *makeYearPanel(QWidget *parent);
    void addGroup(QVBoxLayout *column, const QString &title, const QList<CommandEntry> &commands);
    QPushButton *makeCommandButton(const CommandEntry &entry, QWidget *parent);
    void readOrganisationCopy();
    void showUserBackground();
    bool loadBackground(const QString &path);
    void stepPicture(int number);
    void fillStatusBar();
    void showClock();
    void endProgram();
    const BackgroundFolder &backgroundFolder();
    void keepBackground(const QString &path);
    QList<data::KeyHelpLine> keyHelp() const;

    Session &m_session;
    const DeploymentSettings &m_settings;
    QString m_galleryFolder;
    data::ScreenPrompts &m_prompts;
    std::optional<BackgroundFolder> m_backgroundFolder;
    // Choices not stored (maintenance sign-in, a name too long to store), by user ID, for this run.
    QHash<qint64, QString> m_unstoredBackgrounds;
    int m_pictureCounter = 0;
    QString m_backgroundPath;

    QLabel *m_organisationName = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_yearLabel = nullptr;
    QList<QToolButton *> m_groupHeaders;
    QList<QWidget *> m_groupBodies;
    QList<QPushButton *> m_commands;
    BackgroundView *m_background = nullptr;
    QFrame *m_yearPanel = nullptr;
    QComboBox *m_yearBox = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QList<QLabel *> m_statusPanels;
    QTimer m_clock;
    bool m_ending = false; // the exit was answered: the close that ends the program asks nothing
    WaitDialog *m_wait = nullptr;
    const AutomaticBackups *m_automaticBackups = nullptr;
};

} // namespace pension::app
