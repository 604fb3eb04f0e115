/*
 * Keeps a single running copy per user and executable. The local socket name is the SHA-256 of the
 * home folder and the executable path, cut to 24 hex digits. claim either tells a running copy to
 * come forward or starts listening itself. Incoming connections emit activationRequested when they
 * send the activate line.
 */
#include "shell/screens/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace pension::app {

namespace {

constexpr int waitMs = 1000;
const QByteArray activate = QByteArrayLiteral("activate\n");

} // namespace

SingleInstance::SingleInstance(const QString &executablePath, QObject *parent) : QObject(parent)
{
    const QByteArray key = (QDir::homePath() + u'\n' + executablePath).toUtf8();
    m_name = QStringLiteral("pension-office-") +
             QString::fromLatin1(
                 QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

bool SingleInstance::claim()
{
    QLocalSocket running;
    running.connectToServer(m_name);
    // An answer within waitMs means a live copy; it gets the activate line, and this copy reports
    // false.
    if (running.waitForConnected(waitMs)) {
        running.write(activate);
        running.waitForBytesWritten(waitMs);
        running.disconnectFromServer();
        return false;
    }
    // A socket left behind by a copy that crashed answers no one; take its place.
    QLocalServer::removeServer(m_name);
    m_server.listen(m_name);
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // trimmed drops the newline, so the check finds "activate" even when it arrives split
            // across reads.
            if (socket->readAll().contains(activate.trimmed()))
                Q_EMIT activationRequested();
        });
    }
}

} // namespace pension::app
