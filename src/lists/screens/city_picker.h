#pragma once

#include "lists/screens/list_picker_dialog.h"

namespace pension::lists {

// Chooses a city by code or name, sorted by name. The registers copy it into a row
// (residenceCity, serviceCity); the salary list takes its name.
class CityPicker : public ListPickerDialog {
    Q_OBJECT
public:
    explicit CityPicker(app::Session &session, QWidget *parent = nullptr);
};

} // namespace pension::lists
