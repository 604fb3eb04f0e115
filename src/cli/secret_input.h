#pragma once

#include <QString>
#include <QTextStream>

namespace pension::cli {

// One line read from the file descriptor `fd`, without its line break. When `fd` is a terminal,
// `prompt` is shown on `err` first and the terminal does not echo what is typed; its settings are
// restored afterwards. Throws Error when the line cannot be read.
QString readSecretLine(int fd, const QString &prompt, QTextStream &err);

} // namespace pension::cli
