// Writes the pictures the build generates instead of keeping them in the sources: the numbered
// background pictures, or the application's icon in an icon theme's layout.
#include "data/error.h"
#include "shell/application_icon.h"
#include "shell/background_gallery.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString kind = arguments.value(1);
    if (arguments.size() != 3 ||
        (kind != QStringLiteral("backgrounds") && kind != QStringLiteral("icons"))) {
        std::fputs("usage: pension-gallery backgrounds|icons FOLDER\n", stderr);
        return 2;
    }
    try {
        if (kind == QStringLiteral("icons"))
            pension::app::writeApplicationIcons(arguments.at(2));
        else
            pension::app::writeBackgroundGallery(arguments.at(2));
    } catch (const pension::Error &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
