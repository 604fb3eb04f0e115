/*
 * Builds the F1 help panel from a screen's actions and buttons. installKeyHelp adds a window-wide
 * F1 action; each time it fires, it asks the screen's describe callback for lines, adds the F1
 * line and opens a KeyHelpPanel, which deletes itself on close. keyHelpLines and
 * buttonKeyHelpLines turn actions and push buttons into key and command pairs through helpLine,
 * which strips mnemonics and the key text from captions. PickerKey lets one box take F1 for its
 * own picker ahead of that action.
 */
#include "data/screens/key_help_panel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pension::data {

namespace {

// PortableText gives locale-independent names such as "Ctrl+Z". "Return" is renamed so it reads
// the same as the "Enter" that enterEscapeLines writes.
QString keyText(const QKeySequence &key)
{
    QString text = key.toString(QKeySequence::PortableText);
    return text == u"Return" ? QStringLiteral("Enter") : text;
}

// Answers F1 for the box it watches, before the window's help shortcut sees the key.
class PickerKey : public QObject {
public:
    // The filter is parented to the box, so it is deleted with it. keepF1ForPicker's bare new
    // relies on that.
    PickerKey(QWidget &box, std::function<void()> openPicker)
        : QObject(&box), m_openPicker(std::move(openPicker))
    {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // ShortcutOverride arrives first: accepting it keeps the window's F1 shortcut from firing,
        // and the key then comes as a KeyPress. Both events are consumed, but the picker opens
        // only on the KeyPress, so it opens once per press.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift+F1 and other modified F1 presses pass on to the box and the window.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_openPicker();
        return true;
    }

private:
    std::function<void()> m_openPicker;
};

// A caption "&Save F5" with key F5 gives {"F5", "Save"}: the ampersand goes, every occurrence of
// the key text goes (matching case), and simplified trims and collapses the spaces left behind.
KeyHelpLine helpLine(const QKeySequence &key, QString caption)
{
    const QString keys = keyText(key);
    caption.remove(u'&');
    if (!keys.isEmpty())
        caption.remove(keys);
    return {keys, caption.simplified()};
}

// The button's own shortcut comes first, then the first action with a key in the order the actions
// were added. addCommand attaches its key the second way.
QKeySequence buttonKey(const QAbstractButton &button)
{
    if (!button.shortcut().isEmpty())
        return button.shortcut();
    for (const QAction *action : button.actions()) {
        if (!action->shortcut().isEmpty())
            return action->shortcut();
    }
    return {};
}

} // namespace

QList<KeyHelpLine> keyHelpLines(const QList<QAction *> &actions)
{
    QList<KeyHelpLine> lines;
    // Disabled, hidden and captionless actions are skipped. An action without a shortcut still
    // gets a line, with empty keys.
    for (const QAction *action : actions) {
        if (action->isEnabled() && action->isVisible() && !action->text().isEmpty())
            lines.append(helpLine(action->shortcut(), action->text()));
    }
    return lines;
}

QList<KeyHelpLine> buttonKeyHelpLines(const QWidget &screen)
{
    QList<KeyHelpLine> lines;
    // findChildren searches all descendants in creation order. isVisibleTo(&screen) counts buttons
    // even before the screen itself is shown.
    for (const QPushButton *button : screen.findChildren<QPushButton *>()) {
        if (!button->isEnabled() || !button->isVisibleTo(&screen) || button->text().isEmpty())
            continue;
        // A button whose caption is only its key says what it does by its accessible name.
        const QString name = button->accessibleName();
        lines.append(helpLine(buttonKey(*button),
                              name.isEmpty() ? button->text() : button->text() + u' ' + name));
    }
    // A command offered only on a grid's right click is still one the screen does.
    for (const QAbstractItemView *grid : screen.findChildren<QAbstractItemView *>()) {
        // Only grids whose context menu is made from their own actions are listed, since only
        // their commands can be read from actions().
        if (grid->contextMenuPolicy() == Qt::ActionsContextMenu && grid->isVisibleTo(&screen))
            lines += keyHelpLines(grid->actions());
    }
    return lines;
}

QList<KeyHelpLine> enterEscapeLines(const QString &enter, const QString &escape)
{
    return {{QStringLiteral("Enter"), enter}, {QStringLiteral("Esc"), escape}};
}

// The lines are copied into m_lines, so lines() returns what the panel shows.
KeyHelpPanel::KeyHelpPanel(const QList<KeyHelpLine> &lines, QWidget *parent)
    : QDialog(parent), m_lines(lines)
{
    setWindowTitle(QStringLiteral("راهنما"));
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *table = new QGridLayout;
    table->setHorizontalSpacing(24);
    const auto bold = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    };
    // A long list runs on in further columns, so the panel stays within a small screen.
    constexpr int linesPerColumn = 16;
    for (int line = 0; line < m_lines.size(); ++line) {
        const int row = line % linesPerColumn;
        const int column = line / linesPerColumn * 2;
        if (row == 0) {
            table->addWidget(bold(QStringLiteral("كليد")), 0, column);
            table->addWidget(bold(QStringLiteral("فرمان")), 0, column + 1);
        }
        // Keys are Latin: kept left to right inside the right-to-left panel.
        auto *keys = new QLabel(m_lines.at(line).keys, this);
        keys->setTextFormat(Qt::PlainText);
        table->addWidget(keys, row + 1, column);
        table->addWidget(new QLabel(m_lines.at(line).command, this), row + 1, column + 1);
    }
    layout->addLayout(table);
    // reject closes the dialog, and WA_DeleteOnClose then deletes it.
    auto *close = new QPushButton(QStringLiteral("خروج Esc"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignLeft);
}

QAction *installKeyHelp(QWidget &screen, std::function<QList<KeyHelpLine>()> describe)
{
    auto *help = new QAction(QStringLiteral("راهنما"), &screen);
    help->setShortcut(Qt::Key_F1);
    // The action is a child of screen, so the reference the lambda captures lives as long as the
    // action. describe runs at each press, so the panel lists the buttons enabled at that moment.
    QObject::connect(help, &QAction::triggered, &screen, [&screen, describe = std::move(describe)] {
        QList<KeyHelpLine> lines = describe();
        lines.append({QStringLiteral("F1"), QStringLiteral("راهنما")});
        auto *panel = new KeyHelpPanel(lines, &screen);
        // open() shows the panel window-modal and returns at once.
        panel->open();
    });
    screen.addAction(help);
    return help;
}

void keepF1ForPicker(QWidget &box, std::function<void()> openPicker)
{
    // The box becomes the filter's parent and owns it, so the pointer is not kept.
    new PickerKey(box, std::move(openPicker));
}

} // namespace pension::data
