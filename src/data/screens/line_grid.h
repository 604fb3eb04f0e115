#pragma once

#include "data/record_set.h"
#include "data/screens/record_table_model.h"

#include <QTableView>
#include <functional>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::documents {

// The grid the deductions and expense document screens type their rows into. Read-only on the
// window's face colour until made editable (white). Enter runs the screen's own step for the
// current row and moves to the next cell (from the last column: the next row's first), Shift+Enter
// to the previous one; a row is stored before the cursor leaves it, so nothing typed is dropped.
// Esc in an open cell is the screen's Esc, which stores the row, not a cancel of the cell.
class LineGrid : public QTableView {
    Q_OBJECT
public:
    LineGrid(data::ScreenPrompts &prompts, QWidget *parent = nullptr);

    // Shows `records`; the grid follows its current row and it follows the grid's.
    void show(data::RecordSet &records, const QList<data::GridColumn> &columns);
    // Lets go of the record set, without storing an open cell: a screen calls it before its
    // record set goes, which is before the screen's widgets.
    void release();
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Puts the cursor on `column` of the current row.
    void focusColumn(int column);
    // The long text column: it takes the width left, the others keep their fitted widths.
    void setStretchColumn(int column);
    // Sizes the columns to the rows read, the stretched one over the width left.
    void fitColumns();
    // Stores the row being typed, the open cell's text included; false (the message shown) when
    // it is refused. Every command of the two screens that acts on their rows calls it first.
    bool storePending();
    // Esc: an edit whose store was refused is dropped and the rows read again, so a refusal never
    // holds the clerk (false: the screen stays to show them); otherwise as storePending().
    bool storeOrDropRefused();
    // Leaving the screen or its month: stores the row being typed; refused, asks whether to drop
    // the edit, and drops it and reads the rows again on Yes. False while the edit stays.
    bool storeOrAskToDrop();
    // Deletes the current row once the question is answered Yes, with whatever was typed into
    // it; a row never stored is only dropped. True when a row went.
    bool removeCurrent();

    using QTableView::edit;

    std::function<void()> onEnter; // runs before Enter moves on
    std::function<void()> onStore; // stores the pending row instead of a plain post

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dropOpenEditor();
    void dropEdit();
    void enter(bool backwards);
    void followRecords(int row);
    void followGrid(const QModelIndex &current, const QModelIndex &previous);

    data::ScreenPrompts &m_prompts;
    data::RecordSet *m_records = nullptr;
    data::RecordTableModel *m_model = nullptr;
    bool m_editable = false;
    bool m_refused = false; // the last store of the row still pending was refused
    int m_stretchColumn = -1;
};

// What the two screens share around their boxes: the caption, right to left, the F1 help of
// their command buttons and a remembered size. Returns the heading that repeats the caption.
QLabel *frameScreen(QDialog &screen, const QString &title, QSize initialSize);

// A command button of the two screens, run by its click or its key anywhere in the window (and
// listed by the F1 help).
QPushButton *addCommand(QBoxLayout &bar, const QString &caption, const QKeySequence &key,
                        const std::function<void()> &run);

} // namespace pension::documents
