#pragma once

#include "payroll/screens/list_creation_dialog.h"

namespace pension::insurance {

// "ایجاد لیست بیمه": builds a month's insurance list, or one ledger number's rows of it, asking
// before it replaces the rows already there; an approved month is refused before any question.
class InsuranceListDialog : public app::ListCreationDialog {
    Q_OBJECT
public:
    InsuranceListDialog(app::Session &session, data::ScreenPrompts &prompts,
                        QWidget *parent = nullptr);

    void create() override;
};

} // namespace pension::insurance
