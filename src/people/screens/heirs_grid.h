#pragma once

#include "people/screens/detail_grid.h"

namespace pension::lists {
class ListPickerDialog;
struct PickTarget;
} // namespace pension::lists

namespace pension::people {

// The heirs of a movazafin case. Besides the detail grid's commands: the bank picker, the city
// picker on F1 and the class-3 amount on Enter in its count, all in the edit state only.
class HeirsGrid : public DetailGrid {
    Q_OBJECT
public:
    HeirsGrid(app::Session &session, QWidget *parent);

protected:
    Record saveRow(const Record &row, const Record &owner) override;
    void enterOnCell(const QString &column) override;

private:
    void pickInto(lists::ListPickerDialog &picker, const lists::PickTarget &target);
};

} // namespace pension::people
