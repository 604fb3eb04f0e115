#pragma once

#include "payroll/screens/list_creation_dialog.h"

namespace pension::payroll {

// "ایجاد لیست حقوق": builds a month's salary list, or one retiree's row of it in ledger mode,
// with a bar while it runs and the run's summary after. Made once by the list screen, so the
// boxes keep their values between openings; the screen then shows the month chosen here.
class SalaryListDialog : public app::ListCreationDialog {
    Q_OBJECT
public:
    SalaryListDialog(app::Session &session, data::ScreenPrompts &prompts,
                     QWidget *parent = nullptr);

    // "قبول": the approval check, the question when the month (or the ledger's row) exists,
    // then the run.
    void create() override;
};

} // namespace pension::payroll
