#pragma once

#include <QDialog>
#include <QTimer>

class QProgressBar;

namespace pension::app {

// The small "ثبت اطلاعات" window shown after data is stored. Its bar runs from 0 in steps of 10
// every 2 ms and the window closes itself at 100; callers show it and carry on without waiting.
class WaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaitDialog(QWidget *parent = nullptr);

    void start();
    int progress() const;

private:
    void advance();

    QProgressBar *m_bar;
    QTimer m_timer;
};

} // namespace pension::app
