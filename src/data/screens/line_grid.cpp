/*
 * A table view for typed rows bound to a RecordSet, plus two helpers that frame the document
 * screens. show() builds a RecordTableModel over the set and links the two both ways. The set's
 * positionChanged moves the grid's cursor, and the grid's currentChanged stores the pending row
 * before it moves the set. Every store and drop runs through ScreenPrompts::attempt, whose false
 * result counts as a refusal. m_refused remembers the last refused store so Esc can drop it. The
 * grid holds only a raw pointer to the set, so release() must come before the set is destroyed.
 */
#include "data/screens/line_grid.h"

#include "data/screens/key_help_panel.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/window_geometry.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace pension::documents {

LineGrid::LineGrid(data::ScreenPrompts &prompts, QWidget *parent)
    : QTableView(parent), m_prompts(prompts)
{
    data::styleRecordGrid(*this);
    // Single-cell selection lets Enter and the cursor step through cells rather than whole rows.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditable(false);
}

void LineGrid::show(data::RecordSet &records, const QList<data::GridColumn> &columns)
{
    m_records = &records;
    // Each call makes a new model parented to the grid. It takes the current m_editable, so
    // setEditable may be called before show.
    m_model = new data::RecordTableModel(records, columns, this);
    m_model->setEditable(m_editable);
    data::replaceGridModel(*this, m_model);
    connect(m_model, &data::RecordTableModel::refused, this,
            [this](const QString &message) { m_prompts.fail(this, message); });
    connect(&records, &data::RecordSet::positionChanged, this, &LineGrid::followRecords);

    // selectionModel() belongs to the model just installed, so this connection is made for each
    // show. followRecords then puts the cursor on the set's current row.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &LineGrid::followGrid);
    followRecords(records.position());
}

void LineGrid::release()
{
    dropOpenEditor();
    // The view drops its model before the pointers are cleared, so nothing reaches the set
    // afterwards.
    setModel(nullptr);
    m_records = nullptr;
    m_model = nullptr;
}

void LineGrid::setEditable(bool editable)
{
    m_editable = editable;
    if (m_model)
        m_model->setEditable(editable);
    // AnyKeyPressed lets typing open a cell directly; a read-only grid opens no editor at all.
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    QPalette colours = palette();
    colours.setColor(QPalette::Base,
                     editable ? QColor(Qt::white) : colours.color(QPalette::Window));
    setPalette(colours);
}

void LineGrid::focusColumn(int column)
{
    setFocus();
    // Without a current record the grid only takes focus.
    if (m_model && m_records && m_records->position() >= 0)
        setCurrentIndex(m_model->index(m_records->position(), column));
}

void LineGrid::dropOpenEditor()
{
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void LineGrid::setStretchColumn(int column)
{
    m_stretchColumn = column;
    fitColumns();
}

void LineGrid::fitColumns()
{
    data::fitGridColumns(*this);
    if (m_stretchColumn < 0)
        return;
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(m_stretchColumn, QHeaderView::Stretch);
}

bool LineGrid::storePending()
{
    if (!m_records)
        return true;
    // Writes the open editor's text into the model first, so the store includes it.
    data::commitOpenEditor(*this);
    // m_refused stays true until the next successful store or dropEdit.
    m_refused = !m_prompts.attempt(this, [this] {
        if (onStore)
            onStore();
        else
            m_records->post();
    });
    return !m_refused;
}

bool LineGrid::storeOrDropRefused()
{
    // Only a refused edit still in progress is dropped. In Browse state, or with nothing refused,
    // Esc behaves as storePending.
    if (!m_refused || !m_records || m_records->state() == data::RecordSet::State::Browse)
        return storePending();
    dropEdit();
    return false;
}

bool LineGrid::storeOrAskToDrop()
{
    if (storePending())
        return true;
    // On No the edit stays and false is returned, so the caller keeps the screen or month.
    if (!m_prompts.confirm(this, QStringLiteral("این ردیف ثبت نشد؛ آیا از ویرایش آن صرف نظر "
                                                "شود؟")))
        return false;
    dropEdit();
    return true;
}

void LineGrid::dropEdit()
{
    dropOpenEditor();
    m_refused = false;
    // refresh after cancel reads the rows again, so the grid shows stored values only.
    m_prompts.attempt(this, [this] {
        m_records->cancel();
        m_records->refresh();
    });
}

bool LineGrid::removeCurrent()
{
    if (!m_records || !m_records->isOpen() || m_records->position() < 0 ||
        !m_prompts.confirm(this, QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
        return false;
    dropOpenEditor();
    return m_prompts.attempt(this, [this] {
        // The state must be read before cancel changes it. A row still in Insert state was never
        // stored, so cancel alone drops it; otherwise remove deletes the stored row.
        const bool stored = m_records->state() != data::RecordSet::State::Insert;
        m_records->cancel();
        if (stored)
            m_records->remove();
    });
}

bool LineGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The filter can go on only after the base class has created the editor.
    if (!QTableView::edit(index, trigger, event))
        return false;
    // Installed after the delegate's filter, so it sees the keys first.
    if (QWidget *editor = indexWidget(index))
        editor->installEventFilter(this);
    return true;
}

bool LineGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Left unclaimed, Esc reaches the screen's own Esc instead of the delegate's cancel.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return true;
    return QTableView::eventFilter(watched, event);
}

void LineGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QTableView::keyPressEvent(event);
        return;
    }
    // An open editor hands its text over in a queued call; move on after it.
    const bool backwards = event->modifiers() & Qt::ShiftModifier;
    QMetaObject::invokeMethod(
        this, [this, backwards] { enter(backwards); }, Qt::QueuedConnection);
}

// The onEnter step runs first; if attempt fails, the cursor stays.
void LineGrid::enter(bool backwards)
{
    if (!m_model || !currentIndex().isValid())
        return;
    if (onEnter && !m_prompts.attempt(this, onEnter))
        return;
    const int columns = m_model->columnCount();
    // Cells are numbered row by row. With 4 columns, row 2 column 3 gives 2*4+3+1 = 12, which is
    // row 3 column 0. Backwards from the first cell gives -1 and stops, and past the last cell
    // nothing moves.
    const int cell =
        currentIndex().row() * columns + currentIndex().column() + (backwards ? -1 : 1);
    if (cell < 0 || cell >= m_model->rowCount() * columns)
        return;
    setCurrentIndex(m_model->index(cell / columns, cell % columns));
}

void LineGrid::followRecords(int row)
{
    // Keeps the current column when the set moves; with no current index, column -1 becomes 0.
    if (row >= 0 && m_model && currentIndex().row() != row)
        setCurrentIndex(m_model->index(row, std::max(currentIndex().column(), 0)));
}

void LineGrid::followGrid(const QModelIndex &current, const QModelIndex &previous)
{
    // A row change the grid itself caused through followRecords already matches the position, so
    // the loop between the two stops here.
    if (!m_records || !current.isValid() || current.row() == m_records->position())
        return;
    if (!storePending()) {
        // Signals are blocked so moving the cursor back does not re-enter followGrid; the set
        // stays on the old row.
        const QSignalBlocker blocker(selectionModel());
        setCurrentIndex(previous);
        return;
    }
    m_records->setPosition(current.row());
}

QLabel *frameScreen(QDialog &screen, const QString &title, QSize initialSize)
{
    screen.setWindowTitle(title);
    screen.setLayoutDirection(Qt::RightToLeft);
    // The button list is read at each F1 press, not when the screen is framed.
    data::installKeyHelp(screen, [&screen] { return data::buttonKeyHelpLines(screen); });
    data::rememberGeometry(screen, initialSize);
    auto *heading = new QLabel(title, &screen);
    QFont bold = heading->font();
    bold.setBold(true);
    // The heading is 1.5 times the dialog's font point size.
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    return heading;
}

QPushButton *addCommand(QBoxLayout &bar, const QString &caption, const QKeySequence &key,
                        const std::function<void()> &run)
{
    auto *button = new QPushButton(caption);
    // The button has no parent until the layout places it in a widget.
    button->setAutoDefault(false); // Enter moves through the boxes; only the key runs a command
    auto *action = new QAction(caption, button);
    action->setShortcut(key);
    // WindowShortcut makes the key work from any widget in the window. The enabled check below
    // keeps the key from running a command whose button is disabled.
    action->setShortcutContext(Qt::WindowShortcut);
    button->addAction(action);
    QObject::connect(action, &QAction::triggered, button, [button, run] {
        if (button->isEnabled())
            run();
    });
    // The click and the key run the same copy of run.
    QObject::connect(button, &QPushButton::clicked, button, run);
    bar.addWidget(button);
    return button;
}

} // namespace pension::documents
