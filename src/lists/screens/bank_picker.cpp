/*
 * Configures the shared picker for banks: the bank factory in table order, a single name column in
 * the grid and an empty code caption, so no code box is built.
 */
#include "lists/screens/bank_picker.h"

namespace pension::lists {

BankPicker::BankPicker(app::Session &session, QWidget *parent)
    : ListPickerDialog(session,
                       {QStringLiteral("انتخاب بانک"),
                        &ListPicker::banks,
                        {{QStringLiteral("onvan_bank"), QStringLiteral("نام بانک")}},
                        {},
                        QStringLiteral("نام بانک")},
                       parent)
{
}

} // namespace pension::lists
