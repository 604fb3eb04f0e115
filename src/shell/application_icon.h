#pragma once

#include <QImage>
#include <QString>

namespace pension::app {

// The application's icon, drawn rather than kept as a picture file.
QImage applicationIcon(int size);

// Writes the icon in the usual sizes as FOLDER/<n>x<n>/apps/pension-office.png (an icon theme's
// layout). Throws Error when a file cannot be written.
void writeApplicationIcons(const QString &folder);

} // namespace pension::app
