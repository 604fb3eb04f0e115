/*
 * Shows one month's rows of list_bime_mahane in a grid, narrowed to the month chosen in the
 * month/year boxes; changing the boxes reloads them. A stacked widget switches between the grid
 * and the search panel, which share one record set, so the panel's filter narrows the grid too
 * until showList clears it. Commands act only while rows are open, because shownMonth yields a
 * month only then. Inserts and deletes check the user's right, then that the month is not
 * approved. Approval and creation reload the list afterwards.
 */
#include "insurance/screens/insurance_list_screen.h"

#include "data/error.h"
#include "data/screens/line_grid.h"
#include "data/screens/record_screen.h"
#include "data/screens/record_table_model.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "insurance/insurance_report.h"
#include "insurance/screens/insurance_file_panel.h"
#include "insurance/screens/insurance_list_dialog.h"
#include "insurance/screens/insurance_search_panel.h"
#include "payroll/salary_list_operations.h"
#include "payroll/screens/list_approval.h"
#include "reports/organisation_heading.h"
#include "reports/screens/report_preview.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pension::insurance {

namespace {

const QString kTitle = QStringLiteral("لیست بیمه");
const QString kChooseMonth = QStringLiteral("لطفا ماه و سال را وارد کنید");
// Background for rows whose taid_nahai reads "1".
const QColor kApprovedGrey(211, 211, 211);

// One grid column per insurance column, with amount columns shown as money and the rest as plain
// text.
QList<data::GridColumn> gridColumns()
{
    QList<data::GridColumn> columns;
    for (const InsuranceColumn &column : insuranceColumns())
        columns.append({.column = column.name,
                        .caption = column.heading,
                        .display = column.amount ? data::GridColumn::Display::Money
                                                 : data::GridColumn::Display::Plain});
    return columns;
}

} // namespace

InsuranceListScreen::InsuranceListScreen(app::Session &session, data::ScreenPrompts &prompts,
                                         QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts),
      m_rows(session.database(), QStringLiteral("list_bime_mahane")),
      m_monthYear(new app::MonthYearBoxes(session.database(), session.workingYear(),
                                          app::MonthYearBoxes::MonthTyping::PickOnly, this)),
      m_pages(new QStackedWidget(this)), m_grid(new documents::LineGrid(prompts, this)),
      m_commands(new QWidget(this)), m_search(new InsuranceSearchPanel(m_rows, this)),
      m_file(new InsuranceFilePanel(session, prompts, this)),
      m_printMenu(new QMenu(this)), m_wait(new app::WaitDialog(this))
{
    // The rows come sorted by noe_list, and header clicks are switched off below so that this
    // order is kept.
    m_rows.setSort(QStringLiteral("noe_list"));
    m_grid->show(m_rows, gridColumns());
    // The column index is found once, so the background callback can read each painted row by
    // position.
    const int approval = int(m_rows.table().indexOf(QStringLiteral("taid_nahai")));
    qobject_cast<data::RecordTableModel *>(m_grid->model())
        ->setRowBackground([approval](const data::RecordSet &rows,
                                      int row) -> std::optional<QColor> {
            // Only the text "1" counts as approved; any other value, null included, keeps the
            // default background.
            if (rows.value(row, approval).toString() == QStringLiteral("1"))
                return kApprovedGrey;
            return std::nullopt;
        });
    // The list keeps its order of kinds: a title click sorts nothing.
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_pages->addWidget(m_grid);
    m_pages->addWidget(m_search);

    m_printMenu->addAction(QStringLiteral("&بازنشستگان"), this,
                           [this] { print(PayeeKind::Retirees); });
    m_printMenu->addSeparator();
    m_printMenu->addAction(QStringLiteral("&موظفین"), this,
                           [this] { print(PayeeKind::Movazafin); });
    m_printMenu->addSeparator();
    m_printMenu->addAction(QStringLiteral("&هردو"), this, [this] { print(PayeeKind::Both); });
    // Shared by F12 and the search panel's print button; with no month's rows open, no menu pops
    // up.
    const auto popUpPrintMenu = [this] {
        if (m_rows.isOpen())
            m_printMenu->popup(QCursor::pos());
    };

    QLabel *heading = documents::frameScreen(*this, kTitle, QSize(1100, 640));
    auto *bar = new QHBoxLayout(m_commands);
    bar->setContentsMargins(0, 0, 0, 0);
    documents::addCommand(*bar, QStringLiteral("ایجاد لیست بیمه"), QKeySequence(),
                          [this] { create(); });
    documents::addCommand(*bar, QStringLiteral(" F2 ثبت "), Qt::Key_F2, [this] { store(); });
    documents::addCommand(*bar, QStringLiteral("F5  جديد "), Qt::Key_F5, [this] { newRow(); });
    documents::addCommand(*bar, QStringLiteral("F7 حذف "), Qt::Key_F7, [this] { deleteRow(); });
    documents::addCommand(*bar, QStringLiteral("F9 جستجو"), Qt::Key_F9, [this] { search(); });
    documents::addCommand(*bar, QStringLiteral("F12 چاپ "), Qt::Key_F12, popUpPrintMenu);
    documents::addCommand(*bar, QStringLiteral("خروجی در فایل"), QKeySequence(),
                          [this] { openFilePanel(); });
    documents::addCommand(*bar, QStringLiteral("تائید نهایی"), QKeySequence(),
                          [this] { approve(); });
    documents::addCommand(*bar, QStringLiteral("Esc  خروج "), Qt::Key_Escape,
                          [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_monthYear, 0, Qt::AlignRight);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_file);
    layout->addWidget(m_commands);

    connect(m_monthYear, &app::MonthYearBoxes::changed, this, &InsuranceListScreen::load);
    connect(m_search, &InsuranceSearchPanel::showRecord, this, &InsuranceListScreen::showRecord);
    connect(m_search, &InsuranceSearchPanel::closed, this, &InsuranceListScreen::showList);
    connect(m_search, &InsuranceSearchPanel::printRequested, this, popUpPrintMenu);
}

InsuranceListScreen::~InsuranceListScreen()
{
    // Runs while m_rows is still alive, because members are destroyed only after this body.
    m_grid->release();
}

InsuranceListDialog &InsuranceListScreen::creationDialog()
{
    // Made once and kept, so on each later opening the dialog still holds the month and ledger it
    // was left on.
    if (!m_dialog)
        m_dialog = new InsuranceListDialog(m_session, m_prompts, this);
    return *m_dialog;
}

void InsuranceListScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show made by the program resets the screen: it hides the file panel,
    // returns to the list, closes the rows and clears the month.
    if (event->spontaneous())
        return;
    m_file->hide();
    showList();
    m_rows.close();
    m_monthYear->clearMonth();
}

std::optional<payroll::SalaryMonth> InsuranceListScreen::chosenMonth() const
{
    const std::optional<app::MonthYear> chosen = m_monthYear->selection();
    if (!chosen)
        return std::nullopt;
    // The month number is passed to SalaryMonth::parse as text, together with the year.
    return payroll::SalaryMonth::parse(QString::number(chosen->month), chosen->year);
}

std::optional<payroll::SalaryMonth> InsuranceListScreen::shownMonth() const
{
    // A selection in the boxes counts only while the rows are open.
    return m_rows.isOpen() ? chosenMonth() : std::nullopt;
}

void InsuranceListScreen::load()
{
    const std::optional<payroll::SalaryMonth> chosen = chosenMonth();
    // With no month selected, the rows currently shown are left as they are.
    if (!chosen)
        return;
    const payroll::SalaryMonth &month = *chosen;
    m_prompts.attempt(this, [&] {
        // Closed first, so the new narrowing is set on a closed set and takes effect when it
        // reopens.
        m_rows.close();
        m_rows.setNarrowing(payroll::SalaryMonth::condition(), month.values());
        m_rows.open();
        m_rows.first();
    });
    // Columns are fitted even when the load inside attempt failed.
    data::fitGridColumns(*m_grid);
}

// Approval closes the whole month: a change is refused while any of its rows is approved.
bool InsuranceListScreen::monthOpen(payroll::ListChange change)
{
    try {
        // Callers check shownMonth before calling this, because it is dereferenced here without a
        // check.
        payroll::requireOpenMonth(m_session.database(), *shownMonth(), change,
                                  payroll::insuranceList());
        return true;
    } catch (const Error &refusal) {
        m_prompts.warn(this, refusal.message());
        return false;
    }
}

void InsuranceListScreen::create()
{
    creationDialog().exec();
    // The list shows the month the dialog was left on, the one just built.
    if (const std::optional<app::MonthYear> chosen = creationDialog().monthYear().selection())
        m_monthYear->setSelection(*chosen);
    // Reloads even when the dialog was closed without building, which re-reads the month in the
    // boxes.
    load();
}

void InsuranceListScreen::store()
{
    if (!m_rows.isOpen())
        return;
    m_wait->start();
    m_prompts.attempt(this, [this] {
        // Posts the pending row, then re-reads the rows.
        m_rows.post();
        m_rows.refresh();
    });
}

void InsuranceListScreen::newRow()
{
    const std::optional<payroll::SalaryMonth> month = shownMonth();
    if (!month) {
        m_prompts.warn(this, kChooseMonth);
        return;
    }
    // The right is checked before the month, so a user without insert right gets that message
    // first.
    if (!data::checkInsertRight(m_session.user(), m_prompts, this, data::insertRefused))
        return;
    if (!monthOpen(payroll::ListChange::Insert))
        return;
    m_prompts.attempt(this, [&] {
        m_rows.append();
        // The new row gets the shown month's mah and sal, so it falls inside the current
        // narrowing, and it is posted at once.
        m_rows.setValue(QStringLiteral("mah"), month->month);
        m_rows.setValue(QStringLiteral("sal"), month->year);
        m_rows.post();
    });
    m_grid->focusColumn(0);
}

void InsuranceListScreen::deleteRow()
{
    // There is nothing to delete without an open month and a current row; a position below zero
    // means no row.
    if (!shownMonth() || m_rows.position() < 0)
        return;
    if (!data::checkDeleteRight(m_session.user(), m_prompts, this))
        return;
    // The approval check comes before the question, so an approved month is refused without asking
    // first.
    if (!monthOpen(payroll::ListChange::Delete) ||
        !m_prompts.confirm(this, QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
        return;
    m_prompts.attempt(this, [this] { m_rows.remove(); });
}

void InsuranceListScreen::search()
{
    if (!m_rows.isOpen()) {
        m_prompts.warn(this, kChooseMonth);
        return;
    }
    // Hides the file panel and the command bar while searching; showList brings the commands back
    // but leaves the file panel hidden.
    m_file->hide();
    m_commands->hide();
    m_pages->setCurrentWidget(m_search);
    // Applied at once, so the filter and count match whatever text the boxes still hold from an
    // earlier search.
    m_prompts.attempt(this, [this] { m_search->apply(); });
    m_search->nameBox()->setFocus();
}

void InsuranceListScreen::keyPressEvent(QKeyEvent *event)
{
    // Esc while searching returns to the list instead of closing the dialog.
    if (event->key() == Qt::Key_Escape && m_pages->currentWidget() == m_search) {
        showList();
        return;
    }
    QDialog::keyPressEvent(event);
}

void InsuranceListScreen::showList()
{
    // An empty filter restores every row of the month.
    m_prompts.attempt(this, [this] { m_rows.setFilter({}); });
    m_pages->setCurrentWidget(m_grid);
    m_commands->show();
}

void InsuranceListScreen::showRecord()
{
    // Read before showList clears the filter, then located by ID, so the row picked in the search
    // grid stays current in the full list.
    const QVariant id = m_rows.id();
    showList();
    if (id.isValid())
        m_rows.locateId(id.toLongLong());
    m_grid->setFocus();
}

void InsuranceListScreen::print(PayeeKind kind)
{
    const std::optional<payroll::SalaryMonth> month = shownMonth();
    if (!month)
        return;
    reports::ReportDocument document;
    // The preview opens only when attempt reports that the report was built without a refusal.
    if (m_prompts.attempt(this, [&] {
            data::Database &database = m_session.database();
            // Rows are read from the database for the month and payee kind, not taken from the
            // grid, so the search filter has no effect on printing.
            document = insuranceReport(
                reports::OrganisationHeading::read(database, m_session.workingYear()), *month,
                kind, readInsuranceRows(database, *month, kind));
        }))
        reports::ReportPreview::show(document, this);
}

void InsuranceListScreen::openFilePanel()
{
    const std::optional<payroll::SalaryMonth> month = shownMonth();
    if (!month) {
        m_prompts.warn(this, QStringLiteral("لطفا ما و سال ایجاد فایل را انتخاب کنید"));
        return;
    }
    // The file panel is handed the whole month as its selection.
    m_file->open(payroll::SalaryListSelection::wholeMonth(*month));
}

void InsuranceListScreen::approve()
{
    const std::optional<payroll::SalaryMonth> month = shownMonth();
    if (!month) {
        m_prompts.warn(this, kChooseMonth);
        return;
    }
    // A false result, whether cancelled or refused, leaves the list as it is.
    if (!payroll::approveMonth(
            m_session, m_prompts, this, payroll::insuranceList(), *month,
            QStringLiteral("آیا از تائید نهایی لیست بیمه اطمینان دارید ؟ در صورت تائید امکان "
                           "ویرایش لیست وجود ندارد")))
        return;
    // Reloaded so the newly approved rows show grey.
    load();
    m_prompts.inform(this, QStringLiteral("تائید نهایی لیست بیمه با موفقیت انجام شد"));
}

} // namespace pension::insurance
