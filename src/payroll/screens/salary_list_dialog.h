#pragma once

#include "app/screens/month_year_boxes.h"
#include "app/session.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::payroll {

// "ایجاد لیست حقوق": builds a month's salary list, or one retiree's row of it in ledger mode,
// with a bar while it runs and the run's summary after. Made once by the list screen, so the
// boxes keep their values between openings; the screen then shows the month chosen here.
class SalaryListDialog : public QDialog {
    Q_OBJECT
public:
    SalaryListDialog(app::Session &session, data::ScreenPrompts &prompts,
                     QWidget *parent = nullptr);

    app::MonthYearBoxes &monthYear() const { return *m_monthYear; }
    QCheckBox *ledgerMode() const { return m_ledgerMode; }
    QLineEdit *ledgerBox() const { return m_ledger; }

    // "قبول": the approval check, the question when the month (or the ledger's row) exists,
    // then the run.
    void create();

private:
    void followLedgerMode(bool ledgerMode);

    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    app::MonthYearBoxes *m_monthYear;
    QCheckBox *m_ledgerMode;
    QLineEdit *m_ledger;
};

} // namespace pension::payroll
