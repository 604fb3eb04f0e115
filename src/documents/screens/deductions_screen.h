#pragma once

#include "data/record_set.h"
#include "data/screens/line_grid.h"
#include "documents/deductions_statement.h"
#include "payroll/screens/month_year_boxes.h"
#include "session/session.h"

#include <QDialog>
#include <optional>

namespace pension::app {
class WaitDialog;
}

namespace pension::documents {

// "نماینده کسورات": the month's deduction rows typed into a grid, printed as the statement and
// carried into the following month.
class DeductionsScreen : public QDialog {
    Q_OBJECT
public:
    DeductionsScreen(app::Session &session, data::ScreenPrompts &prompts, QWidget *parent);
    ~DeductionsScreen() override;

    app::MonthYearBoxes &monthYear() const { return *m_monthYear; }
    LineGrid &grid() const { return *m_grid; }
    data::RecordSet &rows() { return m_rows; }

    void edit();
    void newRow();
    void deleteRow();
    void store();
    void carryOver();
    void print();

    // "Esc  خروج ": the row being typed is stored first; a row refused keeps the screen open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Reads the chosen month once the row being typed is stored; a row refused keeps its month.
    void load();
    std::optional<DeductionsMonth> chosenMonth() const;
    // The chosen month with the row being typed stored; nullopt (the warning shown) without one.
    std::optional<DeductionsMonth> monthToWorkOn();
    void stampMonth();

    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    data::RecordSet m_rows;
    app::MonthYearBoxes *m_monthYear;
    LineGrid *m_grid;
    app::WaitDialog *m_wait;
};

} // namespace pension::documents
