#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QAction;

namespace pension::data {

struct KeyHelpLine {
    QString keys;    // "F5", "Ctrl+Z"; empty for a command reached only by its button
    QString command; // the command's caption
};

// One line for every enabled action with a caption; a caption that repeats its key ("F5  جديد ")
// is listed without it.
QList<KeyHelpLine> keyHelpLines(const QList<QAction *> &actions);
// What `screen` does: one line for every visible, enabled push button (its caption, then its
// accessible name where it has one), with its key where it has
// one of its own or triggers an action that has one (QWidget::addAction on the button), in the
// order they were made; then the items of its visible grids' own menus.
QList<KeyHelpLine> buttonKeyHelpLines(const QWidget &screen);

// A dialog's two keys: Enter does `enter`, Esc does `escape`.
QList<KeyHelpLine> enterEscapeLines(const QString &enter, const QString &escape);

// The small right-to-left panel F1 shows: the keys and commands of the screen beneath it.
class KeyHelpPanel : public QDialog {
    Q_OBJECT
public:
    KeyHelpPanel(const QList<KeyHelpLine> &lines, QWidget *parent);

    const QList<KeyHelpLine> &lines() const { return m_lines; }

private:
    QList<KeyHelpLine> m_lines;
};

// F1 anywhere on `screen` shows the panel with what `describe` lists at that moment, and F1
// itself, except in a box that keeps F1 for its picker. Returns the help action, which the
// screen's context menu may offer as well.
QAction *installKeyHelp(QWidget &screen, std::function<QList<KeyHelpLine>()> describe);

// F1 in `box` opens its picker instead of the help.
void keepF1ForPicker(QWidget &box, std::function<void()> openPicker);

} // namespace pension::data
