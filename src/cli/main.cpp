#include "cli/command.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// Reports lay out text, which needs a GUI application; the command line never shows a window,
// so it runs on the offscreen platform, which wants a private runtime folder. Giving it one here
// keeps Qt's complaint about a missing XDG_RUNTIME_DIR off the command's error output.
void prepareOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

} // namespace

int main(int argc, char *argv[])
{
    prepareOffscreenPlatform();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pension-office"));
    QCoreApplication::setOrganizationName(QStringLiteral("pension-office"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return pension::cli::runCommandLine(app.arguments().mid(1), out, err);
}
