#pragma once

#include "data/record_set.h"
#include "payroll/salary_list_operations.h"
#include "payroll/salary_list_selection.h"
#include "session/session.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace pension::app {
class MonthYearBoxes;
class WaitDialog;
} // namespace pension::app

namespace pension::data {
class ScreenPrompts;
}

namespace pension::documents {
class LineGrid;
}

namespace pension::payroll {

class LifeInsuranceFilePanel;
class MonthCheckPanel;
class SalaryFilePanel;
class SalaryListDialog;
class SalaryListSearch;
class SalaryReportsMenu;

// "لیست حقوق": one month's salary list. The operator builds the month, searches it, corrects
// single rows behind the management password, totals it against the month before, fills the
// national codes, exports what is shown and finally approves the month. The reports and the file
// panel start from here, over the rows this screen shows (selection()).
class SalaryListScreen : public QDialog {
    Q_OBJECT
public:
    enum class Page { List, EditableList, Search };
    // The amount columns shown with "#," beyond those that always are.
    struct Separators {
        bool totalled = false;        // the summed ones, once the totals were computed
        bool bankFileWritten = false; // the arrears and other deductions, once a bank file was
    };

    SalaryListScreen(app::Session &session, data::ScreenPrompts &prompts,
                     QWidget *parent = nullptr);
    ~SalaryListScreen() override;

    app::MonthYearBoxes &monthYear() const { return *m_monthYear; }
    data::RecordSet &rows() { return m_rows; }
    documents::LineGrid &grid() const { return *m_grid; }
    documents::LineGrid &editableGrid() const { return *m_editableGrid; }
    SalaryListSearch &search() const { return *m_search; }
    SalaryListDialog &creationDialog() const { return *m_dialog; }
    SalaryReportsMenu &reportsMenu() const { return *m_reports; }
    SalaryFilePanel &filePanel() const { return *m_filePanel; }
    LifeInsuranceFilePanel &lifeInsurancePanel() const { return *m_lifeInsurancePanel; }
    MonthCheckPanel &checkPanel() const { return *m_checkPanel; }
    QLabel *rowCount() const { return m_rowCount; }
    // The total boxes and, beside them, each total's change from the month before.
    const QList<QLineEdit *> &totals() const { return m_totals; }
    const QList<QLineEdit *> &changes() const { return m_changes; }
    // The page of the grid area, while no other panel lies over it.
    std::optional<Page> page() const;

    // The month shown, the shown rows in grid order while a search or a sort is active, and the
    // current row; an empty month while none is shown.
    SalaryListSelection selection() const;
    // Lays `panel` over the grid (added once), with the command bar hidden until showGrid().
    void showOverGrid(QWidget *panel);
    // Back to the grid and the command bar, the month read again.
    void showGrid();

    void createList();
    void openSearch();
    void newRow();
    void deleteRow();
    void store();
    void exportToFile();
    // Final approval starts with the month's check, shown over the grid; the clerk approves from
    // there (approveChecked) or goes back.
    void approve();
    void approveChecked();
    void computeTotals();
    void editRecord();
    void fillNationalCodes();
    // The grid as it stands (filter and order) as an .xlsx file; asks where.
    void exportShown();
    void exportShownTo(const QString &path);

    // Esc: a panel over the grid goes back to the grid; an edit whose store was refused is
    // dropped and the month read again; otherwise the row being typed is stored and the screen
    // closes.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeCommandBar();
    QWidget *makeTotalsStrip();
    void showGrids();
    void load();
    void showPage(Page page);
    void dropPanels();
    void sortBy(int section);
    void showRowCount();
    bool readyFor(const QString &warning);
    bool monthShown(const QString &warning);
    bool monthOpen(ListChange change);
    bool openEditableGrid();
    void showTotals(const QList<SalaryTotal> &totals,
                    const std::optional<QList<SalaryTotal>> &previous);
    void clearTotals();
    void showFoundRow(qint64 id);
    void openReportsMenu();
    void openFilePanel();
    void openLifeInsurancePanel();
    void connectPanels();

    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    data::RecordSet m_rows;
    std::optional<SalaryMonth> m_month;
    bool m_descendingNext = false;
    Separators m_separators;
    app::MonthYearBoxes *m_monthYear;
    QLabel *m_rowCount;
    QStackedWidget *m_stack;
    QSize m_sizeUnderPanels; // the window's size before a panel over the grid was shown
    documents::LineGrid *m_grid;
    documents::LineGrid *m_editableGrid;
    SalaryListSearch *m_search;
    QWidget *m_commands;
    QList<QLineEdit *> m_totals;
    QList<QLineEdit *> m_changes;
    SalaryListDialog *m_dialog;
    SalaryReportsMenu *m_reports;
    SalaryFilePanel *m_filePanel;
    LifeInsuranceFilePanel *m_lifeInsurancePanel;
    MonthCheckPanel *m_checkPanel;
    app::WaitDialog *m_wait;
};

} // namespace pension::payroll
