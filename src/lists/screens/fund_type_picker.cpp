/*
 * Configures the shared picker for fund types and adds a button that opens the fund types list
 * modally over the picker. After that list closes, the picker's list is re-read, so rows added
 * there can be chosen at once.
 */
#include "lists/screens/fund_type_picker.h"

#include "lists/screens/fund_types_screen.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace pension::lists {

FundTypePicker::FundTypePicker(app::Session &session, QWidget *parent)
    : ListPickerDialog(session,
                       {QStringLiteral("انتخاب نوع صندوق"),
                        &ListPicker::fundTypes,
                        {{QStringLiteral("onvan_vam"), QStringLiteral("نام وام /صندوق")}},
                        {},
                        QStringLiteral("نام وام")},
                       parent)
{
    auto *newRecord = new QPushButton(QStringLiteral("ركورد جديد"), this);
    newRecord->setAutoDefault(false);
    connect(newRecord, &QPushButton::clicked, this, &FundTypePicker::openFundTypes);
    // Index 2 places the button after accept and cancel and before the stretch that the base
    // dialog added last.
    buttonRow()->insertWidget(2, newRecord);
}

void FundTypePicker::openFundTypes()
{
    FundTypesScreen screen(session(), this);
    screen.setPrompts(prompts());
    screen.exec();
    reload();
}

} // namespace pension::lists
