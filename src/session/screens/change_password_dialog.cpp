/*
 * Lets a user with a user_pas row change his password. Three password boxes feed changePassword,
 * which accept runs through the screen prompts, so every refusal is an Error thrown before
 * anything is written. The current password is checked against the stored field first. The new one
 * must then be non-empty and typed the same twice, and only after that is its hash stored by ID.
 */
#include "session/screens/change_password_dialog.h"

#include "data/error.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/screen_prompts.h"
#include "session/passwords.h"
#include "session/user_row.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace pension::app {

namespace {

const QString passwordColumn = QStringLiteral("password");

// A user without a password has an empty field; anything else is a hash.
bool isCurrentPassword(const QString &stored, const QString &typed)
{
    return stored.isEmpty() ? typed.isEmpty() : verifyPassword(stored, typed);
}

} // namespace

ChangePasswordDialog::ChangePasswordDialog(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(&data::ScreenPrompts::standard())
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تغيير رمز عبور"));
    auto *layout = new QFormLayout(this);
    // Each box is created with the dialog as parent and given an object name; the form rows below
    // place them.
    m_current = addPasswordBox(QStringLiteral("currentPassword"));
    m_new = addPasswordBox(QStringLiteral("newPassword"));
    m_repeat = addPasswordBox(QStringLiteral("repeatPassword"));
    layout->addRow(QStringLiteral("رمز عبور فعلي"), m_current);
    layout->addRow(QStringLiteral("رمز عبور جديد"), m_new);
    layout->addRow(QStringLiteral("تکرار رمز عبور جديد"), m_repeat);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("تائيد"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("انصراف"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangePasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChangePasswordDialog::reject);
    layout->addRow(buttons);
    data::installKeyHelp(*this, [] {
        return data::enterEscapeLines(QStringLiteral("تائيد"), QStringLiteral("انصراف"));
    });
}

QLineEdit *ChangePasswordDialog::addPasswordBox(const QString &name)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

void ChangePasswordDialog::accept()
{
    // The dialog closes only when attempt returns true; an Error thrown by changePassword leaves
    // it open.
    if (m_prompts->attempt(this, [this] { changePassword(); }))
        QDialog::accept();
}

void ChangePasswordDialog::changePassword()
{
    const SignedInUser &user = m_session.user();
    // The maintenance sign-in has ID -1 and no user_pas row to hold a password, so it is refused
    // before any lookup.
    if (user.maintenance || user.id < 0)
        throw Error(QStringLiteral("رمز عبور مدير سيستم در اين صفحه تغيير نمي کند"));
    data::Database &database = m_session.database();
    // The checks run in this order, and each moves focus to the box at fault before throwing, so
    // the first failing check is the one reported.
    if (!isCurrentPassword(userValue(database, user.id, passwordColumn).toString(),
                           m_current->text())) {
        m_current->setFocus();
        throw Error(QStringLiteral("رمز عبور فعلي درست نيست"));
    }
    if (m_new->text().isEmpty()) {
        m_new->setFocus();
        throw Error(emptyPasswordRefused);
    }
    if (m_new->text() != m_repeat->text()) {
        m_repeat->setFocus();
        throw Error(QStringLiteral("رمز عبور جديد با تکرار آن يکسان نيست"));
    }
    // A new salt each time means the stored text changes even when the same password is chosen
    // again; storeUserValue throws if the row has gone.
    storeUserValue(database, user.id, passwordColumn, hashPassword(m_new->text()));
}

} // namespace pension::app
