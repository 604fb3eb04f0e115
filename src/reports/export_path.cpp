/*
 * Builds and rewrites the file paths proposed for monthly exports, working on forward slashes
 * throughout and turning them back into the platform's separators only at the end.
 */
#include "reports/export_path.h"

#include <QDir>

namespace pension::reports {

QString proposedExportPath(const QString &folder, const QString &word, const QString &year,
                           const QString &month, const QString &extension)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(u'/'))
        path += u'/';
    path += word + QStringLiteral("_sal_") + year + QStringLiteral("_Mah_") + month + extension;
    return QDir::toNativeSeparators(path);
}

QString withExportWord(const QString &path, const QStringList &words, const QString &word)
{
    const QString plain = QDir::fromNativeSeparators(path);
    // With no folder in the path, lastIndexOf gives -1, so nameStart is 0 and the whole path
    // counts as the name; only the name after the last slash is rewritten.
    const qsizetype nameStart = plain.lastIndexOf(u'/') + 1;
    QString name = plain.mid(nameStart);
    for (const QString &other : words) {
        if (other != word)
            name.replace(other, word);
    }
    return QDir::toNativeSeparators(plain.left(nameStart) + name);
}

} // namespace pension::reports
