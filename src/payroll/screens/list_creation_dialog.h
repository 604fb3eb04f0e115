#pragma once

#include "data/screens/progress_run.h"
#include "payroll/screens/month_year_boxes.h"
#include "session/session.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QProgressBar;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {

// The frame of a monthly list's creation dialog: the month (picked or typed) and year, kept
// between openings, the ledger mode "دفتر کل :" with its number box (enabled only while ticked,
// emptied when not), the bar of the run, "قبول" (the list's own create()) and "خروج".
class ListCreationDialog : public QDialog {
    Q_OBJECT
public:
    // `rememberKey`: the month and year are kept under it for the dialogs made later.
    ListCreationDialog(Session &session, data::ScreenPrompts &prompts, const QString &title,
                       const QString &heading, const QString &rememberKey, QWidget *parent);

    MonthYearBoxes &monthYear() const { return *m_monthYear; }
    QCheckBox *ledgerMode() const { return m_ledgerMode; }
    QLineEdit *ledgerBox() const { return m_ledger; }
    QProgressBar *bar() const { return m_bar; }

    // "قبول": builds the list, its refusals and failures shown.
    virtual void create() = 0;

protected:
    // The ledger number typed while the ledger mode is ticked, in ASCII digits.
    std::optional<QString> ledger() const;
    // Runs `work` with the progress window; its progress moves this dialog's bar too, which is
    // back at 0 afterwards.
    void runWithBar(const std::function<void(const ProgressCallback &progress)> &work);

    Session &m_session;
    data::ScreenPrompts &m_prompts;

private:
    void followLedgerMode(bool ledgerMode);

    MonthYearBoxes *m_monthYear;
    QCheckBox *m_ledgerMode;
    QLineEdit *m_ledger;
    QProgressBar *m_bar;
};

} // namespace pension::app
