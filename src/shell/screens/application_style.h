#pragma once

class QApplication;
class QCoreApplication;

namespace pension::app {

inline constexpr char16_t applicationTitle[] = u"تیرناک - بازنشستگان";

// Right to left, the application title and a Persian font from fonts-noto-core; without such a
// font a warning names the package and Qt's default font is kept.
void setUpApplication(QApplication &application);

// Qt's own texts (message box buttons, file and print dialogs) in Persian, from Debian's
// qt6-translations-l10n; without the file a warning names the package. Loaded once.
bool loadQtTranslations(QCoreApplication &application);

} // namespace pension::app
