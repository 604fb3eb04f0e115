#pragma once

#include <QString>

namespace pension::app {

// Where the generated background pictures are: beside the program in a build folder, or in the
// shared data folder of an installed copy (<prefix>/bin/pension-office and
// <prefix>/share/pension-office/backgrounds).
QString backgroundGalleryFolder(const QString &programFolder);

} // namespace pension::app
