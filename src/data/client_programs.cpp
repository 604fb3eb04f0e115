#include "data/client_programs.h"

#include "data/error.h"

#include <QProcess>
#include <QUrl>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace pension::data {

namespace {

QString missingProgram(const QString &program)
{
    return QStringLiteral("برنامه ") + program +
           QStringLiteral(" اجرا نشد؛ بسته postgresql-client-15 را نصب کنید");
}

// The child asks to be killed when its parent dies, however it dies; a parent already gone by
// then is not waited for.
void startDyingWithParent(QProcess &process, const ClientRun &run)
{
    // Taken in the parent before the child starts, so the child's getppid check compares against
    // this process.
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
    });
    process.start(run.program, run.arguments);
    if (!process.waitForStarted())
        throw Error(missingProgram(run.program));
}

bool succeeded(const QProcess &process)
{
    // A crash or a kill counts as failure even when the exit code reads zero.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString messageOf(QProcess &process)
{
    return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}

} // namespace

void runClientProgram(const QString &program, const QStringList &arguments, const QString &failure,
                      const std::function<void(const QByteArray &)> &line)
{
    QProcess process;
    startDyingWithParent(process, {program, arguments});
    process.closeWriteChannel();
    // Output is read as it comes: a year of monthly lists is far more than memory should hold.
    const auto drain = [&] {
        while (process.canReadLine()) {
            const QByteArray text = process.readLine();
            if (line)
                line(text);
        }
    };
    while (process.waitForReadyRead(-1))
        drain();
    drain();
    // A last line without a newline never satisfies canReadLine, so what remains is handed over
    // whole here.
    if (line && process.bytesAvailable() > 0)
        line(process.readAll());
    process.waitForFinished(-1);
    if (!succeeded(process))
        throw Error(failure + QStringLiteral(": ") + messageOf(process));
}

void runClientPipe(const ClientRun &from, const ClientRun &into, const QString &failure)
{
    QProcess writer;
    QProcess reader;
    writer.setStandardOutputProcess(&reader);
    startDyingWithParent(reader, into);
    startDyingWithParent(writer, from);
    // Once the writer ends, the reader sees the end of its input and can finish in turn.
    writer.waitForFinished(-1);
    reader.waitForFinished(-1);
    if (!succeeded(writer) || !succeeded(reader))
        throw Error(failure + QStringLiteral(": ") +
                    QString(messageOf(writer) + u'\n' + messageOf(reader)).trimmed());
}

QStringList connectionArguments(const QString &url)
{
    const QUrl parsed(url);
    QStringList arguments{QStringLiteral("--no-password"),
                          QStringLiteral("--host=") + parsed.host(),
                          QStringLiteral("--port=") + QString::number(parsed.port(5432)),
                          QStringLiteral("--dbname=") + parsed.path().mid(1)};
    // Without a user name no --username is passed, leaving libpq to choose its default.
    if (!parsed.userName().isEmpty())
        arguments << QStringLiteral("--username=") + parsed.userName();
    return arguments;
}

} // namespace pension::data
