/*
 * Prepares the application's look: Persian Qt translations, the title, right-to-left direction,
 * the window icon and the first installed Noto Arabic font. loadQtTranslations gives its
 * translator an object name, so a repeated call finds that translator and returns without
 * installing a second.
 */
#include "shell/screens/application_style.h"

#include "shell/application_icon.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QStringList>
#include <QTranslator>
#include <cstdio>

namespace pension::app {

bool loadQtTranslations(QCoreApplication &application)
{
    const QString name = QStringLiteral("qtbase_fa");
    if (application.findChild<QTranslator *>(name))
        return true;
    auto *translator = new QTranslator(&application);
    translator->setObjectName(name);
    // On failure the translator is deleted, so no empty translator stays behind as a child to
    // satisfy the lookup above on a later call.
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        std::fputs("Qt's Persian texts not found; install the package qt6-translations-l10n\n",
                   stderr);
        return false;
    }
    application.installTranslator(translator);
    return true;
}

void setUpApplication(QApplication &application)
{
    loadQtTranslations(application);
    application.setApplicationDisplayName(QString::fromUtf16(applicationTitle));
    application.setLayoutDirection(Qt::RightToLeft);
    application.setWindowIcon(QIcon(QPixmap::fromImage(applicationIcon(256))));
    const QStringList families = QFontDatabase::families();
    // Families are tried in order. The first one installed becomes the 10-point application font,
    // and the warning below is then skipped.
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
