#pragma once

#include "data/record_set.h"
#include "payroll/deduction_plan.h"
#include "session/session.h"

#include <QGroupBox>
#include <functional>
#include <memory>

class QTableView;

namespace pension::data {
class RecordTableModel;
class ScreenPrompts;
} // namespace pension::data

namespace pension::payroll {

// "ریز اقساط پرداخت شده": the instalments the salary run took for one loan or share plan, read
// only and grey until "&ویرایش" opens them while the plan is being edited. A changed row is stored
// when the grid leaves it or on Enter; closing the panel drops what was not stored. Changing an
// instalment leaves the plan's balance and count as they are.
class PaidInstalmentsPanel : public QGroupBox {
    Q_OBJECT
public:
    // `planEditing` tells whether the screen beneath is in its edit state.
    PaidInstalmentsPanel(app::Session &session, const QString &instalmentTable,
                         std::function<bool()> planEditing, QWidget *parent);
    ~PaidInstalmentsPanel() override;

    void setPrompts(data::ScreenPrompts &prompts) { m_prompts = &prompts; }

    // Shows the instalments of the plan `link`, on the last one.
    void showPlan(const PlanLink &link);
    // Drops a pending change and hides the panel.
    void closePanel();
    // Drops a pending change and makes the rows read only again (the plan left its edit state).
    void lockRows();

    QTableView *grid() const { return m_grid; }
    data::RecordSet *rows() const { return m_rows.get(); }
    bool isEditable() const { return m_editable; }

    // The panel's menu.
    void editRows();
    void deleteRow();
    // Stores a changed row; false when it was refused (the row then shows what is stored).
    bool storePending();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setEditable(bool editable);
    void rowEntered(int row);

    app::Session &m_session;
    QString m_table;
    std::function<bool()> m_planEditing;
    data::ScreenPrompts *m_prompts;
    std::unique_ptr<data::RecordSet> m_rows;
    data::RecordTableModel *m_model = nullptr;
    QTableView *m_grid;
    bool m_editable = false;
};

} // namespace pension::payroll
