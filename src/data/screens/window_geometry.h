#pragma once

#include <QSize>

class QWidget;

namespace pension::data {

// Gives `window`, each time it is shown, the size and place it had when it was last closed on
// this workstation (kept per window class in the user's settings), or `initial` the first time;
// either way inside the screen's available area.
void rememberGeometry(QWidget &window, QSize initial);

} // namespace pension::data
