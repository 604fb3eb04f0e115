#pragma once

#include <QSize>

class QWidget;

namespace pension::data {

// Gives `window`, each time it is shown, the size and place it had when it was last closed on
// this workstation (kept per screen, by the window's own class, in the user's settings), or
// `initial` the first time; either way no smaller than the window's minimum and, with the window
// manager's frame as last seen, inside the screen's available area.
void rememberGeometry(QWidget &window, QSize initial);

} // namespace pension::data
