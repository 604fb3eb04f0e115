#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace pension::app {

// One running copy per executable path and user: the first copy listens on a local socket named
// after the path; a later copy asks it to come forward and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &executablePath, QObject *parent = nullptr);

    // False when another copy runs (it has been asked to come forward); otherwise starts
    // listening for later copies and returns true.
    bool claim();

Q_SIGNALS:
    void activationRequested();

private:
    void acceptConnection();

    QString m_name;
    QLocalServer m_server;
};

} // namespace pension::app
