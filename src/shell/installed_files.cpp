/*
 * Prefers a backgrounds folder beside the program and otherwise falls back to the installed shared
 * data folder one level above it.
 */
#include "shell/installed_files.h"

#include <QDir>
#include <QFileInfo>

namespace pension::app {

QString backgroundGalleryFolder(const QString &programFolder)
{
    const QString besideProgram = programFolder + QStringLiteral("/backgrounds");
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/pension-office/backgrounds"));
}

} // namespace pension::app
