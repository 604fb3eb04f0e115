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
        : QObject(&window), m_window(window), m_initial(initial)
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
                save();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The screen's own class: the keeper is installed while a base class (the record screen) is
    // being built, when the window does not know yet which screen it is.
    QString key(const char *what) const
    {
        return QStringLiteral("windows/") +
               QString::fromLatin1(m_window.metaObject()->className()) + QLatin1Char('/') +
               QLatin1String(what);
    }

    // The window manager's frame: until a window is mapped it is not known (or not yet the
    // one drawn), so the larger of it and the frame seen the last time the screen was open.
    QSize frame() const
    {
        const QSize now = m_window.frameGeometry().size() - m_window.size();
        return now.expandedTo(QSettings().value(key("frame")).toSize()).expandedTo(QSize(0, 0));
    }

    void restore()
    {
        const QByteArray saved = QSettings().value(key("geometry")).toByteArray();
        if (saved.isEmpty() || !m_window.restoreGeometry(saved))
            m_window.resize(m_initial);
        // Never smaller than the window can be drawn, never past the screen with its frame.
        QSize size = m_window.size().expandedTo(m_window.minimumSizeHint());
        if (const QScreen *screen = m_window.screen())
            size = size.boundedTo(screen->availableSize() - frame());
        m_window.resize(size.expandedTo(m_window.minimumSize()));
    }

    void save() const
    {
        QSettings settings;
        settings.setValue(key("geometry"), m_window.saveGeometry());
        const QSize now = m_window.frameGeometry().size() - m_window.size();
        if (!now.isEmpty())
            settings.setValue(key("frame"), now);
    }

    QWidget &m_window;
    QSize m_initial;
};

} // namespace

void rememberGeometry(QWidget &window, QSize initial)
{
    new GeometryKeeper(window, initial);
}

} // namespace pension::data
