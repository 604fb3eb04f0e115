#pragma once

#include "data/screens/record_table_model.h"
#include "people/allowances.h"
#include "session/session.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QPushButton;
class QTableView;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::people {

// A column of a detail grid; a choice column offers its items in a drop-down.
struct DetailColumn {
    data::GridColumn grid;
    QStringList choices = {};
    bool hidden = false;
    // A text column: a warning for a value typed into the cell (digits as ASCII), shown once the
    // cell takes it; nothing when it passes. It never blocks the row.
    std::function<std::optional<QString>(const QString &typed)> typedCheck = {};
};

// The national code column of the heirs and the dependants, warned of as the registers' box is.
DetailColumn nationalCodeColumn();

// The rows kept under a register's stored record (a retiree's dependants, a case's heirs): the
// rows of the year's table with that record's ledger number, never a number typed but not stored.
// "جدید", "ویرایش", "ثبت" and "حذف" and typing into the cells work only while the register is in
// its edit state; Enter and Shift+Enter walk the cells. A row being edited is stored through the
// same save as "ثبت" when it is left (another row, "جدید", the register's store); a blank one is
// dropped, and one its save refuses keeps the cursor. Leaving the edit state discards it.
class DetailGrid : public QWidget {
    Q_OBJECT
public:
    ~DetailGrid() override;

    void setPrompts(data::ScreenPrompts &prompts) { m_prompts = &prompts; }
    // What "جدید" stores first while no rows are shown (a record not stored yet), so that rows
    // hang on a stored record: the register's typed record, returned as stored. Throws Error when
    // the store is refused; no row is added then.
    void setOwnerStore(std::function<Record()> storeOwner) { m_storeOwner = std::move(storeOwner); }

    // Shows the rows of the stored record `owner`, or none when it has no ledger number.
    void follow(const Record &owner);
    // Shows no rows (a record not stored yet).
    void close();
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Commits the open cell and stores the row being edited, dropping it when blank; throws Error
    // with the save's message when refused, the row still pending.
    void leaveRow();

    data::RecordSet &rows() const { return *m_rows; }
    bool isOpen() const;
    QTableView *grid() const { return m_grid; }
    QPushButton *button(const QString &caption) const;
    // A button of the panel that works in every state (a search, the loans and shares).
    QPushButton *addButton(const QString &caption);

Q_SIGNALS:
    // A row was stored; the owner's counts may have changed.
    void stored(const people::Record &row);

protected:
    // `nameColumn` with the relation tells a blank row, which is dropped rather than stored.
    DetailGrid(app::Session &session, const QString &base, const QString &nameColumn,
               QList<DetailColumn> columns, QWidget *parent);

    // "ثبت": the register store's save of `row` for `owner`; returns the row as stored.
    virtual Record saveRow(const Record &row, const Record &owner) = 0;
    // Enter on a cell of the editable grid, before the focus moves on.
    virtual void enterOnCell(const QString &column) { Q_UNUSED(column); }

    app::Session &session() const { return m_session; }
    data::ScreenPrompts &prompts() const { return *m_prompts; }
    const Record &owner() const { return m_owner; }
    // A button that works only while editable, on shown rows.
    QPushButton *addEditButton(const QString &caption, std::function<void()> action);
    // Runs `work` showing what it refuses; false when refused.
    bool attempt(const std::function<void()> &work);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRowsAtLeast(int rows);
    QPushButton *addCommandButton(const QString &caption, std::function<void()> action);
    void open(qint64 ledger);
    void moveTo(int row);
    bool isBlank() const;
    void newRow();
    void editRow();
    void storeRow();
    void deleteRow();

    app::Session &m_session;
    data::ScreenPrompts *m_prompts;
    QString m_base;
    QString m_nameColumn;
    QList<DetailColumn> m_columns;
    std::function<Record()> m_storeOwner;
    Record m_owner;
    std::unique_ptr<data::RecordSet> m_rows;
    data::RecordTableModel *m_model = nullptr;
    QTableView *m_grid;
    QGridLayout *m_buttons; // two by two beside the grid, which keeps the height for its rows
    QList<QPushButton *> m_editButtons;
    bool m_editable = false;
};

} // namespace pension::people
