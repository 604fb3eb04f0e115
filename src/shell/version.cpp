/*
 * Returns the build's PENSION_VERSION macro as the program version text.
 */
#include "shell/version.h"

namespace pension::app {

QString programVersion()
{
    return QStringLiteral(PENSION_VERSION);
}

} // namespace pension::app
