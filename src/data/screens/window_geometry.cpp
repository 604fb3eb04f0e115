#include "data/screens/window_geometry.h"

#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace pension::data {

namespace {

class GeometryKeeper : public QObject {
public:
    GeometryKeeper(QWidget &window, QSize initial)
        : QObject(&window), m_window(window), m_initial(initial),
          m_key(QStringLiteral("windows/") + QString::fromLatin1(window.metaObject()->className()))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window) {
            // Before the window's own show handling, so a dialog is centred at its final size.
            if (event->type() == QEvent::Show && !event->spontaneous())
                restore();
            else if (event->type() == QEvent::Hide && !event->spontaneous())
                QSettings().setValue(m_key, m_window.saveGeometry());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void restore()
    {
        const QByteArray saved = QSettings().value(m_key).toByteArray();
        if (saved.isEmpty() || !m_window.restoreGeometry(saved))
            m_window.resize(m_initial.expandedTo(m_window.minimumSizeHint()));
        if (const QScreen *screen = m_window.screen()) {
            // restoreGeometry keeps the window on screen; a first size may still be too large.
            const QSize frame = m_window.frameGeometry().size() - m_window.size();
            m_window.resize(m_window.size().boundedTo(screen->availableSize() - frame));
        }
    }

    QWidget &m_window;
    QSize m_initial;
    QString m_key;
};

} // namespace

void rememberGeometry(QWidget &window, QSize initial)
{
    new GeometryKeeper(window, initial);
}

} // namespace pension::data
