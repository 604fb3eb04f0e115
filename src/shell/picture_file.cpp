/*
 * Writes through data::SafeFileWriter and commits only after QImage::save succeeds, so a failed
 * save throws before the commit.
 */
#include "shell/picture_file.h"

#include "data/error.h"
#include "data/safe_file_writer.h"

namespace pension::app {

void writePicture(const QImage &picture, const QString &path, const char *format, int quality)
{
    data::SafeFileWriter file(path);
    if (!picture.save(&file.device(), format, quality))
        throw Error(QStringLiteral("تصوير «") + path + QStringLiteral("» نوشته نشد"));
    file.commit();
}

} // namespace pension::app
