#include "app/screens/application_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>
#include <cstdio>

namespace pension::app {

void setUpApplication(QApplication &application)
{
    application.setApplicationDisplayName(QString::fromUtf16(applicationTitle));
    application.setLayoutDirection(Qt::RightToLeft);
    const QStringList families = QFontDatabase::families();
    for (const QString family :
         {QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic")}) {
        if (families.contains(family)) {
            QFont font(family);
            font.setPointSize(10);
            application.setFont(font);
            return;
        }
    }
    std::fputs("No Persian font found; install the package fonts-noto-core\n", stderr);
}

} // namespace pension::app
