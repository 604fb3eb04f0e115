/*
 * Shows the database's lost-connection message with a countdown that a one-second timer lowers.
 * When it reaches zero, or on F2 or a click, the dialog asks the database to reconnect. Success
 * stops the timer and accepts the dialog. An Error restarts the countdown from the full interval.
 * For example, with 10 seconds the label counts 10 down to 1, the tenth tick tries, and a failure
 * shows 10 again.
 */
#include "data/screens/reconnect_dialog.h"

#include "data/digits.h"
#include "data/error.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pension::data {

ReconnectDialog::ReconnectDialog(Database &database, QWidget *parent, int secondsBetweenTries)
    : QDialog(parent), m_database(database), m_secondsBetweenTries(secondsBetweenTries),
      m_secondsLeft(secondsBetweenTries), m_label(new QLabel(this))
{
    setWindowTitle(QStringLiteral("ارتباط با پایگاه داده"));
    setLayoutDirection(Qt::RightToLeft);
    m_label->setWordWrap(true);
    auto *retry = new QPushButton(QStringLiteral("F2 تلاش دوباره"), this);
    // Neither button is auto-default, so Enter presses nothing here; only F2, a click or Esc acts.
    retry->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Esc  بستن"), this);
    close->setAutoDefault(false);
    // The F2 action hangs on the retry button so the key works while the dialog has the focus.
    auto *f2 = new QAction(retry);
    f2->setShortcut(Qt::Key_F2);
    retry->addAction(f2);
    connect(f2, &QAction::triggered, this, &ReconnectDialog::tryNow);
    connect(retry, &QPushButton::clicked, this, &ReconnectDialog::tryNow);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(retry);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addLayout(buttons);
    m_label->setMinimumWidth(420);
    connect(&m_timer, &QTimer::timeout, this, &ReconnectDialog::tick);
    m_timer.start(1000);
    showCountdown();
}

QString ReconnectDialog::text() const
{
    return m_label->text();
}

void ReconnectDialog::tick()
{
    // Each tick lowers the count by one, and reaching zero triggers a try.
    if (--m_secondsLeft <= 0)
        tryNow();
    else
        showCountdown();
}

void ReconnectDialog::tryNow()
{
    try {
        m_database.reconnect();
        m_timer.stop();
        accept();
    } catch (const Error &) {
        m_secondsLeft = m_secondsBetweenTries;
        showCountdown();
    }
}

void ReconnectDialog::showCountdown()
{
    // The message is rebuilt on every tick from the database's current lost-connection text, and
    // its digits go through displayDigits.
    const QString text = ConnectionLost(m_database).message() +
                         QStringLiteral("\n\nتلاش دوباره برای اتصال تا ") +
                         QString::number(m_secondsLeft) + QStringLiteral(" ثانیه دیگر (F2: همین حالا)");
    m_label->setText(displayDigits(text));
}

} // namespace pension::data
