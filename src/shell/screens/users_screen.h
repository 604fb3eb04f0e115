#pragma once

#include "data/record_set.h"
#include "session/session.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QHBoxLayout;
class QKeySequence;
class QTableView;

namespace pension::data {
class FlagBox;
class RecordTableModel;
class ScreenPrompts;
} // namespace pension::data

namespace pension::app {

class WaitDialog;

inline const QString usersRefused = QStringLiteral("فقط مدير سيستم به معرفي كاربران دسترسي دارد");

// The users and their rights (user_pas): user names and passwords typed into the grid, the check
// boxes of the current row, and the rights completed when the screen is left. Passwords are
// stored as hashes and never shown back.
class UsersScreen : public QDialog {
    Q_OBJECT
public:
    UsersScreen(Session &session, QWidget *parent);
    ~UsersScreen() override;

    // Open only while the screen is shown.
    data::RecordSet &records() const { return *m_records; }
    QTableView &grid() const { return *m_grid; }
    bool passwordColumnShown() const;
    data::FlagBox *flagBox(const QString &column) const;
    void setPrompts(data::ScreenPrompts &prompts) { m_prompts = &prompts; }

    // Esc and closing the window: the exit steps, then the table closes.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addCommand(const QString &caption, const QString &menuCaption, const QKeySequence &key,
                    void (UsersScreen::*command)());
    struct Flag {
        QString column;
        QString caption;
        QString note; // what the right means, shown under its box
    };
    QWidget *addFlagGroup(const QString &title, const QList<Flag> &flags);
    void openRecords();
    bool attempt(const std::function<void()> &work);

    void store();
    void deleteUser();
    void newUser();
    // The password that guards the bulk updates and the list editing, shared by every user.
    void setManagementPassword();

    bool isOpen() const { return m_records && m_records->isOpen(); }
    void finishCellEdit();
    void storePending();
    void requireStorable() const;
    void applyExitRule();
    void rowEntered(const QModelIndex &current);
    void followPosition(int row);
    void loadFlags();
    void flagClicked(const QString &column, data::FlagBox *box);

    Session &m_session;
    data::ScreenPrompts *m_prompts;
    std::unique_ptr<data::RecordSet> m_records;
    data::RecordTableModel *m_model = nullptr;
    QTableView *m_grid;
    QHBoxLayout *m_commands;
    QList<std::pair<QString, data::FlagBox *>> m_flags;
    WaitDialog *m_waitDialog;
};

} // namespace pension::app
