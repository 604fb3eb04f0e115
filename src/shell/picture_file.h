#pragma once

#include <QImage>
#include <QString>

namespace pension::app {

// Saves a picture the build or the program generates, complete or not at all: a half-written
// picture would otherwise be kept, since generated pictures already present are not drawn again.
// Throws Error naming the file.
void writePicture(const QImage &picture, const QString &path, const char *format, int quality = -1);

} // namespace pension::app
