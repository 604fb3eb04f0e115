/*
 * A general record screen: the owner declares a plain or yearly table, grid columns, boxes, filter
 * terms and commands, then shows it. The first show opens a RecordSet and puts a RecordTableModel
 * over it in the grid, and the current row is mirrored into the boxes. enterMode switches between
 * three modes. Browse has an active grid and the command bar. Edit enables the boxes, and Search
 * shows the filter panel; both use the confirm bar. F2 stores an edit or takes a found row, and
 * Esc cancels or leaves. Database work runs through m_prompts->attempt, and a false result from it
 * stops the caller.
 */
#include "data/screens/record_screen.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/screens/flag_box.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/persian_keyboard.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "data/screens/window_geometry.h"
#include "data/solar_date.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

namespace pension::data {

namespace {

// Window colour in Browse and Search; editBackground replaces it while editing, set by enterMode.
const QColor browseBackground(0xF2, 0xF0, 0xE3);
const QColor editBackground(0xFF, 0xFF, 0xFF);

// A zero number is not blank; only a null value or one whose text is empty counts.
bool isBlank(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty();
}

// Only the boxes the user changed are written, so a store does not overwrite columns another
// workstation changed meanwhile. Digits count as the same in either style.
bool differs(const QVariant &stored, const QVariant &typed)
{
    // Blank on exactly one side is a change; blank on both sides is none.
    if (isBlank(stored) || isBlank(typed))
        return isBlank(stored) != isBlank(typed);
    // typed already holds ASCII digits from typedValue, so only the stored side is converted; a
    // stored 5 and a typed integer 5 both read "5" and are not written.
    return latinDigits(stored.toString()) != typed.toString();
}

// How many characters a box shows in full: a text column's width (a very wide one scrolls),
// otherwise what an amount, a whole number or a date takes.
int visibleCharacters(FieldKind kind, const Column &column)
{
    // For example, a text column 50 wide gets 36 characters, one 10 wide gets 10, and a Money box
    // 20.
    constexpr int widestBox = 36; // a longer text scrolls in its box
    if (kind == FieldKind::Money)
        return 20;
    if (kind == FieldKind::Text && column.type == ColumnType::Text)
        return std::min(column.width, widestBox);
    return 12;
}

// The width is measured in the box's own font from a run of one repeated sample character, so it
// follows font changes.
void fitBox(QLineEdit &box, int characters)
{
    // Two characters more leave room for the frame and the text margins.
    box.setMinimumWidth(
        box.fontMetrics().horizontalAdvance(QString(characters + 2, QChar(0x06F8))));
}

// What a typed text adds to its term: always a value, never filter syntax; empty adds nothing.
QString filterValue(FilterKind kind, const QString &text)
{
    // Each single quote is doubled, so O'Neil becomes 'O''Neil' inside the quoted value.
    const QChar quote = QLatin1Char('\'');
    QString doubled = text;
    doubled.replace(quote, QStringLiteral("''"));
    switch (kind) {
    case FilterKind::Contains:
        return quote + QStringLiteral("*") + doubled + QStringLiteral("*") + quote;
    case FilterKind::EqualsText:
        return quote + doubled + quote;
    case FilterKind::EqualsNumber:
        break;
    }
    // For EqualsNumber, digits of either style become ASCII and everything else is removed, so
    // "12-3" gives "123"; text with no digit gives an empty value, which drops the term.
    return latinDigits(text).remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

bool isEnter(const QKeyEvent &key)
{
    // Shift+Enter is not treated as Enter.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           !(key.modifiers() & Qt::ShiftModifier);
}

// Shows the refusal only when the right is missing and passes the answer on, so callers can test
// and return in one expression.
bool checkRight(bool granted, ScreenPrompts &prompts, QWidget *parent, const QString &refusal)
{
    if (!granted)
        prompts.fail(parent, refusal);
    return granted;
}

} // namespace

// texts must have at least as many entries as terms, matched by index. Empty terms are skipped and
// the others are joined with " and ". For example, texts "ali" and "" give only prefix0 + '*ali*'
// for a Contains first term.
QString buildFilterString(const QList<FilterTerm> &terms, const QStringList &texts)
{
    QString filter;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const QString value = filterValue(terms.at(i).kind, texts.at(i));
        if (texts.at(i).isEmpty() || value.isEmpty())
            continue;
        if (!filter.isEmpty())
            filter += QStringLiteral(" and ");
        filter += terms.at(i).prefix + value;
    }
    return filter;
}

// A maintenance user passes every right check; everyone else depends on the signed-in rights.
bool mayInsert(const app::SignedInUser &user)
{
    return user.maintenance || user.rights.canInsert();
}

bool mayDelete(const app::SignedInUser &user)
{
    return user.maintenance || user.rights.canDelete();
}

bool mayRead(const app::SignedInUser &user)
{
    return user.maintenance || user.rights.canRead();
}

bool checkDeleteRight(const app::SignedInUser &user, ScreenPrompts &prompts, QWidget *parent)
{
    return checkRight(mayDelete(user), prompts, parent, deleteRefused);
}

bool checkInsertRight(const app::SignedInUser &user, ScreenPrompts &prompts, QWidget *parent,
                      const QString &refusal)
{
    return checkRight(mayInsert(user), prompts, parent, refusal);
}

bool checkReadRight(const app::SignedInUser &user, ScreenPrompts &prompts, QWidget *parent)
{
    return checkRight(mayRead(user), prompts, parent, readRefused);
}

// m_fieldsLayout is created without a parent; startFieldColumn places it in the panel's horizontal
// layout.
RecordScreen::RecordScreen(app::Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(&ScreenPrompts::standard()),
      m_grid(new QTableView(this)), m_fieldsPanel(new QWidget(this)),
      m_fieldsLayout(new QFormLayout),
      m_filterPanel(new QGroupBox(QStringLiteral("فيلتر سازي "), this)),
      m_filterLayout(new QFormLayout(m_filterPanel)), m_counter(new QLabel(this)),
      m_commandBar(new QWidget(this)), m_commandLayout(new QHBoxLayout(m_commandBar)),
      m_confirmBar(new QWidget(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    styleRecordGrid(*m_grid);
    // The panel's horizontal layout must exist before startFieldColumn, which casts it and adds
    // the first column of boxes.
    new QHBoxLayout(m_fieldsPanel);
    startFieldColumn(m_fieldsLayout);
    // Commands added with addSortCommand become the grid's right-click menu.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The filter panel sits under the boxes, so the search state keeps the grid's full height.
    m_side = new QVBoxLayout;
    m_side->addWidget(m_fieldsPanel);
    m_side->addWidget(m_filterPanel);
    m_side->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(m_side);
    auto *footer = new QHBoxLayout;
    footer->addWidget(m_counter);
    footer->addStretch();
    footer->addWidget(m_commandBar);
    footer->addWidget(m_confirmBar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(footer);

    // Print stays disabled until setReport supplies a report.
    m_printAction = addKeyAction(Qt::Key_F12, &RecordScreen::print);
    m_printAction->setEnabled(false);
    addBarButton(m_commandLayout, QStringLiteral("F12 چاپ "), m_printAction);
    addBarButton(m_commandLayout, QStringLiteral("F9 جستجو"),
                 addKeyAction(Qt::Key_F9, &RecordScreen::search));
    addBarButton(m_commandLayout, QStringLiteral("F6 ويرايش"),
                 addKeyAction(Qt::Key_F6, &RecordScreen::editRow));
    addBarButton(m_commandLayout, QStringLiteral("F5  جديد "),
                 addKeyAction(Qt::Key_F5, &RecordScreen::newRow));
    addBarButton(m_commandLayout, QStringLiteral("F7 حذف "),
                 addKeyAction(Qt::Key_F7, &RecordScreen::deleteRow));
    // Esc is one action shared by the exit and cancel buttons; only one of their bars is shown at
    // a time, and escape decides what it does.
    QAction *escapeAction = addKeyAction(Qt::Key_Escape, &RecordScreen::escape);
    m_exitButton = addBarButton(m_commandLayout, QStringLiteral("Esc  خروج "), escapeAction);

    auto *confirmLayout = new QHBoxLayout(m_confirmBar);
    m_storeButton = addBarButton(confirmLayout, QStringLiteral(" F2 ثبت "),
                                 addKeyAction(Qt::Key_F2, &RecordScreen::store));
    m_cancelButton = addBarButton(confirmLayout, QStringLiteral(" Escانصراف"), escapeAction);
    // A found row is taken with a double click as with F2.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_mode == Mode::Search)
            store();
    });

    // Both bars and the filter panel start hidden; enterMode shows the bars for the mode once
    // records are open.
    m_filterPanel->hide();
    m_confirmBar->hide();
    rememberGeometry(*this, QSize(1200, 660));
    // The F1 help lines come from the buttons' attached actions, which is why addBarButton hangs
    // each action on its button.
    installKeyHelp(*this, [this] { return buttonKeyHelpLines(*this); });
}

// m_model is a child of this dialog, so otherwise it would outlive m_records, which is destroyed
// before the QDialog base deletes children.
RecordScreen::~RecordScreen()
{
    // The grid may still ask its model for rows while the window is hidden on its way out; the
    // record set it reads goes first.
    delete m_model;
}

QAction *RecordScreen::addKeyAction(const QKeySequence &key, void (RecordScreen::*command)())
{
    // The action is added to the dialog, so its key works anywhere in the window and not only on a
    // button.
    auto *action = new QAction(this);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, command);
    addAction(action);
    return action;
}

QPushButton *RecordScreen::addBarButton(QHBoxLayout *bar, const QString &caption, QAction *action,
                                        int at)
{
    // The button's parent is the bar's widget, so buttons for either bar live inside that bar.
    auto *button = new QPushButton(caption, bar->parentWidget());
    // Enter belongs to the boxes' chain, never to a default button.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    // The button follows the action's enabled state, both now and on every later change below.
    button->setEnabled(action->isEnabled());
    button->addAction(action); // its key, for the F1 help
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    // insertWidget with a negative index appends at the end of the bar.
    bar->insertWidget(at, button);
    return button;
}

void RecordScreen::setPlainTable(const QString &name)
{
    m_table = name;
    m_yearly = false;
}

void RecordScreen::setYearlyTable(const QString &base)
{
    m_table = base;
    m_yearly = true;
}

void RecordScreen::setGridColumns(QList<GridColumn> columns)
{
    m_gridColumns = std::move(columns);
}

// The table must be declared and the column present in the schema, and a Date field needs a
// dateCheck. Choice becomes a combo box and Flag a FlagBox carrying its own caption, so it gets a
// row with no label. Every other kind is a line edit. width stays 0 except for text columns, and 0
// means no length limit.
QWidget *RecordScreen::addField(const Field &field)
{
    Q_ASSERT(field.kind != FieldKind::Date || field.dateCheck);
    const Column *column = tableDef().column(field.column);
    Q_ASSERT(column);
    int width = 0;
    QWidget *box;
    switch (field.kind) {
    case FieldKind::Choice: {
        auto *combo = new QComboBox(m_fieldsPanel);
        combo->addItems(field.choices);
        box = combo;
        break;
    }
    case FieldKind::Flag:
        box = new FlagBox(field.caption, m_fieldsPanel);
        break;
    default: {
        auto *edit = new QLineEdit(m_fieldsPanel);
        // Typing stops at the column's width; the refusal on store is the last resort.
        if (column->type == ColumnType::Text) {
            width = column->width;
            edit->setMaxLength(width);
        }
        fitBox(*edit, visibleCharacters(field.kind, *column));
        if (field.kind == FieldKind::Date) {
            // Year first, read left to right like the date it holds, blanks included.
            edit->setInputMask(QStringLiteral("9999/99/99;_"));
            edit->setLayoutDirection(Qt::LeftToRight);
            edit->setAlignment(Qt::AlignRight);
        }
        box = edit;
        break;
    }
    }
    box->setObjectName(field.column);
    // Boxes stay disabled outside Edit, and the event filter supplies Enter moves, keyboard
    // switching and date cursor placement.
    box->setEnabled(false);
    box->installEventFilter(this);
    if (field.kind == FieldKind::Flag)
        m_fieldsLayout->addRow(box);
    else
        m_fieldsLayout->addRow(field.caption, box);
    // The last member marks boxes whose digits are shown in display style: every kind other than
    // Text, plus Text on a numeric or date column.
    m_fields.append({field, box, width,
                     field.kind != FieldKind::Text || column->isNumeric() || column->isDate});
    // By default Enter walks the boxes in declaration order; setEnterChain replaces this.
    m_enterChain.append(box);
    return box;
}

// Without an argument a new form layout becomes the current column, so later addField calls fill
// it beside the earlier ones. The panel's layout must be the horizontal one made for it.
void RecordScreen::startFieldColumn(QFormLayout *column)
{
    if (!column)
        column = m_fieldsLayout = new QFormLayout;
    // Each box keeps the width of what its column holds.
    column->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    static_cast<QHBoxLayout *>(m_fieldsPanel->layout())->addLayout(column);
}

void RecordScreen::startFieldPage(const QString &caption)
{
    // The first page must come before any box; the panel built in the constructor becomes that
    // page.
    if (!m_fieldPages) {
        Q_ASSERT(m_fields.isEmpty());
        m_fieldPages = new QTabWidget(this);
        m_fieldPages->setFocusPolicy(Qt::NoFocus); // Enter walks the boxes, whatever page
        m_side->replaceWidget(m_fieldsPanel, m_fieldPages);
        m_fieldPages->addTab(m_fieldsPanel, caption);
        return;
    }
    // Later pages each get a fresh panel with its own horizontal layout and first column.
    m_fieldsPanel = new QWidget(m_fieldPages);
    new QHBoxLayout(m_fieldsPanel);
    startFieldColumn();
    m_fieldPages->addTab(m_fieldsPanel, caption);
}

QWidget *RecordScreen::fieldsArea() const
{
    return m_fieldPages ? static_cast<QWidget *>(m_fieldPages) : m_fieldsPanel;
}

// A box on a page not shown cannot take the focus: its page is shown first.
void RecordScreen::focusBox(QWidget *box)
{
    if (m_fieldPages) {
        for (int page = 0; page < m_fieldPages->count(); ++page) {
            // Every page holding the box is made current; nested pages cannot occur, so at most
            // one matches.
            if (m_fieldPages->widget(page)->isAncestorOf(box))
                m_fieldPages->setCurrentIndex(page);
        }
    }
    box->setFocus();
}

void RecordScreen::addSidePanel(QWidget *panel)
{
    // Extra panels go just below the filter panel and above the stretch.
    m_side->insertWidget(m_side->indexOf(m_filterPanel) + 1, panel);
}

void RecordScreen::setEnterChain(const QStringList &columns)
{
    // Boxes left out of the chain get no Enter move and no typed check.
    m_enterChain.clear();
    for (const QString &column : columns) {
        QWidget *chained = box(column);
        Q_ASSERT(chained);
        m_enterChain.append(chained);
    }
}

QLineEdit *RecordScreen::addFilterTerm(const FilterTerm &term)
{
    auto *filterBox = new QLineEdit(m_filterPanel);
    // Only the digit characters listed in the expression can be typed; filterValue turns them into
    // ASCII later.
    if (term.kind == FilterKind::EqualsNumber)
        filterBox->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669]*")), filterBox));
    m_filterLayout->addRow(term.caption, filterBox);
    m_filterTerms.append(term);
    m_filterBoxes.append(filterBox);
    // In Search every keystroke refilters; in other modes changes to this text are ignored.
    connect(filterBox, &QLineEdit::textChanged, this, [this] {
        if (m_mode == Mode::Search)
            applyFilter();
    });
    return filterBox;
}

void RecordScreen::setDefaultSort(const QString &sort)
{
    m_defaultSort = sort;
}

void RecordScreen::addSortCommand(const QString &caption, const QString &sort)
{
    auto *action = new QAction(caption, m_grid);
    // Does nothing before the records are open, and a failing sort is left to attempt.
    connect(action, &QAction::triggered, this, [this, sort] {
        if (recordsOpen())
            attempt([&] { m_records->setSort(sort); });
    });
    m_grid->addAction(action);
}

void RecordScreen::enableTitleClickSort()
{
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // Title clicks share one direction flag; see sortByTitle.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &RecordScreen::sortByTitle);
}

void RecordScreen::enableGridEnterMoves()
{
    m_gridEnterMoves = true;
    // The grid is filtered only once this is called, and eventFilter checks m_gridEnterMoves as
    // well.
    m_grid->installEventFilter(this);
}

void RecordScreen::addCommand(const QString &caption, const QKeySequence &key,
                              std::function<void()> action)
{
    auto *command = new QAction(this);
    command->setShortcut(key);
    addAction(command);
    connect(command, &QAction::triggered, this, [this, action = std::move(action)] {
        // Custom commands run only in Browse with the records open, like the built-in ones.
        if (ready(true))
            attempt(action);
    });
    // Custom buttons go just before the exit button, so Esc stays last on the bar.
    addBarButton(m_commandLayout, caption, command, m_commandLayout->indexOf(m_exitButton));
}

void RecordScreen::setReport(std::function<void()> report)
{
    m_report = std::move(report);
    // An empty function disables print again.
    m_printAction->setEnabled(bool(m_report));
}

void RecordScreen::setSearchCaptions(const QString &select, const QString &leave)
{
    m_selectCaption = select;
    m_leaveCaption = leave;
}

void RecordScreen::setRowBackground(RecordTableModel::RowBackground background)
{
    m_rowBackground = std::move(background);
}

QWidget *RecordScreen::box(const QString &column) const
{
    // The first box whose column matches ignoring case wins; null when none does.
    for (const Bound &bound : m_fields) {
        if (bound.field.column.compare(column, Qt::CaseInsensitive) == 0)
            return bound.box;
    }
    return nullptr;
}

const TableDef &RecordScreen::tableDef() const
{
    Q_ASSERT(!m_table.isEmpty()); // the table is declared before the fields
    // The field's column is looked up in this schema definition, so the table kind must already be
    // set.
    return m_yearly ? Schema::instance().yearlyTable(m_table)
                    : Schema::instance().plainTable(m_table);
}

const RecordScreen::Bound *RecordScreen::boundOf(const QObject *box) const
{
    for (const Bound &bound : m_fields) {
        if (bound.box == box)
            return &bound;
    }
    return nullptr;
}

QString RecordScreen::counterText() const
{
    return m_counter->text();
}

QString RecordScreen::countText(int count) const
{
    // The count goes through formatMoney for its digit grouping.
    return QStringLiteral("تعداد ركورد ها :") + formatMoney(count);
}

void RecordScreen::switchKeyboard() const
{
    switchToPersianKeyboard(m_session.organisation().keyboardFlag);
}

bool RecordScreen::attempt(const std::function<void()> &work)
{
    return m_prompts->attempt(this, work);
}

bool RecordScreen::ready(bool commandBar) const
{
    // ready(true) means Browse with records open; ready(false) means the confirm bar is shown, in
    // Edit or Search.
    return recordsOpen() && commandBarShown() == commandBar;
}

void RecordScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore.
    if (event->spontaneous())
        return; // back from minimised: the data set is still open
    // The reject is queued so it runs after showEvent returns and not while the window is being
    // shown.
    if (!attempt([this] { openRecords(); }))
        QMetaObject::invokeMethod(this, &RecordScreen::reject, Qt::QueuedConnection);
}

void RecordScreen::openRecords()
{
    // The read right is checked only on screens that hold people.
    if (m_holdsPeople && !mayRead(m_session.user()))
        throw Error(readRefused);
    const QString name = m_yearly ? m_session.yearlyTable(m_table) : m_table;
    auto records = std::make_unique<RecordSet>(m_session.database(), name);
    // Sort and narrowing are set before open, so the first read already uses them.
    if (!m_defaultSort.isEmpty())
        records->setSort(m_defaultSort);
    if (!m_narrowing.isEmpty())
        records->setNarrowing(m_narrowing);
    records->open();

    auto *model = new RecordTableModel(*records, m_gridColumns, this);
    model->setRowBackground(m_rowBackground);
    connect(model, &RecordTableModel::refused, this,
            [this](const QString &message) { m_prompts->fail(this, message); });
    // The new model is in the grid before the assignment below destroys any earlier RecordSet.
    replaceGridModel(*m_grid, model);
    m_model = model;
    m_records = std::move(records);
    // Must follow replaceGridModel, since it connects to the selection model of the new model.
    connectRecords();

    // A fresh set starts unfiltered in Browse, with the grid on the set's position.
    m_filterString.clear();
    enterMode(Mode::Browse);
    updateCounter();
    followPosition(m_records->position());
}

void RecordScreen::connectRecords()
{
    // Grid and set follow each other: a grid row change moves the set, and a set move sets the
    // grid row in followPosition.
    connect(m_records.get(), &RecordSet::rowsReset, this, &RecordScreen::updateCounter);
    connect(m_records.get(), &RecordSet::positionChanged, this, &RecordScreen::followPosition);
    connect(m_records.get(), &RecordSet::rowChanged, this, [this](int row) {
        // While editing, a change to the current row never overwrites the typed boxes.
        if (m_mode != Mode::Edit && row == m_records->position())
            loadBoxes();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_records->setPosition(current.row());
            });
}

void RecordScreen::reject()
{
    if (recordsOpen()) {
        // An unposted insert or edit is cancelled before close, so closing the screen never stores
        // anything.
        if (m_records->state() != RecordSet::State::Browse)
            m_records->cancel();
        m_records->close();
    }
    QDialog::reject();
}

void RecordScreen::closeEvent(QCloseEvent *event)
{
    // Asks only when an edit is open on a visible window; a refusal keeps the window open.
    if (m_mode == Mode::Edit && isVisible() && !m_prompts->confirm(this, dropEditQuestion)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void RecordScreen::print()
{
    // The report runs only in Browse, with a report set and the read right; a failing report skips
    // the reopen.
    if (!ready(true) || !m_report || !checkReadRight(m_session.user(), *m_prompts, this) ||
        !attempt(m_report))
        return;
    attempt([this] {
        // After a report the set is closed and opened again, which reads its rows afresh.
        m_records->close();
        m_records->open();
    });
}

void RecordScreen::search()
{
    if (!ready(true))
        return;
    m_pending = Pending::Search;
    // The current id is kept so that leaving the search returns to it.
    m_returnTo = m_records->id();
    enterMode(Mode::Search);
    applyFilter();
}

void RecordScreen::appendRow()
{
    m_records->append();
}

void RecordScreen::editCurrentRow()
{
    m_records->edit();
}

void RecordScreen::storeRow()
{
    m_records->post();
}

void RecordScreen::removeRow()
{
    m_records->remove();
}

void RecordScreen::editRow()
{
    startEditing(Pending::Edit, editRefused, &RecordScreen::editCurrentRow);
}

void RecordScreen::newRow()
{
    startEditing(Pending::New, insertRefused, &RecordScreen::appendRow);
}

// Adding a row and editing one both need the right to add rows.
void RecordScreen::startEditing(Pending pending, const QString &refusal,
                                void (RecordScreen::*start)())
{
    if (!ready(true))
        return;
    if (!mayInsert(m_session.user())) {
        m_prompts->fail(this, refusal);
        return;
    }
    // The id is read before the set moves, but kept only once the start succeeds, so a refused
    // start leaves the previous return point.
    const QVariant current = m_records->id();
    if (!attempt([this, start] { (this->*start)(); }))
        return;
    m_returnTo = current;
    m_pending = pending;
    enterMode(Mode::Edit);
}

void RecordScreen::deleteRow()
{
    if (!ready(true))
        return;
    // Deleting needs the right, a current row and the user's confirmation, checked in that order.
    if (!checkDeleteRight(m_session.user(), *m_prompts, this) || m_records->position() < 0 ||
        !m_prompts->confirm(this, QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
        return;
    attempt([this] { removeRow(); });
}

void RecordScreen::store()
{
    if (!ready(false))
        return;
    if (m_mode == Mode::Search)
        select();
    else
        storeEdit();
}

void RecordScreen::escape()
{
    // Esc leaves the screen in Browse or before the records open; otherwise it cancels the edit or
    // search.
    if (!recordsOpen() || commandBarShown())
        reject();
    else
        cancel();
}

void RecordScreen::enterMode(Mode mode)
{
    m_mode = mode;
    const bool editing = mode == Mode::Edit;
    // The grid is disabled during Edit, so the current row cannot change under the boxes.
    for (const Bound &bound : m_fields)
        bound.box->setEnabled(editing);
    QPalette background = palette();
    background.setColor(QPalette::Window, editing ? editBackground : browseBackground);
    setPalette(background);
    m_grid->setEnabled(!editing);
    // What leaves is hidden before what comes is shown: a window never grows for both at once.
    (mode == Mode::Browse ? m_confirmBar : m_commandBar)->hide();
    (mode == Mode::Browse ? m_commandBar : m_confirmBar)->show();
    m_storeButton->setText(mode == Mode::Search ? m_selectCaption : QStringLiteral(" F2 ثبت "));
    m_cancelButton->setText(mode == Mode::Search ? m_leaveCaption : QStringLiteral(" Escانصراف"));
    // The filter panel is hidden before modeEntered and shown only after it, so the hook runs
    // without it on screen.
    if (mode != Mode::Search)
        m_filterPanel->hide();
    loadBoxes();
    updateCounter();
    modeEntered(mode);
    if (mode == Mode::Search)
        m_filterPanel->show();

    switch (mode) {
    case Mode::Browse:
        m_grid->setFocus();
        break;
    case Mode::Edit:
        if (!m_enterChain.isEmpty())
            focusBox(m_enterChain.first());
        break;
    case Mode::Search:
        if (!m_filterBoxes.isEmpty()) {
            m_filterBoxes.first()->setFocus();
            m_filterBoxes.first()->selectAll(); // typing replaces the last search
        }
        break;
    }
}

void RecordScreen::cancel()
{
    // The state is read before cancel, which returns it to Browse.
    const bool dropsNewRow = m_records->state() == RecordSet::State::Insert;
    if (m_records->state() != RecordSet::State::Browse)
        m_records->cancel();
    // The filter is cleared first, so the row to return to can be found even when the search hid
    // it.
    clearFilter();
    // Leaving a search or a new row returns to the row it started from, whatever it found.
    if ((m_mode == Mode::Search || dropsNewRow) && m_returnTo.isValid())
        m_records->locateId(m_returnTo.toLongLong());
    enterMode(Mode::Browse);
}

void RecordScreen::select()
{
    // The id is taken before the filter is cleared, since clearing may move the position.
    const QVariant id = m_records->id();
    clearFilter();
    if (id.isValid())
        m_records->locateId(id.toLongLong());
    enterMode(Mode::Browse);
}

void RecordScreen::storeEdit()
{
    // Conversion errors are kept apart from the post. When a later box throws, earlier boxes have
    // already been written into the row.
    if (!attempt([this] { writeBoxes(); }))
        return; // the boxes keep what was typed
    if (!attempt([this] {
            validateBeforeStore();
            storeRow();
        })) {
        // After a failed post, a set back in Browse means the row is gone and is refreshed;
        // otherwise the boxes are loaded again from the row buffer.
        if (m_records->state() == RecordSet::State::Browse)
            attempt([this] { m_records->refresh(); }); // the row was deleted elsewhere
        else
            loadBoxes();
        return; // either way the boxes keep what was typed
    }
    waitDialog().start();
    // After a store the rows are read again and the columns refitted for the new values.
    attempt([this] { m_records->refresh(); });
    fitGridColumns(*m_grid);
    enterMode(Mode::Browse);
}

void RecordScreen::applyFilter()
{
    QStringList texts;
    // The texts are collected in the order of m_filterTerms, which buildFilterString needs to pair
    // them by index.
    for (const QLineEdit *filterBox : std::as_const(m_filterBoxes))
        texts << filterBox->text();
    m_filterString = buildFilterString(m_filterTerms, texts);
    attempt([this] { m_records->setFilter(m_filterString); });
}

void RecordScreen::clearFilter()
{
    m_filterString.clear();
    attempt([this] { m_records->setFilter(m_filterString); });
}

void RecordScreen::sortByTitle(int section)
{
    if (!recordsOpen())
        return;
    const QString &column = m_model->gridColumn(section).column;
    // One flag serves every column: clicking A sorts A ascending, then clicking B gives "B DESC",
    // and a third click reverses again.
    const QString sort = m_descendingNext ? column + QStringLiteral(" DESC") : column;
    m_descendingNext = !m_descendingNext;
    attempt([&] { m_records->setSort(sort); });
}

void RecordScreen::followPosition(int row)
{
    // The current column is kept; before any cell is current it is -1, so column 0 is used. A
    // negative row leaves the grid as it is.
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, std::max(m_grid->currentIndex().column(), 0)));
    if (m_mode != Mode::Edit)
        loadBoxes();
    updateCounter();
}

void RecordScreen::updateCounter()
{
    // Before any set is open the counter shows zero.
    m_counter->setText(displayDigits(countText(m_records ? m_records->count() : 0)));
}

void RecordScreen::loadBoxes()
{
    // Without a current row every box is cleared with a null value.
    const bool hasRow = recordsOpen() && m_records->position() >= 0;
    for (const Bound &bound : std::as_const(m_fields))
        showValue(bound, hasRow ? m_records->value(bound.field.column) : QVariant());
}

void RecordScreen::showValue(const Bound &bound, const QVariant &value)
{
    switch (bound.field.kind) {
    case FieldKind::Choice: {
        auto *combo = static_cast<QComboBox *>(bound.box);
        // The stored text picks the combo entry through choiceIndex.
        combo->setCurrentIndex(int(choiceIndex(bound.field.choices, value.toString())));
        break;
    }
    case FieldKind::Flag:
        static_cast<FlagBox *>(bound.box)->setValue(value);
        break;
    case FieldKind::Money:
        static_cast<QLineEdit *>(bound.box)->setText(
            isBlank(value) ? QString() : displayDigits(formatMoney(amountOrZero(value))));
        break;
    default: {
        auto *edit = static_cast<QLineEdit *>(bound.box);
        QString text = value.toString();
        // "1396/2/5" laid into the mask would shift its digits.
        if (bound.field.kind == FieldKind::Date)
            if (const std::optional<SolarDate> date = parseSolarDate(text))
                text = formatSolarDate(*date);
        if (bound.digitsShown)
            text = displayDigits(text);
        // A row stored before the limit keeps its whole text on screen; the store refuses it.
        if (bound.width > 0)
            edit->setMaxLength(std::max(bound.width, int(text.size())));
        // setText clears the box's modified flag, which writeBoxes uses to skip dates not typed.
        edit->setText(text);
        break;
    }
    }
}

QVariant RecordScreen::typedValue(const Bound &bound) const
{
    switch (bound.field.kind) {
    case FieldKind::Choice:
        return static_cast<const QComboBox *>(bound.box)->currentText();
    case FieldKind::Flag:
        return static_cast<const FlagBox *>(bound.box)->value();
    default:
        break;
    }
    // Whatever the keyboard sent, digits are stored in ASCII.
    QString text = latinDigits(static_cast<const QLineEdit *>(bound.box)->text());
    // A date with no digit at all counts as empty.
    if (bound.field.kind == FieldKind::Date && !text.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        text.clear(); // the mask's slashes alone
    if (bound.field.kind == FieldKind::Text || bound.field.kind == FieldKind::Date) {
        // Example: width 10 and 11 characters typed throws with the field's caption and the limit.
        if (bound.width > 0 && text.size() > bound.width)
            throw Error(QStringLiteral("مقدار «") + bound.field.caption +
                        QStringLiteral("» بیش از ") + displayDigits(QString::number(bound.width)) +
                        QStringLiteral(" نویسه است و ذخیره نشد"));
        return text;
    }
    // An empty number or amount is stored as null, not zero.
    if (text.trimmed().isEmpty())
        return {};
    if (bound.field.kind == FieldKind::Money)
        return requireMoney(text);
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    const Column *column = m_records->table().column(bound.field.column);
    // Only Int columns are held to the 32-bit range: "3000000000" is refused there but accepted
    // for other numeric columns.
    const bool fits = column->type != ColumnType::Int ||
                      (number >= std::numeric_limits<qint32>::min() &&
                       number <= std::numeric_limits<qint32>::max());
    if (!ok || !fits)
        throw Error(QStringLiteral("مقدار «") + bound.field.caption +
                    QStringLiteral("» بايد عدد صحيح باشد"));
    return number;
}

void RecordScreen::writeBoxes()
{
    for (const Bound &bound : std::as_const(m_fields)) {
        // A date is written only as typed: an old one the mask cannot lay out stays as stored.
        if (bound.field.kind == FieldKind::Date &&
            !static_cast<const QLineEdit *>(bound.box)->isModified())
            continue;
        const QVariant typed = typedValue(bound);
        // Unchanged values are not written, so columns another workstation changed since loading
        // are not overwritten.
        if (!differs(m_records->value(bound.field.column), typed))
            continue;
        // A date is checked only when it changed; a date already stored is not checked again.
        if (bound.field.kind == FieldKind::Date)
            requireDate(bound, typed.toString());
        m_records->setValue(bound.field.column, typed);
    }
}

void RecordScreen::requireDate(const Bound &bound, const QString &typed) const
{
    // Accepted are an empty value, a valid solar date, and the all-zero date when the field's
    // check exempts it.
    if (typed.isEmpty() || parseSolarDate(typed) ||
        (typed == u"0000/00/00" && bound.field.dateCheck->exemptsPlaceholder()))
        return;
    throw Error(QStringLiteral("«") + typed + QStringLiteral("» تاریخ معتبری برای «") +
                bound.field.caption.trimmed().remove(u':').trimmed() +
                QStringLiteral("» نیست؛ بطور مثال 1396/02/15"));
}

bool RecordScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Grid Enter moves between cells only after enableGridEnterMoves; Shift reverses the
    // direction.
    if (watched == m_grid && m_gridEnterMoves && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            moveToNextCell(*m_grid, key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    if (const Bound *bound = boundOf(watched)) {
        // Enter is consumed, so neither the box nor the dialog sees it.
        if (event->type() == QEvent::KeyPress && isEnter(*static_cast<QKeyEvent *>(event))) {
            enterPressed(bound->box);
            return true;
        }
        // The organisation's keyboard flag decides whether the layout actually changes.
        if (event->type() == QEvent::FocusIn && bound->field.persian)
            switchKeyboard();
        if (event->type() == QEvent::FocusIn && bound->field.kind == FieldKind::Date)
            placeDateCursor(static_cast<QLineEdit &>(*bound->box),
                            static_cast<QFocusEvent *>(event)->reason());
    }
    return QDialog::eventFilter(watched, event);
}

// A masked box focused from code keeps its cursor after the mask, where typed digits are dropped.
// Typing starts at the year, whatever brought the focus; only a click into a date already
// there keeps the place clicked. Placed once the focus change and its click are done.
void RecordScreen::placeDateCursor(QLineEdit &box, Qt::FocusReason reason)
{
    // Digits of either style count as content already there.
    const bool holdsDigits = box.text().contains(QRegularExpression(QStringLiteral("[0-9۰-۹]")));
    if (reason == Qt::MouseFocusReason && holdsDigits)
        return;
    // The zero-delay timer runs after the focus change and any click have been handled, so they
    // cannot move the cursor back.
    QTimer::singleShot(0, &box, [&box] { box.setCursorPosition(0); });
}

void RecordScreen::enterPressed(QWidget *box)
{
    const qsizetype at = m_enterChain.indexOf(box);
    if (at < 0)
        return;
    // Enter on the last box of the chain stores, like F2. For a chain A, B, C, Enter in C stores,
    // then checks C.
    if (at + 1 < m_enterChain.size())
        focusBox(m_enterChain.at(at + 1));
    else
        store();
    // The box is checked after the focus has moved on; it warns and never blocks the store.
    checkTyped(*boundOf(box));
}

void RecordScreen::checkTyped(const Bound &bound)
{
    // Only line edits are checked; combo and flag boxes always pass.
    const auto *box = qobject_cast<const QLineEdit *>(bound.box);
    if (!box)
        return;
    const QString typed = latinDigits(box->text());
    std::optional<QString> warning;
    // A date uses its dateCheck, and any other field its optional typedCheck.
    if (bound.field.kind == FieldKind::Date)
        warning = bound.field.dateCheck->warning(typed);
    else if (bound.field.typedCheck)
        warning = bound.field.typedCheck(typed);
    if (!warning)
        return;
    m_prompts->warn(this, *warning);
    // After a warning the focus returns to the box that drew it.
    focusBox(bound.box);
}

app::WaitDialog &RecordScreen::waitDialog()
{
    // Created once, on first use, as a child of the screen.
    if (!m_waitDialog)
        m_waitDialog = new app::WaitDialog(this);
    return *m_waitDialog;
}

} // namespace pension::data
