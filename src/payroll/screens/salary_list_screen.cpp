/*
 * Runs the window for one month's salary list, read from table hoghogh_mahane into a single record
 * set that both grids, the search page and every selection handed to reports and file panels read
 * from. A month picked in the boxes goes through load(), which reopens the rows in list order and
 * puts the read-only grid in front. The stack keeps the read-only grid, the editable grid and the
 * search at fixed indexes that match Page, and showOverGrid lays report, file and check panels
 * above them until showPage drops them again. Each command first gets the editable grid's pending
 * row stored, then needs a loaded month, and changes also need the month to be unapproved. Which
 * amount columns get "#," comes from the Separators flags, which computing totals or writing a
 * bank file turns on and a fresh show of the window turns off.
 */
#include "payroll/screens/salary_list_screen.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/screens/line_grid.h"
#include "data/screens/record_screen.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "payroll/month_check.h"
#include "payroll/salary_list_summary.h"
#include "payroll/screens/life_insurance_file_panel.h"
#include "payroll/screens/list_approval.h"
#include "payroll/screens/month_check_panel.h"
#include "payroll/screens/month_year_boxes.h"
#include "payroll/screens/salary_file_panel.h"
#include "payroll/screens/salary_list_dialog.h"
#include "payroll/screens/salary_list_search.h"
#include "payroll/screens/salary_reports_menu.h"
#include "people/national_code.h"
#include "reports/xlsx_table.h"
#include "session/screens/management_password_prompt.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pension::payroll {

namespace {

const QString kTitle = QStringLiteral("لیست حقوق");
const QString kChooseMonth = QStringLiteral("لطفا ماه و سال را وارد کنید");
const QString kChooseFileMonth = QStringLiteral("لطفا ما و سال ایجاد فایل را انتخاب کنید");
// The list's natural order, set by every load; selection() treats any other sort as a reordering
// and then passes the shown IDs one by one.
const QString kListOrder = QStringLiteral("noe_list, ID");

// How a list column is shown: amounts of the first kind always with "#,", the summed ones once
// the totals were computed, the others as they are. An identifier is typed as a number and
// exported as text, never as an amount.
enum class Kind { Text, Identifier, Grouped, Summed, Amount };

struct ListColumn {
    QString column;
    QString title;
    Kind kind;
    bool groupedAfterBankFile = false; // "#," too once a bank file was written
};

// Built once, on first use. This order is the read-only grid's column order, the export's column
// order, and the order that sortBy's section index is looked up in, so a new entry moves all three
// together.
const QList<ListColumn> &listColumns()
{
    static const QList<ListColumn> columns{
        {.column = QStringLiteral("sh_daftar_kol"),
         .title = QStringLiteral("شماره دفتر کل"),
         .kind = Kind::Identifier},
        {.column = QStringLiteral("fot_shode"),
         .title = QStringLiteral("متوفی"),
         .kind = Kind::Text},
        {.column = QStringLiteral("name"), .title = QStringLiteral("نام"), .kind = Kind::Text},
        {.column = QStringLiteral("family"),
         .title = QStringLiteral("خانوادگی"),
         .kind = Kind::Text},
        {.column = QStringLiteral("cod_meli"),
         .title = QStringLiteral("کد ملی"),
         .kind = Kind::Text},
        {.column = QStringLiteral("onvan_shahr"),
         .title = QStringLiteral("محل خدمت - شهرستان"),
         .kind = Kind::Text},
        {.column = QStringLiteral("hoghogh"),
         .title = QStringLiteral("حقوق"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("bime_takmili"),
         .title = QStringLiteral("بیمه تکمیلی"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("bime_omr"),
         .title = QStringLiteral("بیمه عمر - کارمند"),
         .kind = Kind::Summed},
        {.column = QStringLiteral("bime_omr_dastgah"),
         .title = QStringLiteral("بیمه عمر - دستگاه"),
         .kind = Kind::Amount},
        {.column = QStringLiteral("kasr_vam"),
         .title = QStringLiteral("کسر وام"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("daryafti_sazman"),
         .title = QStringLiteral("دریافتی از سازمان"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("moavaghe_bime"),
         .title = QStringLiteral("معوقه بیمه سلامت"),
         .kind = Kind::Summed},
        {.column = QStringLiteral("tafavod_bime"),
         .title = QStringLiteral("تفاوت بیمه سلامت"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("bime_salamat"),
         .title = QStringLiteral("بیمه سلامت"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("moavaghe_tabai_2"),
         .title = QStringLiteral("معوقه تبعی 2"),
         .kind = Kind::Amount},
        {.column = QStringLiteral("tabai_2"),
         .title = QStringLiteral("تبعی 2"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("moavaghe_tabai_3"),
         .title = QStringLiteral("معوقه تبعی 3"),
         .kind = Kind::Amount},
        {.column = QStringLiteral("tabai_3"),
         .title = QStringLiteral("تبعی 3"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("vam"), .title = QStringLiteral("وام"), .kind = Kind::Grouped},
        {.column = QStringLiteral("kanon_1"),
         .title = QStringLiteral("کانون 1"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("kanon_2"),
         .title = QStringLiteral("کانون 2"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("vam_2"),
         .title = QStringLiteral("سایر کسور 2"),
         .kind = Kind::Amount,
         .groupedAfterBankFile = true},
        {.column = QStringLiteral("jam_kosor"),
         .title = QStringLiteral("جمع کسورات"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("moavaghe_aele_mandi"),
         .title = QStringLiteral("معوقه عائله مندی"),
         .kind = Kind::Summed,
         .groupedAfterBankFile = true},
        {.column = QStringLiteral("aele_mandi"),
         .title = QStringLiteral("عائله مندی"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("moavaghe_hagh_olad"),
         .title = QStringLiteral("معوقه حق اولاد"),
         .kind = Kind::Summed,
         .groupedAfterBankFile = true},
        {.column = QStringLiteral("hagh_olad"),
         .title = QStringLiteral("حق اولاد"),
         .kind = Kind::Grouped},
        {.column = QStringLiteral("mande_ghest"),
         .title = QStringLiteral("جمع مانده اقساط"),
         .kind = Kind::Amount},
    };
    return columns;
}

// The total boxes' labels, in the order of salaryListTotals.
const QStringList kTotalLabels{QStringLiteral("حقوق :"),
                               QStringLiteral("بیمه تکمیلی :"),
                               QStringLiteral("معوقه عائله مندی :"),
                               QStringLiteral(" عائله مندی :"),
                               QStringLiteral(" بیمه عمر :"),
                               QStringLiteral("معوقه حق اولاد :"),
                               QStringLiteral("حق اولاد :"),
                               QStringLiteral("معوقه بیمه سلامت :"),
                               QStringLiteral(" بیمه سلامت :")};

// Background for rows whose taid_nahai reads "1" on the read-only grid.
const QColor kApproved(211, 211, 211);

// An empty or all-blank entry is stored as null rather than 0; anything else goes through
// data::requireMoney.
QVariant typedNumber(const QVariant &typed)
{
    const QString text = typed.toString().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(data::requireMoney(text));
}

QVariant typedText(const QVariant &typed)
{
    return data::latinDigits(typed.toString());
}

// For example, bime_omr (Summed) stays plain until totalled is set, vam_2 (Amount,
// groupedAfterBankFile) stays plain until a bank file is written, and moavaghe_aele_mandi (Summed
// and groupedAfterBankFile) gets "#," after either. Only Text columns store their typed value as
// text; Identifier columns go through typedNumber too.
data::GridColumn gridColumn(const ListColumn &column, SalaryListScreen::Separators separators)
{
    const bool grouped = column.kind == Kind::Grouped ||
                         (separators.totalled && column.kind == Kind::Summed) ||
                         (separators.bankFileWritten && column.groupedAfterBankFile);
    return {.column = column.column,
            .caption = column.title,
            .display = grouped ? data::GridColumn::Display::MoneyOrBlank
                               : data::GridColumn::Display::Plain,
            .toStored = column.kind == Kind::Text ? typedText : typedNumber};
}

// The read-only grid shows every column; the editable one one life-insurance column.
QList<data::GridColumn> gridColumns(bool editable, SalaryListScreen::Separators separators)
{
    QList<data::GridColumn> columns;
    for (const ListColumn &column : listColumns()) {
        // The editable grid leaves out bime_omr_dastgah and gives bime_omr the shorter title, so
        // it has 28 columns against the read-only grid's 29.
        if (editable && column.column == u"bime_omr_dastgah")
            continue;
        columns << gridColumn(column, separators);
        if (editable && column.column == u"bime_omr")
            columns.last().caption = QStringLiteral("بیمه عمر");
    }
    return columns;
}

// A zero total shows as an empty box, so a column with nothing in it reads blank instead of "0".
QString shownAmount(qint64 amount)
{
    return amount == 0 ? QString() : data::displayDigits(data::formatMoney(amount));
}

// A positive change gets a leading "+", so 1500 becomes "+" followed by the formatted 1500. A zero
// change is still written out, with no sign, unlike shownAmount. A negative one carries whatever
// formatMoney writes.
QString shownChange(qint64 change)
{
    return (change > 0 ? QStringLiteral("+") : QString()) +
           data::displayDigits(data::formatMoney(change));
}

QLineEdit *readOnlyBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumWidth(88); // a month's total in the billions
    return box;
}

} // namespace

// The record set is tied to its table here but stays closed until load(). Every panel and dialog
// is created once and parented to this window, so each keeps its state between uses.
SalaryListScreen::SalaryListScreen(app::Session &session, data::ScreenPrompts &prompts,
                                   QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts),
      m_rows(session.database(), QStringLiteral("hoghogh_mahane")),
      m_monthYear(new app::MonthYearBoxes(session.database(), session.workingYear(),
                                          app::MonthYearBoxes::MonthTyping::PickOnly, this)),
      m_rowCount(new QLabel(this)), m_stack(new QStackedWidget(this)),
      m_grid(new documents::LineGrid(prompts, this)),
      m_editableGrid(new documents::LineGrid(prompts, this)),
      m_search(new SalaryListSearch(m_rows, prompts, this)),
      m_dialog(new SalaryListDialog(session, prompts, this)),
      m_reports(new SalaryReportsMenu(session, prompts, this)),
      m_filePanel(new SalaryFilePanel(session, prompts, this)),
      m_lifeInsurancePanel(new LifeInsuranceFilePanel(session, prompts, this)),
      m_checkPanel(new MonthCheckPanel(this)), m_wait(new app::WaitDialog(this))
{
    QLabel *heading = documents::frameScreen(*this, kTitle, QSize(967, 685));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_editableGrid->setEditable(true);
    // Both grids write through the same record set, so a store from either one stores the row the
    // cursor is on, and both offer the same context-menu commands.
    for (documents::LineGrid *grid : {m_grid, m_editableGrid}) {
        grid->onStore = [this] { storeListRow(m_rows); };
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *edit = new QAction(QStringLiteral("&ویرایش رکورد"), grid);
        connect(edit, &QAction::triggered, this, &SalaryListScreen::editRecord);
        auto *codes = new QAction(QStringLiteral("&اعمال کد ملی"), grid);
        connect(codes, &QAction::triggered, this, &SalaryListScreen::fillNationalCodes);
        grid->addActions({edit, codes});
    }
    // Only the read-only grid sorts on a header click. Its sections match listColumns() one to
    // one, which is what sortBy relies on.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &SalaryListScreen::sortBy);
    // Builds both grids' columns before they go into the stack.
    showGrids();
    // These three additions must stay in Page's order, because page() and showPage() turn stack
    // indexes into Page values and back.
    m_stack->addWidget(m_grid);
    m_stack->addWidget(m_editableGrid);
    m_stack->addWidget(m_search);
    connect(m_search, &SalaryListSearch::showRow, this, &SalaryListScreen::showFoundRow);
    connect(m_search, &SalaryListSearch::leave, this, &SalaryListScreen::showGrid);
    connect(m_search, &SalaryListSearch::print, this, &SalaryListScreen::openReportsMenu);
    connectPanels();

    auto *month = new QHBoxLayout;
    month->addWidget(m_monthYear);
    month->addStretch(1);
    month->addWidget(m_rowCount);
    m_commands = makeCommandBar();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(month);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_commands);
    layout->addWidget(makeTotalsStrip());
    // Connected last, so setting up the boxes cannot trigger a load before the grids and the stack
    // exist.
    connect(m_monthYear, &app::MonthYearBoxes::changed, this, &SalaryListScreen::load);
}

// Members such as m_rows are destroyed before QDialog deletes its child widgets. The grids and the
// search results are therefore detached from the record set here, while it still exists.
SalaryListScreen::~SalaryListScreen()
{
    m_grid->release();
    m_editableGrid->release();
    m_search->results().release();
}

QWidget *SalaryListScreen::makeCommandBar()
{
    auto *bar = new QWidget(this);
    auto *commands = new QHBoxLayout(bar);
    commands->setContentsMargins(0, 0, 0, 0);
    // Wraps a member command in a closure, so each button and shortcut calls its method on this
    // screen. Commands given an empty key sequence get no shortcut.
    const auto add = [&](const QString &caption, const QKeySequence &key,
                         void (SalaryListScreen::*command)()) {
        documents::addCommand(*commands, caption, key, [this, command] { (this->*command)(); });
    };
    add(QStringLiteral("ایجاد لیست حقوق"), {}, &SalaryListScreen::createList);
    add(QStringLiteral("F12 گزارشات "), Qt::Key_F12, &SalaryListScreen::openReportsMenu);
    add(QStringLiteral("F9 جستجو"), Qt::Key_F9, &SalaryListScreen::openSearch);
    add(QStringLiteral("F5  جديد "), Qt::Key_F5, &SalaryListScreen::newRow);
    add(QStringLiteral("F7 حذف "), Qt::Key_F7, &SalaryListScreen::deleteRow);
    add(QStringLiteral(" F2 ثبت "), Qt::Key_F2, &SalaryListScreen::store);
    add(QStringLiteral("Esc  خروج "), Qt::Key_Escape, &SalaryListScreen::reject);
    add(QStringLiteral("خروجی در فایل"), {}, &SalaryListScreen::exportToFile);
    add(QStringLiteral("خروجی اکسل"), {}, &SalaryListScreen::exportShown);
    add(QStringLiteral("تائید نهایی"), {}, &SalaryListScreen::approve);
    return bar;
}

QWidget *SalaryListScreen::makeTotalsStrip()
{
    auto *strip = new QWidget(this);
    auto *grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *change = new QLabel(QStringLiteral("تغییر :"), strip);
    change->setToolTip(QStringLiteral("تغییر هر جمع نسبت به لیست ماه قبل"));
    // Column 0 holds only the change row's label. The totals start at column 1, with labels in row
    // 0, totals in row 1 and changes in row 2.
    grid->addWidget(change, 2, 0);
    const int count = int(kTotalLabels.size());
    for (int i = 0; i < count; ++i) {
        auto *label = new QLabel(kTotalLabels.at(i), strip);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, i + 1);
        // m_totals and m_changes grow in kTotalLabels order, nine boxes each, and showTotals fills
        // them by that same index.
        m_totals << readOnlyBox(strip);
        grid->addWidget(m_totals.last(), 1, i + 1);
        m_changes << readOnlyBox(strip);
        grid->addWidget(m_changes.last(), 2, i + 1);
        grid->setColumnStretch(i + 1, 1);
    }
    auto *compute = new QVBoxLayout;
    documents::addCommand(*compute, QStringLiteral("محاسبه"), {}, [this] { computeTotals(); });
    // The compute button spans all three rows in the column after the last total.
    grid->addLayout(compute, 0, count + 1, 3, 1);
    return strip;
}

// Both grids over the month's rows; approved rows grey on the read-only one, the others white.
void SalaryListScreen::showGrids()
{
    m_grid->show(m_rows, gridColumns(false, m_separators));
    // The approval column's position is looked up once per rebuild and captured by the background
    // function, which then runs for every painted row.
    const int approval = int(m_rows.table().indexOf(u"taid_nahai"));
    qobject_cast<data::RecordTableModel *>(m_grid->model())
        ->setRowBackground([approval](const data::RecordSet &rows, int row) {
            return rows.value(row, approval).toString().trimmed() == u"1" ? kApproved
                                                                          : QColor(Qt::white);
        });
    // The editable grid gets no row colouring: approved months are refused before it can be
    // opened.
    m_editableGrid->show(m_rows, gridColumns(true, m_separators));
}

std::optional<SalaryListScreen::Page> SalaryListScreen::page() const
{
    const int index = m_stack->currentIndex();
    // The search is the last fixed page; any higher index is a panel laid over the grid, which is
    // reported as no page.
    if (index > int(Page::Search))
        return std::nullopt;
    return Page(index);
}

SalaryListSelection SalaryListScreen::selection() const
{
    if (!m_month)
        return {};
    SalaryListSelection selection = SalaryListSelection::wholeMonth(*m_month);
    // In natural order and unfiltered, the month alone describes the rows. Otherwise the IDs are
    // collected in their shown order, so a report prints the same rows in the same order as the
    // grid.
    if (!m_rows.filter().isEmpty() || m_rows.sort() != kListOrder) {
        const int id = int(m_rows.table().indexOf(u"ID"));
        QList<qint64> shown;
        shown.reserve(m_rows.count());
        for (int row = 0; row < m_rows.count(); ++row)
            shown << m_rows.value(row, id).toLongLong();
        selection.shownRows = shown;
    }
    // Position -1 means no current row, and then currentRow is left unset.
    if (m_rows.position() >= 0)
        selection.currentRow = m_rows.id().toLongLong();
    return selection;
}

void SalaryListScreen::showOverGrid(QWidget *panel)
{
    // The size is saved only when a grid page is current, so a panel opened from another panel
    // keeps the size from before the first one.
    if (page())
        m_sizeUnderPanels = size();
    if (m_stack->indexOf(panel) < 0)
        m_stack->addWidget(panel);
    m_stack->setCurrentWidget(panel);
    m_commands->hide();
}

// A panel leaves the stack with the grid's return, so the window may be as small as the grid
// lets it again, and goes back to its size before a panel (the month's check) made it grow.
void SalaryListScreen::dropPanels()
{
    const int pages = int(Page::Search) + 1;
    if (m_stack->count() == pages)
        return;
    // Each removal shifts the next panel down to index `pages`, so removing at that index
    // repeatedly clears every panel.
    while (m_stack->count() > pages)
        m_stack->removeWidget(m_stack->widget(pages));
    if (m_sizeUnderPanels.isValid())
        resize(m_sizeUnderPanels);
}

void SalaryListScreen::showGrid()
{
    load();
    showPage(Page::List);
}

void SalaryListScreen::showPage(Page page)
{
    dropPanels();
    m_stack->setCurrentIndex(int(page));
    // The search page has its own buttons, so the command bar is hidden only there.
    m_commands->setVisible(page != Page::Search);
    (page == Page::EditableList ? m_editableGrid : m_grid)->setFocus();
}

void SalaryListScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show started by the program resets the screen. A spontaneous one, such as a restore
    // from minimized, keeps the loaded month.
    if (event->spontaneous())
        return;
    m_rows.close();
    m_month.reset();
    m_separators = {};
    showGrids();
    clearTotals();
    showRowCount();
    showPage(Page::List);
    m_monthYear->clearMonth();
}

// Every reload shows the month in list order on the read-only grid: an edit, a search or a
// sort never outlives the month it was made on.
void SalaryListScreen::load()
{
    const std::optional<app::MonthYear> chosen = m_monthYear->selection();
    if (!chosen)
        return;
    // A pending edit that is refused and not dropped cancels the load, so the rows being edited
    // stay in place.
    if (!m_editableGrid->storeOrAskToDrop()) {
        // The boxes keep naming the month whose rows are shown, with the edit still pending.
        const QSignalBlocker blocker(m_monthYear);
        if (m_month)
            m_monthYear->setSelection({m_month->month.toInt(), m_month->year});
        return;
    }
    m_prompts.attempt(this, [&] {
        const SalaryMonth month = SalaryMonth::parse(QString::number(chosen->month), chosen->year);
        // The month is forgotten before the rows close and set again only at the end. If opening
        // throws, no month is recorded and monthShown refuses the commands.
        m_month.reset();
        m_rows.close();
        // The exact month, which the month's index serves.
        m_rows.setNarrowing(SalaryMonth::condition(), month.values());
        m_rows.setFilter({});
        m_rows.setSort(kListOrder);
        m_rows.open();
        m_rows.first();
        m_month = month;
    });
    // The next header click sorts ascending again, because the reload has restored list order.
    m_descendingNext = false;
    data::fitGridColumns(*m_grid);
    showRowCount();
    clearTotals();
    showPage(Page::List);
}

// A title click sorts by its column, ascending, then descending, in turn whatever the column.
void SalaryListScreen::sortBy(int section)
{
    // Runs only with the month open and nothing left unstored, since resorting would move the
    // cursor off the edited row.
    if (!m_rows.isOpen() || !m_editableGrid->storePending())
        return;
    const QString column = gridColumns(false, m_separators).at(section).column;
    m_prompts.attempt(this, [&] {
        m_rows.setSort(m_descendingNext ? column + QStringLiteral(" DESC") : column);
        m_rows.first();
    });
    // The direction flips on every click, whichever column it was and even if the sort threw. For
    // example, a click on name sorts ascending and a following click on family sorts descending.
    m_descendingNext = !m_descendingNext;
}

void SalaryListScreen::showRowCount()
{
    m_rowCount->setText(QStringLiteral("تعداد رکورد : ") +
                        data::displayDigits(QString::number(m_rows.count())));
}

// Every command starts from what is stored: the row being typed first (a refusal stops the
// command with the row's message), then a month must be shown.
bool SalaryListScreen::readyFor(const QString &warning)
{
    return m_editableGrid->storePending() && monthShown(warning);
}

bool SalaryListScreen::monthShown(const QString &warning)
{
    if (m_month && m_rows.isOpen())
        return true;
    m_prompts.warn(this, warning);
    return false;
}

// Approval closes the whole month: a change is refused while any of its rows is approved.
bool SalaryListScreen::monthOpen(ListChange change)
{
    try {
        // Dereferences m_month, so every caller checks monthShown or readyFor first.
        requireOpenMonth(m_session.database(), *m_month, change);
        return true;
    } catch (const Error &refusal) {
        m_prompts.warn(this, refusal.message());
        return false;
    }
}

// The editable grid is shown behind the management password, for an open month only.
bool SalaryListScreen::openEditableGrid()
{
    if (!monthOpen(ListChange::Edit))
        return false;
    // A wrong or cancelled password also takes the screen back to the read-only list, even if it
    // was on another page.
    if (!app::confirmManagementPassword(m_session, m_prompts, this)) {
        showPage(Page::List);
        return false;
    }
    showPage(Page::EditableList);
    data::fitGridColumns(*m_editableGrid);
    return true;
}

void SalaryListScreen::createList()
{
    if (!m_editableGrid->storePending())
        return;
    m_dialog->exec();
    // The boxes take on the dialog's month, and load() then reads the rows again even if the boxes
    // already named that month, so a rebuilt month shows its new rows.
    if (const std::optional<app::MonthYear> chosen = m_dialog->monthYear().selection())
        m_monthYear->setSelection(*chosen);
    load();
}

void SalaryListScreen::openSearch()
{
    if (!readyFor(kChooseMonth))
        return;
    // The reload clears any earlier filter and sort, so every search starts from the whole month
    // in list order.
    load();
    showOverGrid(m_search);
    m_search->start();
}

void SalaryListScreen::showFoundRow(qint64 id)
{
    showGrid();
    // showGrid reloads first, which clears a search's filter, so the found ID can be located among
    // all of the month's rows.
    m_rows.locateId(id);
}

void SalaryListScreen::newRow()
{
    if (!monthShown(kChooseMonth))
        return;
    if (!data::checkInsertRight(m_session.user(), m_prompts, this, data::insertRefused))
        return;
    if (!monthOpen(ListChange::Insert))
        return;
    // Inserting needs the editable grid. Opening it here asks for the password only when it is not
    // already in front.
    if (page() != Page::EditableList && !openEditableGrid())
        return;
    if (!m_editableGrid->storePending())
        return;
    // The new row gets the shown month's mah and sal, so it belongs to the month the clerk is
    // looking at.
    m_prompts.attempt(this, [this] {
        m_rows.append();
        m_rows.setValue(QStringLiteral("mah"), m_month->month);
        m_rows.setValue(QStringLiteral("sal"), m_month->year);
    });
    m_editableGrid->focusColumn(0);
}

void SalaryListScreen::deleteRow()
{
    if (!monthShown(kChooseMonth))
        return;
    if (!data::checkDeleteRight(m_session.user(), m_prompts, this))
        return;
    // With no current row the command stops without a message.
    if (!monthOpen(ListChange::Delete) || m_rows.position() < 0 ||
        !m_prompts.confirm(this, QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
        return;
    // A row not stored yet is only dropped: removing after the cancel would hit another row.
    if (m_prompts.attempt(this, [this] {
            const bool stored = m_rows.state() != data::RecordSet::State::Insert;
            if (m_rows.state() != data::RecordSet::State::Browse)
                m_rows.cancel();
            if (stored)
                m_rows.remove();
        }))
        showRowCount();
}

void SalaryListScreen::store()
{
    if (!m_rows.isOpen() || !m_editableGrid->storePending())
        return;
    // Refresh reads the rows again after the pending row has been stored, with the wait dialog
    // started first.
    m_wait->start();
    m_prompts.attempt(this, [this] { m_rows.refresh(); });
}

void SalaryListScreen::exportToFile()
{
    if (readyFor(kChooseFileMonth))
        openFilePanel();
}

// The report and file panels lie over the grid; their "خروج" brings the grid back, and a written
// file reloads the month, whose empty amounts it may have set to 0.
void SalaryListScreen::connectPanels()
{
    connect(m_reports, &SalaryReportsMenu::panelOpened, this, &SalaryListScreen::showOverGrid);
    connect(m_reports, &SalaryReportsMenu::panelClosed, this, &SalaryListScreen::showGrid);
    connect(m_reports, &SalaryReportsMenu::lifeInsuranceFileRequested, this,
            &SalaryListScreen::openLifeInsurancePanel);
    // Both file panels start hidden, since they become visible only inside the stack. Leaving
    // either one reloads through showGrid.
    for (MonthFilePanel *panel : {static_cast<MonthFilePanel *>(m_filePanel),
                                  static_cast<MonthFilePanel *>(m_lifeInsurancePanel)}) {
        panel->hide();
        connect(panel, &MonthFilePanel::closed, this, &SalaryListScreen::showGrid);
        connect(panel, &MonthFilePanel::written, this, &SalaryListScreen::load);
    }
    m_checkPanel->hide();
    connect(m_checkPanel, &MonthCheckPanel::showRow, this, &SalaryListScreen::showFoundRow);
    connect(m_checkPanel, &MonthCheckPanel::approve, this, &SalaryListScreen::approveChecked);
    connect(m_checkPanel, &MonthCheckPanel::leave, this, &SalaryListScreen::showGrid);
    // Qt runs slots in the order they were connected, so load() from the loop runs before this
    // one. The grids are rebuilt only the first time a bank file is written.
    connect(m_filePanel, &MonthFilePanel::written, this, [this] {
        if (!m_separators.bankFileWritten) {
            m_separators.bankFileWritten = true;
            showGrids();
        }
    });
}

void SalaryListScreen::openReportsMenu()
{
    // The menu opens at the mouse pointer over the current selection, once nothing is left
    // unstored.
    if (m_editableGrid->storePending())
        m_reports->popup(selection(), QCursor::pos());
}

void SalaryListScreen::openFilePanel()
{
    m_filePanel->open(selection());
    showOverGrid(m_filePanel);
}

void SalaryListScreen::openLifeInsurancePanel()
{
    if (!readyFor(kChooseFileMonth))
        return;
    m_lifeInsurancePanel->open(selection());
    showOverGrid(m_lifeInsurancePanel);
}

void SalaryListScreen::approve()
{
    // mayApprove can stop the approval before the month's check is computed. If the check itself
    // throws, the attempt fails and no panel is shown.
    if (!readyFor(kChooseMonth) ||
        !mayApprove(m_session.database(), m_prompts, this, salaryList(), *m_month))
        return;
    std::optional<MonthCheck> check;
    if (!m_prompts.attempt(this, [&] {
            check = checkMonth(m_session.database(), *m_month, m_session.workingYear());
        }))
        return;
    m_checkPanel->present(*check);
    showOverGrid(m_checkPanel);
}

void SalaryListScreen::approveChecked()
{
    if (!approveMonth(m_session, m_prompts, this, salaryList(), *m_month,
                      QStringLiteral("آیا از تائید نهایی لیست حقوق اطمینان دارد ؟") +
                          QString(33, u' ') +
                          QStringLiteral("در صورت تائید امکان ویرایش لیست وحود ندارد")))
        return;
    // Reading the month again makes the grey rows follow the stored approval column.
    showGrid();
    m_prompts.inform(this, QStringLiteral("تائید نهایی لیست حقوق با موفقیت انجام شد"));
}

// The totals of the rows shown (the month, or a search's result); the whole month is also
// compared with the month before.
void SalaryListScreen::computeTotals()
{
    if (!readyFor(kChooseMonth))
        return;
    m_prompts.attempt(this, [this] {
        // A sort alone still counts as the whole month. Only a filter, as left by a search, drops
        // the comparison, so the change boxes go blank.
        const bool wholeMonth = m_rows.filter().isEmpty();
        showTotals(salaryListTotals(m_rows),
                   wholeMonth ? previousMonthTotals(m_session.database(), *m_month) : std::nullopt);
    });
    // The first totals of a shown month switch the Summed columns to "#," and rebuild both grids.
    if (!m_separators.totalled) {
        m_separators.totalled = true;
        showGrids();
    }
    // Puts the cursor back on the first row.
    m_rows.first();
}

void SalaryListScreen::showTotals(const QList<SalaryTotal> &totals,
                                  const std::optional<QList<SalaryTotal>> &previous)
{
    // Indexes the boxes by the totals' order. This assumes salaryListTotals returns no more than
    // the nine boxes, and that previous has at least as many entries as totals.
    for (int i = 0; i < totals.size(); ++i) {
        m_totals.at(i)->setText(shownAmount(totals.at(i).amount));
        m_changes.at(i)->setText(
            previous ? shownChange(totals.at(i).amount - previous->at(i).amount) : QString());
    }
}

void SalaryListScreen::clearTotals()
{
    // The totals and the changes are cleared together, so a change never stays beside an empty
    // total.
    for (QLineEdit *box : m_totals + m_changes)
        box->clear();
}

void SalaryListScreen::editRecord()
{
    if (!readyFor(kChooseMonth))
        return;
    // A row with a blank name counts as no record to edit.
    if (m_rows.position() < 0 ||
        m_rows.value(QStringLiteral("name")).toString().trimmed().isEmpty()) {
        m_prompts.warn(this, QStringLiteral("رکوردی برای ویرایش وجود ندارد"));
        return;
    }
    openEditableGrid();
}

void SalaryListScreen::fillNationalCodes()
{
    if (!readyFor(kChooseMonth))
        return;
    std::optional<NationalCodesSummary> summary;
    m_prompts.attempt(this, [&] {
        summary = applyNationalCodes(m_session.database(), *m_month, m_session.workingYear());
    });
    // Without a summary the apply failed and its message was already shown, so the rows are not
    // reloaded.
    if (!summary)
        return;
    load();
    const QStringList lines =
        QStringList{QStringLiteral("عملیات با موفقیت انجام شد")} + reviewLines(*summary);
    m_prompts.inform(this, data::displayDigits(lines.join(u'\n')));
}

void SalaryListScreen::exportShown()
{
    if (!readyFor(kChooseMonth))
        return;
    // The suggested file name is built from the shown month's year and month.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("خروجی اکسل"),
        QStringLiteral("salary-") + m_month->year + u'-' + m_month->month + QStringLiteral(".xlsx"),
        QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (m_prompts.attempt(this, [&] { exportShownTo(path); }))
        m_prompts.inform(this, QStringLiteral("فایل با موفقیت ذخیره شد"));
}

void SalaryListScreen::exportShownTo(const QString &path)
{
    QList<reports::XlsxColumn> columns;
    QList<int> indexes;
    for (const ListColumn &column : listColumns()) {
        columns << reports::XlsxColumn{.title = column.title,
                                       .amount = column.kind != Kind::Text &&
                                                 column.kind != Kind::Identifier};
        // Column positions are looked up once and reused for every row.
        indexes << int(m_rows.table().indexOf(column.column));
    }
    // The national-code column is matched by position inside the row loop.
    const int codeIndex = int(m_rows.table().indexOf(QStringLiteral("cod_meli")));
    QList<QVariantList> rows;
    rows.reserve(m_rows.count());
    // Rows are read by position, so the file follows the grid's current filter and order.
    for (int row = 0; row < m_rows.count(); ++row) {
        QVariantList values;
        values.reserve(indexes.size());
        for (const int index : indexes) {
            QVariant value = m_rows.value(row, index);
            // The code as the bank and the insurer read it, whatever the row holds.
            if (index == codeIndex && !value.isNull())
                value = people::nationalCodeDigits(value.toString());
            values << value;
        }
        rows << values;
    }
    reports::writeXlsxTable(path, kTitle, columns, rows);
}

void SalaryListScreen::reject()
{
    // Also true when page() is empty, because a missing page equals neither grid page. Esc from
    // any panel or from the search therefore returns to the reloaded grid.
    if (page() != Page::List && page() != Page::EditableList) {
        showGrid();
        return;
    }
    if (m_editableGrid->storeOrDropRefused())
        QDialog::reject();
}

// The close box leaves the screen: an edit its store refused goes only once the clerk says so.
void SalaryListScreen::closeEvent(QCloseEvent *event)
{
    // From a panel or the search the window closes without asking about the editable grid.
    if (page() == Page::List || page() == Page::EditableList) {
        if (!m_editableGrid->storeOrAskToDrop()) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}

} // namespace pension::payroll
