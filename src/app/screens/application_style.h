#pragma once

class QApplication;

namespace pension::app {

inline constexpr char16_t applicationTitle[] = u"تیرناک - بازنشستگان";

// Right to left, the application title and a Persian font from fonts-noto-core; without such a
// font a warning names the package and Qt's default font is kept.
void setUpApplication(QApplication &application);

} // namespace pension::app
