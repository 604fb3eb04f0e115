#pragma once

#include "session/session.h"

#include <QDialog>

class QLineEdit;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {

// A user who does not manage users changes his own password: the current one, then the new one
// twice. The new password is stored as a hash in the user's own user_pas row.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(Session &session, QWidget *parent);

    void setPrompts(data::ScreenPrompts &prompts) { m_prompts = &prompts; }

    // Stores the new password and closes; a wrong current password or a repeat that differs is
    // refused with a message and the dialog stays open.
    void accept() override;

private:
    QLineEdit *addPasswordBox(const QString &name);
    void changePassword();

    Session &m_session;
    data::ScreenPrompts *m_prompts;
    QLineEdit *m_current;
    QLineEdit *m_new;
    QLineEdit *m_repeat;
};

} // namespace pension::app
