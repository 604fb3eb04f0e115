#pragma once

#include "app/screens/month_year_boxes.h"
#include "app/screens/progress_run.h"
#include "app/session.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {

// The frame of a monthly list's creation dialog: the month (picked or typed) and year, the ledger
// mode "دفتر کل :" with its number box (enabled and white only while ticked, emptied when not),
// the bar with its percentage, "قبول" and "خروج". The screen keeps the dialog, so the values
// stay from one opening to the next. A list's own dialog runs its creation in create().
class ListCreationDialog : public QDialog {
    Q_OBJECT
public:
    ListCreationDialog(Session &session, data::ScreenPrompts &prompts, const QString &caption,
                       const QString &heading, QWidget *parent);

    MonthYearBoxes &monthYear() const { return *m_monthYear; }
    QCheckBox *ledgerMode() const { return m_ledgerMode; }
    QLineEdit *ledgerBox() const { return m_ledgerBox; }
    QProgressBar *bar() const { return m_bar; }
    QPushButton *acceptButton() const { return m_accept; }

    // "قبول": the creation, its refusals and failures shown.
    void accept() override;

protected:
    virtual void create() = 0;

    // The ledger number as typed while the ledger mode is ticked.
    std::optional<QString> ledger() const;
    // Runs `work` with a progress window, its progress also moving this dialog's bar, which
    // returns to 0 afterwards.
    void runWithBar(const std::function<void(const ProgressCallback &progress)> &work);

    Session &m_session;
    data::ScreenPrompts &m_prompts;

private:
    void showLedgerMode();

    MonthYearBoxes *m_monthYear;
    QCheckBox *m_ledgerMode;
    QLineEdit *m_ledgerBox;
    QProgressBar *m_bar;
    QPushButton *m_accept;
};

} // namespace pension::app
