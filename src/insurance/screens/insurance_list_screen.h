#pragma once

#include "data/record_set.h"
#include "insurance/insurance_list.h"
#include "payroll/salary_list_operations.h"
#include "payroll/screens/month_year_boxes.h"
#include "session/session.h"

#include <QDialog>
#include <optional>

class QMenu;
class QStackedWidget;

namespace pension::app {
class WaitDialog;
}

namespace pension::data {
class ScreenPrompts;
}

namespace pension::documents {
class LineGrid;
}

namespace pension::insurance {

class InsuranceFilePanel;
class InsuranceListDialog;
class InsuranceSearchPanel;

// "لیست بیمه": a month's insurance list in the order of its kinds (retirees, then heirs), the
// approved rows grey; its creation, search, printing by kind of payee, the insurer's file and
// final approval. An approved month takes no new row and loses none.
class InsuranceListScreen : public QDialog {
    Q_OBJECT
public:
    InsuranceListScreen(app::Session &session, data::ScreenPrompts &prompts, QWidget *parent);
    ~InsuranceListScreen() override;

    app::MonthYearBoxes &monthYear() const { return *m_monthYear; }
    documents::LineGrid &grid() const { return *m_grid; }
    data::RecordSet &rows() { return m_rows; }
    InsuranceListDialog &creationDialog();
    InsuranceSearchPanel &searchPanel() const { return *m_search; }
    InsuranceFilePanel &filePanel() const { return *m_file; }
    QMenu &printMenu() const { return *m_printMenu; }

    void create();
    void store();
    void newRow();
    void deleteRow();
    void search();
    void print(PayeeKind kind);
    void openFilePanel();
    void approve();

protected:
    void showEvent(QShowEvent *event) override;
    // Esc over the search panel closes the panel, back to the list; elsewhere it leaves.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    std::optional<payroll::SalaryMonth> chosenMonth() const; // the boxes' month
    std::optional<payroll::SalaryMonth> shownMonth() const;  // the month of the open list
    bool monthOpen(payroll::ListChange change);
    void showList();
    void showRecord();

    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    data::RecordSet m_rows;
    app::MonthYearBoxes *m_monthYear;
    QStackedWidget *m_pages;
    documents::LineGrid *m_grid;
    QWidget *m_commands;
    InsuranceSearchPanel *m_search;
    InsuranceFilePanel *m_file;
    QMenu *m_printMenu;
    app::WaitDialog *m_wait;
    InsuranceListDialog *m_dialog = nullptr; // made on first use, then kept with its values
};

} // namespace pension::insurance
