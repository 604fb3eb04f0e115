#pragma once

#include <QString>
#include <QStringList>

namespace pension::reports {

// The file name proposed for a month's export in `folder`:
// `<folder>/<word>_sal_<year>_Mah_<month><extension>`, with the platform's separator and no
// doubled separator when the folder is a root or ends in one.
QString proposedExportPath(const QString &folder, const QString &word, const QString &year,
                           const QString &month, const QString &extension);

// `path` with any of `words` in its file name replaced by `word`; the folders stay as typed.
QString withExportWord(const QString &path, const QStringList &words, const QString &word);

} // namespace pension::reports
