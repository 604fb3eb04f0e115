/*
 * Shows the paid instalments of one plan in a grid, read only until the owner's screen is in its
 * edit state and the edit command is chosen. showPlan builds a fresh record set and model for each
 * plan and moves to the last row. The panel owns the record set, and the model is a child of the
 * panel. A pending edit is posted through storePending when the grid's current row changes or on
 * Enter, and is cancelled by lockRows and closePanel. The planEditing callback, given by the
 * owner, gates both menu commands.
 */
#include "payroll/screens/paid_instalments_panel.h"

#include "data/screens/record_screen.h"
#include "data/screens/record_table_model.h"
#include "data/screens/screen_prompts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pension::payroll {

namespace {

// Row background while the rows are locked; editable rows are white.
const QColor readOnlyGrey(219, 219, 219);

} // namespace

PaidInstalmentsPanel::PaidInstalmentsPanel(app::Session &session, const QString &instalmentTable,
                                           std::function<bool()> planEditing, QWidget *parent)
    : QGroupBox(QStringLiteral("ریز اقساط پرداخت شده"), parent), m_session(session),
      m_table(instalmentTable), m_planEditing(std::move(planEditing)),
      m_prompts(&data::ScreenPrompts::standard()), m_grid(new QTableView(this))
{
    data::styleRecordGrid(*m_grid);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The filter catches Enter in the grid so that Enter stores the row instead of reaching the
    // grid.
    m_grid->installEventFilter(this);
    // Each command becomes an action of the grid, which the actions context-menu policy lists on a
    // right-click.
    const auto addMenuItem = [this](const QString &caption,
                                    void (PaidInstalmentsPanel::*command)()) {
        auto *action = new QAction(caption, m_grid);
        connect(action, &QAction::triggered, this, command);
        m_grid->addAction(action);
    };
    addMenuItem(QStringLiteral("&ویرایش"), &PaidInstalmentsPanel::editRows);
    addMenuItem(QStringLiteral("&حذف رکورد"), &PaidInstalmentsPanel::deleteRow);

    auto *close = new QPushButton(QStringLiteral("بستن"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &PaidInstalmentsPanel::closePanel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Starts hidden; showPlan shows it.
    hide();
}

PaidInstalmentsPanel::~PaidInstalmentsPanel() = default;

void PaidInstalmentsPanel::showPlan(const PlanLink &link)
{
    // Cancels any pending edit of the previous plan and locks the rows before the record set is
    // replaced.
    closePanel();
    auto rows = std::make_unique<data::RecordSet>(m_session.database(), m_table);
    rows->setNarrowing(link.filter());
    rows->open();
    auto *model = new data::RecordTableModel(
        *rows,
        {{QStringLiteral("sal"), QStringLiteral("سال")},
         {QStringLiteral("mah"), QStringLiteral("ماه")},
         {QStringLiteral("mablagh"), QStringLiteral("مبلغ قسط پرداخت شده"),
          data::GridColumn::Display::Money}},
        this);
    // The colour is read from m_editable at paint time, so the viewport update in setEditable
    // repaints every row in the new colour.
    model->setRowBackground([this](const data::RecordSet &, int) {
        return m_editable ? std::optional<QColor>(Qt::white) : std::optional<QColor>(readOnlyGrey);
    });
    connect(model, &data::RecordTableModel::refused, this,
            [this](const QString &message) { m_prompts->fail(this, message); });
    data::replaceGridModel(*m_grid, model);
    m_model = model;
    m_rows = std::move(rows);
    // Connected after the new model is installed, so it attaches to the grid's current selection
    // model.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    rowEntered(current.row());
            });
    // The position stays negative when the plan has no instalments, and then no row is made
    // current.
    m_rows->last();
    if (m_rows->position() >= 0)
        m_grid->setCurrentIndex(m_model->index(m_rows->position(), 0));
    show();
}

void PaidInstalmentsPanel::closePanel()
{
    lockRows();
    hide();
}

void PaidInstalmentsPanel::lockRows()
{
    // A state other than Browse is a pending insert or edit, and cancel discards it.
    if (m_rows && m_rows->state() != data::RecordSet::State::Browse)
        m_rows->cancel();
    setEditable(false);
}

void PaidInstalmentsPanel::setEditable(bool editable)
{
    m_editable = editable;
    if (m_model)
        m_model->setEditable(editable);
    data::allowCellEditing(*m_grid, editable);
    // Forces a repaint so the row-background callback runs again with the new flag.
    m_grid->viewport()->update();
}

void PaidInstalmentsPanel::editRows()
{
    // Rows can only be opened while the plan itself can change.
    if (!m_planEditing()) {
        m_prompts->warn(this, QStringLiteral("برای تغییرات در رکورد اول کلید ویرایش را بزنید"));
        return;
    }
    if (m_rows)
        setEditable(true);
}

void PaidInstalmentsPanel::deleteRow()
{
    if (!m_planEditing()) {
        m_prompts->warn(this, QStringLiteral("برای حذف رکورد اول کلید ویرایش را بزنید"));
        return;
    }
    // Needs a current row, then the user's delete right, then a confirmation; a failed check stops
    // the later ones.
    if (!m_rows || m_rows->position() < 0 ||
        !data::checkDeleteRight(m_session.user(), *m_prompts, this) ||
        !m_prompts->confirm(this, QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
        return;
    m_prompts->attempt(this, [this] {
        // A pending edit is dropped first, so the row removed is the stored one.
        if (m_rows->state() != data::RecordSet::State::Browse)
            m_rows->cancel();
        removeInstalment(m_session.database(), *m_rows);
    });
}

bool PaidInstalmentsPanel::storePending()
{
    // With nothing pending, storing counts as success.
    if (!m_rows || m_rows->state() == data::RecordSet::State::Browse)
        return true;
    if (m_prompts->attempt(this, [this] { postInstalment(m_session.database(), *m_rows); }))
        return true;
    // On refusal the edit is cancelled, so the row shows its stored values again.
    m_rows->cancel();
    return false;
}

void PaidInstalmentsPanel::rowEntered(int row)
{
    // Choosing the row that is already current posts nothing.
    if (row == m_rows->position())
        return;
    // The move happens whether storing succeeded or the edit was cancelled.
    storePending();
    m_rows->setPosition(row);
}

bool PaidInstalmentsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            storePending();
            // Enter is consumed whether or not the row was stored.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace pension::payroll
