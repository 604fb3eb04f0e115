#pragma once

#include "data/database.h"

#include <QDialog>
#include <QTimer>

class QLabel;

namespace pension::data {

// Shown once a statement found the database server gone: says so, counts the seconds down to the
// next try and connects again by itself, with the same server, user and password (at once on F2);
// it closes once connected. Esc closes it too, and the next command the clerk gives tries again.
// Nothing the clerk typed on the screens beneath is touched.
class ReconnectDialog : public QDialog {
    Q_OBJECT
public:
    ReconnectDialog(Database &database, QWidget *parent = nullptr, int secondsBetweenTries = 10);

    bool connected() const { return !m_database.connectionLost(); }
    QString text() const;
    // F2: tries at once; the countdown starts again when the server is still away.
    void tryNow();

private:
    void tick();
    void showCountdown();

    Database &m_database;
    int m_secondsBetweenTries;
    int m_secondsLeft;
    QLabel *m_label;
    QTimer m_timer;
};

} // namespace pension::data
