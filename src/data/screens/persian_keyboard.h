#pragma once

#include <QString>

namespace pension::data {

// The keyboard flag of the organisation record that asks screens for the Persian layout.
inline constexpr QStringView persianKeyboardFlag = u"xp";

// Activates the Persian keyboard layout ("00000429") when the flag is "xp"; any other flag
// leaves the user's layout alone. Only Windows lets a program choose the layout, so elsewhere
// the switch stops at the flag.
void switchToPersianKeyboard(const QString &keyboardFlag);

} // namespace pension::data
