#pragma once

#include <QString>

namespace pension::app {

// The program's version, set once in the top-level CMakeLists.txt.
QString programVersion();

} // namespace pension::app
