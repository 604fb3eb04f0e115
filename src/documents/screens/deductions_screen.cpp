/*
 * Shows the deduction rows of one chosen month in a grid over the `kosorat` record set and runs
 * the commands bound to its keys on them. Changing the month boxes reloads the rows through load,
 * which first stores or drops the row being typed and, when that is refused, puts the boxes back
 * on the current row's month. Every row that is entered, appended or stored gets the month and
 * year from the boxes through stampMonth. Printing and carrying over both go through
 * monthToWorkOn, so they need a chosen month and a pending row that stores. Database steps run
 * inside m_prompts.attempt, and print uses its result to decide whether to show the preview.
 */
#include "documents/screens/deductions_screen.h"

#include "data/screens/record_screen.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "documents/document_reports.h"
#include "reports/screens/report_preview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pension::documents {

namespace {

const QString kTitle = QStringLiteral("نماینده کسورات");
const QString kChooseMonth = QStringLiteral("لطفا ماه و سال را انتخاب کنید");
// `onvan`, the second of the three grid columns, is the one that takes the spare width.
constexpr int TitleColumn = 1;

} // namespace

DeductionsScreen::DeductionsScreen(app::Session &session, data::ScreenPrompts &prompts,
                                   QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts),
      m_rows(session.database(), QStringLiteral("kosorat")),
      m_monthYear(new app::MonthYearBoxes(session.database(), session.workingYear(),
                                          app::MonthYearBoxes::MonthTyping::Free, this)),
      m_grid(new LineGrid(prompts, this)), m_wait(new app::WaitDialog(this))
{
    m_rows.setSort(QStringLiteral("ID"));
    m_grid->show(m_rows, {{QStringLiteral("shomare_hesab"), QStringLiteral("شماره حساب")},
                          {QStringLiteral("onvan"), QStringLiteral("عنوان و شرح کسور")},
                          {QStringLiteral("mablagh"), QStringLiteral("مبلغ")}});
    // Enter in the grid writes the boxes' month onto the current row, so a typed row never keeps
    // another month.
    m_grid->onEnter = [this] { stampMonth(); };
    m_grid->setStretchColumn(TitleColumn);

    // frameScreen gives back the heading label, which is placed first in the layout.
    QLabel *heading = frameScreen(*this, kTitle, QSize(800, 560));

    auto *bar = new QHBoxLayout;
    addCommand(*bar, QStringLiteral("F12 چاپ "), Qt::Key_F12, [this] { print(); });
    addCommand(*bar, QStringLiteral("F6 ويرايش"), Qt::Key_F6, [this] { edit(); });
    addCommand(*bar, QStringLiteral("F5  جديد "), Qt::Key_F5, [this] { newRow(); });
    addCommand(*bar, QStringLiteral("F7 حذف "), Qt::Key_F7, [this] { deleteRow(); });
    addCommand(*bar, QStringLiteral(" F2 ثبت "), Qt::Key_F2, [this] { store(); });
    // An empty QKeySequence gives carry-over no key, so it is reached only through its button.
    addCommand(*bar, QStringLiteral("انتقال به ماه بعد"), QKeySequence(), [this] { carryOver(); });
    addCommand(*bar, QStringLiteral("Esc  خروج "), Qt::Key_Escape, [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_monthYear, 0, Qt::AlignRight);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    // load blocks this signal while it restores the boxes, so putting the month back never starts
    // a second load.
    connect(m_monthYear, &app::MonthYearBoxes::changed, this, &DeductionsScreen::load);
}

DeductionsScreen::~DeductionsScreen()
{
    // Child widgets are deleted only by the QDialog destructor, which runs after m_rows is gone,
    // so the grid lets go of the record set here while it still exists.
    m_grid->release();
}

void DeductionsScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as restoring a minimized window, keep the grid
    // and month as they were; only a show made by the code resets them.
    if (event->spontaneous())
        return;
    m_grid->setEditable(false);
    // With no month chosen, chosenMonth gives nullopt until the user picks one.
    m_monthYear->clearMonth();
}

void DeductionsScreen::keyPressEvent(QKeyEvent *event)
{
    // Enter moves from the month box to the year box and on to the grid; only F12 prints.
    const auto holdsFocus = [this](const QWidget *box) {
        // A box also holds focus when one of its children has it, such as a combo box's line edit.
        return box == focusWidget() || box->isAncestorOf(focusWidget());
    };
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && holdsFocus(m_monthYear->monthBox()))
        m_monthYear->yearBox()->setFocus();
    else if (enter && holdsFocus(m_monthYear->yearBox()))
        m_grid->setFocus();
    else
        QDialog::keyPressEvent(event);
}

std::optional<DeductionsMonth> DeductionsScreen::chosenMonth() const
{
    const std::optional<app::MonthYear> chosen = m_monthYear->selection();
    if (!chosen)
        return std::nullopt;
    // The month number becomes text, e.g. 7 becomes "7"; the year is passed on as it is.
    return DeductionsMonth{QString::number(chosen->month), chosen->year};
}

std::optional<DeductionsMonth> DeductionsScreen::monthToWorkOn()
{
    const std::optional<DeductionsMonth> month = chosenMonth();
    // Without a month the warning is shown and the empty month is returned; with one, a pending
    // row that will not store gives nullopt with no warning.
    if (!month)
        m_prompts.warn(this, kChooseMonth);
    else if (!m_grid->storePending())
        return std::nullopt;
    return month;
}

void DeductionsScreen::reject()
{
    if (m_grid->storeOrDropRefused())
        QDialog::reject();
}

void DeductionsScreen::load()
{
    const std::optional<DeductionsMonth> month = chosenMonth();
    if (!month)
        return;
    // When the row being typed is neither stored nor dropped, the boxes go back to that row's
    // `mah` and `sal`, and the rows on screen stay as they are.
    if (!m_grid->storeOrAskToDrop()) {
        const QSignalBlocker blocker(m_monthYear);
        m_monthYear->setSelection({m_rows.value(QStringLiteral("mah")).toInt(),
                                   m_rows.value(QStringLiteral("sal")).toString()});
        return;
    }
    // close, narrowing and open run as one attempt, so a failure stops the steps that follow it.
    m_prompts.attempt(this, [&] {
        m_rows.close();
        m_rows.setNarrowing(payroll::SalaryMonth::condition(), month->values());
        m_rows.open();
        m_rows.first();
    });
    m_grid->fitColumns();
}

void DeductionsScreen::stampMonth()
{
    // The box texts are read directly rather than through selection, so the month as typed is what
    // gets stamped.
    const DeductionsMonth month = DeductionsMonth::parse(m_monthYear->monthBox()->currentText(),
                                                         m_monthYear->yearBox()->currentText());
    // Only a row being browsed has to be put into edit; a row that is being inserted or edited
    // already takes values.
    if (m_rows.state() == data::RecordSet::State::Browse)
        m_rows.edit();
    m_rows.setValue(QStringLiteral("mah"), month.month);
    m_rows.setValue(QStringLiteral("sal"), month.year);
}

void DeductionsScreen::edit()
{
    // Editing is checked against the insert right, with the edit message shown when it is refused.
    if (!data::checkInsertRight(m_session.user(), m_prompts, this, data::editRefused))
        return;
    m_grid->setEditable(true);
    m_grid->focusColumn(0);
}

void DeductionsScreen::newRow()
{
    // The record set is open only after load has read a month.
    if (!m_rows.isOpen()) {
        m_prompts.warn(this, kChooseMonth);
        return;
    }
    if (!data::checkInsertRight(m_session.user(), m_prompts, this, data::insertRefused) ||
        !m_grid->storePending())
        return;
    m_wait->start();
    m_grid->setEditable(true);
    m_prompts.attempt(this, [this] {
        // The new row is stamped right after it is appended, so it carries the month before
        // anything is typed into it.
        m_rows.append();
        stampMonth();
    });
    m_grid->focusColumn(0);
}

void DeductionsScreen::deleteRow()
{
    if (data::checkDeleteRight(m_session.user(), m_prompts, this) && m_grid->removeCurrent())
        m_wait->start();
}

void DeductionsScreen::store()
{
    // A position below 0 means there is no current row to store.
    if (!m_rows.isOpen() || m_rows.position() < 0)
        return;
    // A value still in the cell editor has to reach the record before stampMonth and post run.
    data::commitOpenEditor(*m_grid);
    m_wait->start();
    m_prompts.attempt(this, [this] {
        stampMonth();
        m_rows.post();
        m_rows.refresh();
    });
}

void DeductionsScreen::carryOver()
{
    const std::optional<DeductionsMonth> month = monthToWorkOn();
    if (!month)
        return;
    m_prompts.attempt(this, [&] {
        data::Database &database = m_session.database();
        requireDeductionRows(database, *month);
        const bool filled = deductionRowCount(database, followingMonth(*month)) > 0;
        // The question is asked only when the following month already has rows; declining returns
        // from the lambda with nothing copied.
        if (filled &&
            !m_prompts.confirm(this, QStringLiteral("در ماه بعد اطلاعات وجود دارد آیا اطلاعات "
                                                    "قبلی حذف شود و اطلاعات جدید جایگزین شود ؟")))
            return;
        // filled tells the copy that the following month's rows are to be replaced.
        carryOverDeductions(database, *month, filled);
        m_prompts.inform(this, QStringLiteral("کپی کردن اطلاعات با موفقیت به پایان رسید"));
        // The month stays chosen, so the rows are read again for the same month.
        load();
    });
}

void DeductionsScreen::print()
{
    const std::optional<DeductionsMonth> month = monthToWorkOn();
    if (!month)
        return;
    reports::ReportDocument document;
    // The preview is shown only when attempt returns true, so a report that failed to build never
    // opens.
    if (m_prompts.attempt(this, [&] {
            data::Database &database = m_session.database();
            document = deductionsReport(DocumentHeading::read(database, m_session.workingYear()),
                                        *month, readDeductionRows(database, *month));
        }))
        reports::ReportPreview::show(document, this);
}

} // namespace pension::documents
