#pragma once

#include "data/record_set.h"
#include "session/session.h"
#include "shell/deployment_settings.h"

#include <QDialog>
#include <QList>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {

class WaitDialog;

inline const QString officialsRefused = QStringLiteral(
    "فقط مدير سيستم مشخصات مسئولين را ويرايش مي‌كند");

// "مشخصات مسئولين": the organisation record of the working year (the last row of masolin_<year>):
// officials who sign, the organisation's code, accounts and logo. The name lines and `programing`
// open only after the settings command and the signed-in user's password.
class OfficialsScreen : public QDialog {
    Q_OBJECT
public:
    OfficialsScreen(Session &session, const MaintenanceAccount &maintenance,
                    data::ScreenPrompts &prompts, QWidget *parent = nullptr);
    ~OfficialsScreen() override;

    QLineEdit *box(const QString &column) const;
    data::RecordSet *record() const { return m_record.get(); }
    bool isEditing() const;

    void edit();
    void store();
    // Loads a JPEG file into the logo; anything else is refused.
    bool loadLogo(const QString &path);
    // The settings command after its password: unlocks the name lines and `programing`.
    bool unlockSettings(const QString &password);

    // Esc: unstored changes are discarded and the screen closes.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Box {
        QString column;
        QLineEdit *edit;
        bool editable; // enabled by the edit command; the others by the settings command
    };

    QLineEdit *addBox(const QString &column, bool editable);
    void openRecord();
    void fillBoxes();
    void showLogo(const QByteArray &picture);
    void setEditing(bool editing);
    void choosePicture();
    void askSettingsPassword();

    Session &m_session;
    MaintenanceAccount m_maintenance;
    data::ScreenPrompts &m_prompts;
    std::unique_ptr<data::RecordSet> m_record;
    QList<Box> m_boxes;
    QLineEdit *m_programing = nullptr;
    QLabel *m_logo = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_store = nullptr;
    WaitDialog *m_wait = nullptr;
};

} // namespace pension::app
