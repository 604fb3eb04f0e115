#include "cli/command.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Reports lay out text, which needs a GUI application; the command line never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pension-office"));
    QCoreApplication::setOrganizationName(QStringLiteral("pension-office"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return pension::cli::runCommandLine(app.arguments().mid(1), out, err);
}
