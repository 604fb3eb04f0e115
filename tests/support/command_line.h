#pragma once

#include "cli/command.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace pension::testing {

struct CliResult {
    int status;
    QString out;
    QString err;
};

// One pension-cli command line (without the program name), with what it printed.
inline CliResult runCli(const QStringList &arguments)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int status = cli::runCommandLine(arguments, outStream, errStream);
    return {status, out, err};
}

} // namespace pension::testing
