#pragma once

#include "lists/screens/list_picker_dialog.h"

namespace pension::lists {

// Chooses a fund type by any part of its title. The loans and shares screens copy it into their
// current row (loanFundType); the salary list takes its title. "ركورد جديد" opens the fund
// types list and shows what was added there.
class FundTypePicker : public ListPickerDialog {
    Q_OBJECT
public:
    explicit FundTypePicker(app::Session &session, QWidget *parent = nullptr);

    void openFundTypes();
};

} // namespace pension::lists
