/*
 * Configures the shared picker for cities: the cities factory, which sorts by name, a grid of code
 * and name, and a code caption, so the dialog builds a code box next to the name box.
 */
#include "lists/screens/city_picker.h"

namespace pension::lists {

CityPicker::CityPicker(app::Session &session, QWidget *parent)
    : ListPickerDialog(session,
                       {QStringLiteral("انتخاب شهرستان"),
                        &ListPicker::cities,
                        {{QStringLiteral("cod"), QStringLiteral("کد")},
                         {QStringLiteral("shahr"), QStringLiteral("نام شهرستان")}},
                        QStringLiteral("کد"),
                        QStringLiteral("نام شهرستان")},
                       parent)
{
}

} // namespace pension::lists
