/*
 * Compares the flag first, then on Windows loads and activates the layout in one call; on other
 * platforms only the flag check is compiled.
 */
#include "data/screens/persian_keyboard.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace pension::data {

void switchToPersianKeyboard(const QString &keyboardFlag)
{
    if (keyboardFlag != persianKeyboardFlag)
        return;
#ifdef Q_OS_WIN
    LoadKeyboardLayoutW(L"00000429", KLF_ACTIVATE);
#endif
}

} // namespace pension::data
