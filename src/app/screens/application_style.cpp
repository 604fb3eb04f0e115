/*
 * Gives the application its display name, right-to-left layout, a window icon drawn at 256 pixels
 * and, from two Noto Arabic families, the first installed one at 10 points.
 */
#include "app/screens/application_style.h"

#include "app/application_icon.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <cstdio>

namespace pension::app {

void setUpApplication(QApplication &application)
{
    application.setApplicationDisplayName(QString::fromUtf16(applicationTitle));
    application.setLayoutDirection(Qt::RightToLeft);
    application.setWindowIcon(QIcon(QPixmap::fromImage(applicationIcon(256))));
    const QStringList families = QFontDatabase::families();
    // Listed in order of preference; the early return means the warning below prints only when
    // neither family is installed.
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
