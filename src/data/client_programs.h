#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace pension::data {

// The PostgreSQL client programs a backup or restore runs (pg_dump, pg_restore, psql). Each dies
// with the program that started it, so a killed backup leaves no pg_dump writing on.

// Runs `program`, handing each line it prints to `line`; throws Error with `failure` and the
// program's own message when it fails, or says which package to install when it is missing.
void runClientProgram(const QString &program, const QStringList &arguments, const QString &failure,
                      const std::function<void(const QByteArray &)> &line = {});

struct ClientRun {
    QString program;
    QStringList arguments;
};

// `from` writing straight into `into`, as a shell pipe would; throws Error with `failure` and
// their messages unless both succeed.
void runClientPipe(const ClientRun &from, const ClientRun &into, const QString &failure);

// --host, --port, --dbname and --username of a postgresql:// URL, never asking for a password.
QStringList connectionArguments(const QString &url);

} // namespace pension::data
