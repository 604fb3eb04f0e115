#pragma once

#include "data/database.h"
#include "data/history.h"

#include <QDialog>
#include <QList>

class QFormLayout;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {

// The history of changes, read only: filter boxes (ledger number, table, user, a Solar Hijri date
// range) over a grid with one line per changed column, its old and new values side by side.
// Enter in a box lists what passes and moves to the next box; Esc closes.
class HistoryScreen : public QDialog {
    Q_OBJECT
public:
    enum Filter { Ledger, Table, User, Since, Until, FilterCount };

    HistoryScreen(data::Database &database, data::ScreenPrompts &prompts, QWidget *parent);

    QLineEdit &filterBox(Filter which) const { return *m_boxes.at(which); }
    const QTableView &grid() const { return *m_grid; }

    // Lists the history rows that pass the boxes, oldest first. A box that does not hold a
    // ledger number, a table or a Solar Hijri date is refused with a message and gets the focus;
    // the grid keeps what it showed. True when listed.
    bool apply();

private:
    void addFilterBox(const QString &label, QFormLayout *form);
    void enterPressed(int box);
    static void readBox(Filter box, const QString &text, data::HistoryFilter &filter);
    void list(const QList<data::HistoryEntry> &entries);

    data::Database &m_database;
    data::ScreenPrompts &m_prompts;
    QList<QLineEdit *> m_boxes;
    QTableView *m_grid;
    QStandardItemModel *m_model;
};

} // namespace pension::app
