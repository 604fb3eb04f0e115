/*
 * A stay-on-top progress window that start() resets, centres on the primary screen and shows. A
 * QTimer then calls advance() every tickMs, which raises the bar by step until it reaches 100 and
 * closes the window, ten ticks after start.
 */
#include "data/screens/wait_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace pension::app {

namespace {

constexpr int step = 10;
constexpr int tickMs = 2;

} // namespace

WaitDialog::WaitDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_bar(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("ثبت اطلاعات"));
    // Nobody waits for it: the keyboard stays with the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("لطفا کمي صبر کنيد"), this));
    m_bar->setRange(0, 100);
    layout->addWidget(m_bar);
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &WaitDialog::advance);
}

void WaitDialog::start()
{
    // Reset so that a second start() runs the full ten ticks again.
    m_bar->setValue(0);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    m_timer.start();
}

int WaitDialog::progress() const
{
    return m_bar->value();
}

void WaitDialog::advance()
{
    const int next = m_bar->value() + step;
    // Clamped so a step that overshoots still shows 100; from 0 in steps of 10 it lands on 100
    // exactly.
    m_bar->setValue(std::min(next, 100));
    if (next >= 100) {
        m_timer.stop();
        close();
    }
}

} // namespace pension::app
