#pragma once

#include "data/screens/record_table_model.h"
#include "lists/list_picker.h"
#include "session/session.h"

#include <QDialog>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::lists {

// What tells the city, bank and fund type pickers apart.
struct PickerLayout {
    QString title;
    std::unique_ptr<ListPicker> (*open)(data::Database &database);
    QList<data::GridColumn> columns;
    QString codeCaption; // empty: the picker has no code box
    QString nameCaption;
};

// The chooser a screen opens to take a city, bank or fund type: the list read afresh at every
// showing, narrowed as the boxes are typed in. Enter (or a double-click) takes the current row,
// Esc takes nothing; the caller decides where the row goes.
class ListPickerDialog : public QDialog {
    Q_OBJECT
public:
    ~ListPickerDialog() override;

    // Shows the picker modally; the chosen row, or nothing when it was cancelled or no row showed.
    std::optional<PickedRow> choose();
    // The same, copying the chosen row into the current row of `target` (left in edit, not
    // stored); false when nothing was chosen.
    bool chooseInto(data::RecordSet &target, const PickTarget &columns);

    QTableView *grid() const { return m_grid; }
    QLineEdit *codeBox() const { return m_codeBox; }
    QLineEdit *nameBox() const { return m_nameBox; }
    void setPrompts(data::ScreenPrompts &prompts) { m_prompts = &prompts; }

protected:
    ListPickerDialog(app::Session &session, const PickerLayout &layout, QWidget *parent);

    app::Session &session() const { return m_session; }
    data::ScreenPrompts &prompts() const { return *m_prompts; }
    QHBoxLayout *buttonRow() const { return m_buttons; }
    // Reads the list again, keeping what the boxes narrow it to.
    void reload();

    void showEvent(QShowEvent *event) override;

private:
    void readList();
    void search();
    void take();
    void followPosition(int row);

    app::Session &m_session;
    data::ScreenPrompts *m_prompts;
    std::unique_ptr<ListPicker> (*m_open)(data::Database &database);
    QList<data::GridColumn> m_columns;
    std::unique_ptr<ListPicker> m_picker;
    std::optional<PickedRow> m_chosen;
    QTableView *m_grid;
    QLineEdit *m_codeBox = nullptr;
    QLineEdit *m_nameBox;
    QHBoxLayout *m_buttons;
};

} // namespace pension::lists
