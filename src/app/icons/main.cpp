// Writes the application's icon in an icon theme's layout into the folder given on the command line.
#include "app/application_icon.h"
#include "data/error.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: pension-icons FOLDER\n", stderr);
        return 2;
    }
    try {
        pension::app::writeApplicationIcons(arguments.at(1));
    } catch (const pension::Error &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
