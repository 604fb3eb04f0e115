#pragma once

#include "lists/screens/list_picker_dialog.h"

namespace pension::lists {

// Chooses a bank by any part of its name; the movazafin register copies it into an heir's
// yearly row (heirBank). Banks are edited on their list, not here.
class BankPicker : public ListPickerDialog {
    Q_OBJECT
public:
    explicit BankPicker(app::Session &session, QWidget *parent = nullptr);
};

} // namespace pension::lists
