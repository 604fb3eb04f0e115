#include "data/screens/progress_run.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pension::app {

namespace {

// Painting a few times a second keeps the window alive without slowing a run of many records.
constexpr qint64 kPaintEveryMs = 50;

// Holds back every close while the work runs: a window closed under it would leave the work
// writing for a screen that is gone.
class CloseGuard : public QObject {
public:
    CloseGuard() { qApp->installEventFilter(this); }
    ~CloseGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

class ProgressWindow : public QDialog {
public:
    ProgressWindow(QWidget *parent, const QString &caption)
        : QDialog(parent), m_bar(new QProgressBar(this))
    {
        setWindowTitle(caption);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        setWindowModality(Qt::WindowModal);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(caption, this));
        layout->addWidget(m_bar);
        m_bar->setRange(0, 0); // busy until the first report
        resize(360, sizeHint().height());
        show();
        paint();
    }

    void advance(int done, int total)
    {
        m_bar->setRange(0, qMax(total, 1));
        m_bar->setValue(qBound(0, done, qMax(total, 1)));
        if (m_sincePaint.elapsed() >= kPaintEveryMs || done >= total)
            paint();
    }

    void reject() override {} // Esc does not stop a run half way

private:
    void paint()
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sincePaint.restart();
    }

    QProgressBar *m_bar;
    QElapsedTimer m_sincePaint;
};

} // namespace

void runWithProgress(QWidget *parent, const QString &caption,
                     const std::function<void(const ProgressCallback &progress)> &work)
{
    ProgressWindow window(parent, caption);
    CloseGuard guard;
    work([&window](int done, int total) { window.advance(done, total); });
}

} // namespace pension::app
