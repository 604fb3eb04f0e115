#pragma once

#include "cli/command.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <unistd.h>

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

// The same, with `input` on the program's standard input (through a pipe, not a terminal).
inline CliResult runCliWithInput(const QStringList &arguments, const QByteArray &input)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {-1, {}, {}};
    write(pipeEnds[1], input.constData(), size_t(input.size()));
    close(pipeEnds[1]);
    const int savedStdin = dup(STDIN_FILENO);
    dup2(pipeEnds[0], STDIN_FILENO);
    close(pipeEnds[0]);
    const CliResult result = runCli(arguments);
    dup2(savedStdin, STDIN_FILENO);
    close(savedStdin);
    return result;
}

} // namespace pension::testing
