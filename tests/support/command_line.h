#pragma once

#include "cli/command.h"
#include "session/management_password.h"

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

// The management password the command tests set, and the line that types it.
inline const QString kManagementPassword = QStringLiteral("رمز مدیریت ۱۲");
inline QByteArray managementPasswordLine()
{
    return kManagementPassword.toUtf8() + '\n';
}

inline void setManagementPassword(data::Database &database)
{
    app::ManagementPassword(database).set(kManagementPassword);
}

// One pension-cli command line (without the program name), with what it printed.
inline CliResult runCli(const QStringList &arguments)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int status = cli::runCommandLine(arguments, outStream, errStream);
    return {status, out, err};
}

// Puts `input` on the program's standard input (through a pipe, not a terminal) while it lives.
class StandardInput {
public:
    explicit StandardInput(const QByteArray &input)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        write(pipeEnds[1], input.constData(), size_t(input.size()));
        close(pipeEnds[1]);
        m_saved = dup(STDIN_FILENO);
        dup2(pipeEnds[0], STDIN_FILENO);
        close(pipeEnds[0]);
    }
    ~StandardInput()
    {
        if (m_saved < 0)
            return;
        dup2(m_saved, STDIN_FILENO);
        close(m_saved);
    }
    StandardInput(const StandardInput &) = delete;
    StandardInput &operator=(const StandardInput &) = delete;

private:
    int m_saved = -1;
};

// One command line with `input` on its standard input.
inline CliResult runCliWithInput(const QStringList &arguments, const QByteArray &input)
{
    const StandardInput given(input);
    return runCli(arguments);
}

} // namespace pension::testing
