#pragma once

#include "app/session.h"
#include "data/screens/record_table_model.h"
#include "people/allowances.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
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
};

// The rows kept under a register's record (a retiree's dependants, a case's heirs): the rows of
// the year's table with the record's ledger number. "جدید", "ویرایش", "ثبت" and "حذف" and typing
// into the cells work only while the register is in its edit state; Enter and Shift+Enter walk
// the cells. Leaving the edit state discards the row being edited, never a stored one.
class DetailGrid : public QWidget {
    Q_OBJECT
public:
    ~DetailGrid() override;

    void setPrompts(data::ScreenPrompts &prompts) { m_prompts = &prompts; }
    // The register's record as typed, which "ثبت" ties the row to.
    void setOwner(std::function<Record()> owner) { m_owner = std::move(owner); }

    // Reads the rows of `ledger` from the working year's table, or none without a number.
    void follow(std::optional<qint64> ledger);
    // Every row of the year (the heir search).
    void showAll();
    void close();
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    data::RecordSet &rows() const { return *m_rows; }
    bool isOpen() const;
    QTableView *grid() const { return m_grid; }
    QPushButton *button(const QString &caption) const;
    // A button of the panel that works in every state (a search, the loans and shares).
    QPushButton *addButton(const QString &caption);

Q_SIGNALS:
    // A row was stored by "ثبت"; the owner's counts may have changed.
    void stored(const people::Record &row);

protected:
    DetailGrid(app::Session &session, const QString &base, QList<DetailColumn> columns,
               QWidget *parent);

    // "ثبت": the register store's save of `row` for `owner`; returns the row as stored.
    virtual Record saveRow(const Record &row, const Record &owner) = 0;
    // Enter on a cell of the editable grid, before the focus moves on.
    virtual void enterOnCell(const QString &column) { Q_UNUSED(column); }

    app::Session &session() const { return m_session; }
    data::ScreenPrompts &prompts() const { return *m_prompts; }
    Record owner() const { return m_owner(); }
    QHBoxLayout *buttonRow() const { return m_buttons; }
    // A button that works only while editable.
    QPushButton *addEditButton(const QString &caption, std::function<void()> action);
    // Runs `work` showing what it refuses; false when refused.
    bool attempt(const std::function<void()> &work);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(const QString &narrowing);
    void newRow();
    void editRow();
    void storeRow();
    void deleteRow();

    app::Session &m_session;
    data::ScreenPrompts *m_prompts;
    QString m_base;
    QList<DetailColumn> m_columns;
    std::function<Record()> m_owner;
    std::unique_ptr<data::RecordSet> m_rows;
    data::RecordTableModel *m_model = nullptr;
    QTableView *m_grid;
    QHBoxLayout *m_buttons;
    QList<QPushButton *> m_editButtons;
    bool m_editable = false;
};

} // namespace pension::people
