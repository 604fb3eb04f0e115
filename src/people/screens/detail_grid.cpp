/*
 * Shows, in an editable grid with a panel of buttons beside it, the rows of a yearly table that
 * carry a stored record's ledger number. follow() opens a RecordSet narrowed to that number, and
 * two connections keep the grid's current row and the set's position in step. moveTo() stores a
 * pending row before the cursor may leave it, and storeRow() hands the row to the subclass's
 * saveRow() and then re-reads the set. The commands run through attempt(), so an Error they throw
 * is shown as a prompt and the row stays pending. setEditable() switches cell editing, the
 * selection behaviour and the command buttons together.
 */
#include "people/screens/detail_grid.h"

#include "data/error.h"
#include "data/persian_text.h"
#include "data/screens/record_screen.h"
#include "data/screens/screen_prompts.h"
#include "people/national_code.h"
#include "people/register_rules.h"
#include "people/register_tables.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace pension::people {

namespace {

// The relation column: together with the name column it decides whether a pending row is blank,
// and "جدید" puts the cursor in it.
const QString kRelation = QStringLiteral("noe");

// The drop-down of a choice column. Typed text is matched whole, never by its first letters, and
// a text that is none of the choices is refused: the cell keeps what it held.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    // m_refuse receives the message for a typed text that is not in the list; the grid passes its
    // prompts' fail for it.
    ChoiceDelegate(QString caption, QStringList choices, std::function<void(const QString &)> refuse,
                   QObject *parent)
        : QStyledItemDelegate(parent), m_caption(std::move(caption)),
          m_choices(std::move(choices)), m_refuse(std::move(refuse))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        // The combo is editable so that the clerk can type, and NoInsert keeps typed text out of
        // the list, so its items stay exactly m_choices.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(m_choices);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // The combo opens on whichever item choiceIndex matches to the cell's current value.
        combo->setCurrentIndex(
            int(data::choiceIndex(m_choices, index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        const QString typed = static_cast<QComboBox *>(editor)->currentText().trimmed();
        const qsizetype choice = data::choiceIndex(m_choices, typed);
        // An empty entry is accepted and clears the cell. A text that matches no item shows the
        // refusal and returns without calling setData, so the cell keeps its old value.
        if (!typed.isEmpty() && choice < 0) {
            m_refuse(QStringLiteral("«") + typed + QStringLiteral("» در فهرست «") + m_caption +
                     QStringLiteral("» نیست"));
            return;
        }
        // The list's own spelling is written rather than the typed text. When the new value is the
        // same text as the old one, setData is skipped, so an untouched cell writes nothing into
        // the row.
        const QString chosen = choice < 0 ? QString() : m_choices.at(choice);
        if (!data::sameText(chosen, index.data(Qt::EditRole).toString()))
            model->setData(index, chosen);
    }

private:
    QString m_caption;
    QStringList m_choices;
    std::function<void(const QString &)> m_refuse;
};

// A text cell whose typed value is checked once the row takes it.
class CheckedDelegate : public QStyledItemDelegate {
public:
    CheckedDelegate(std::function<std::optional<QString>(const QString &)> check,
                    std::function<void(const QString &)> warn, QObject *parent)
        : QStyledItemDelegate(parent), m_check(std::move(check)), m_warn(std::move(warn))
    {
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // The value is compared before and after the base class writes it, so the warning appears
        // only when the value really changed. It appears after the write, so a warning never keeps
        // a value out.
        const QVariant before = index.data(Qt::EditRole);
        QStyledItemDelegate::setModelData(editor, model, index);
        const QVariant after = index.data(Qt::EditRole);
        if (after == before)
            return;
        // The check receives the text with its digits converted by latinDigits, as
        // DetailColumn::typedCheck expects.
        if (const std::optional<QString> warning = m_check(data::latinDigits(after.toString())))
            m_warn(*warning);
    }

private:
    std::function<std::optional<QString>(const QString &)> m_check;
    std::function<void(const QString &)> m_warn;
};

} // namespace

DetailColumn nationalCodeColumn()
{
    // The national code column has nationalCodeWarning as its typed check, so the constructor
    // gives it a CheckedDelegate.
    return {.grid = {QStringLiteral("cod_meli"), QStringLiteral("کد ملی")},
            .typedCheck = nationalCodeWarning};
}

DetailGrid::DetailGrid(app::Session &session, const QString &base, const QString &nameColumn,
                       QList<DetailColumn> columns, QWidget *parent)
    : QWidget(parent), m_session(session), m_prompts(&data::ScreenPrompts::standard()),
      m_base(base), m_nameColumn(nameColumn), m_columns(std::move(columns)),
      m_grid(new QTableView(this)), m_buttons(new QGridLayout)
{
    setLayoutDirection(Qt::RightToLeft);
    data::styleRecordGrid(*m_grid);
    m_grid->installEventFilter(this);
    // A column with choices gets the drop-down; otherwise a column with a typed check gets the
    // checking editor. A column that has both gets only the drop-down. Each delegate is parented
    // to this widget.
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        if (!m_columns.at(c).choices.isEmpty())
            m_grid->setItemDelegateForColumn(
                int(c), new ChoiceDelegate(
                            m_columns.at(c).grid.caption, m_columns.at(c).choices,
                            [this](const QString &message) { m_prompts->fail(this, message); },
                            this));
        else if (m_columns.at(c).typedCheck)
            m_grid->setItemDelegateForColumn(
                int(c),
                new CheckedDelegate(
                    m_columns.at(c).typedCheck,
                    [this](const QString &warning) { m_prompts->warn(this, warning); }, this));
    }
    // A record not stored yet has no rows shown: "جدید" stores it first.
    addCommandButton(QStringLiteral("جدید"), [this] { newRow(); });
    // The other three commands go through addEditButton, so they do nothing while no rows are
    // open.
    addEditButton(QStringLiteral("ویرایش"), [this] { editRow(); });
    addEditButton(QStringLiteral("ثبت"), [this] { storeRow(); });
    addEditButton(QStringLiteral("حذف"), [this] { deleteRow(); });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addLayout(m_buttons);
    buttons->addStretch(); // the buttons keep to the top, beside the rows
    layout->addLayout(buttons);
    // Four rows: for example, a 25 px header, 4 × 30 px rows, a 17 px scroll bar and a 1 px frame
    // give a minimum height of 25 + 120 + 17 + 2 = 164 px.
    showRowsAtLeast(4);
    // The grid starts read-only, with whole-row selection and the command buttons disabled, until
    // the register enters its edit state.
    setEditable(false);
}

// A family or a case is read at a glance only when several of its rows show together.
void DetailGrid::showRowsAtLeast(int rows)
{
    // The height adds the header, `rows` rows of the default height, the horizontal scroll bar and
    // the frame on both sides.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             rows * m_grid->verticalHeader()->defaultSectionSize() +
                             m_grid->horizontalScrollBar()->sizeHint().height() +
                             2 * m_grid->frameWidth());
}

DetailGrid::~DetailGrid()
{
    // The model is deleted in the body because m_rows, a member, is destroyed before QObject's
    // destructor would delete this child model.
    delete m_model; // reads the rows, which go first
}

QPushButton *DetailGrid::addButton(const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    // The buttons take no focus, so a click leaves the grid's open cell where it was; they are not
    // auto-default, so Enter does not press them.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    const int index = m_buttons->count();
    // The buttons fill two columns, row by row: index 0 goes to (0,0), index 1 to (0,1), and index
    // 4 to (2,0).
    m_buttons->addWidget(button, index / 2, index % 2);
    return button;
}

QPushButton *DetailGrid::addCommandButton(const QString &caption, std::function<void()> action)
{
    QPushButton *button = addButton(caption);
    // m_editable is checked again at click time, and the action runs inside attempt, so an Error
    // it throws becomes a prompt.
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        if (m_editable)
            attempt(action);
    });
    // Every command button joins m_editButtons so that setEditable switches it; until then it
    // follows the state at the moment it was added.
    m_editButtons << button;
    button->setEnabled(m_editable);
    return button;
}

QPushButton *DetailGrid::addEditButton(const QString &caption, std::function<void()> action)
{
    return addCommandButton(caption, [this, action = std::move(action)] {
        if (isOpen())
            action();
    });
}

QPushButton *DetailGrid::button(const QString &caption) const
{
    // The first child button with exactly this caption is returned, from anywhere among this
    // widget's descendants; nullptr when there is none.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

bool DetailGrid::attempt(const std::function<void()> &work)
{
    return m_prompts->attempt(this, work);
}

bool DetailGrid::isOpen() const
{
    // m_rows stays null until follow() first finds a ledger number.
    return m_rows && m_rows->isOpen();
}

void DetailGrid::follow(const Record &owner)
{
    // The owner is kept before the rows are opened, so that saveRow later receives it. An owner
    // with no ledger number closes the current set and shows no rows.
    m_owner = owner;
    if (const std::optional<qint64> ledger = ledgerOf(owner))
        open(*ledger);
    else
        close();
}

void DetailGrid::open(qint64 ledger)
{
    // Each open builds a new set narrowed to this ledger number. The number is formatted from a
    // qint64, so only digits enter the narrowing text.
    auto rows = std::make_unique<data::RecordSet>(m_session.database(),
                                                  m_session.yearlyTable(m_base));
    rows->setNarrowing(QStringLiteral("sh_daftar_kol = ") + QString::number(ledger));
    rows->open();
    QList<data::GridColumn> columns;
    for (const DetailColumn &column : std::as_const(m_columns))
        columns << column.grid;
    auto *model = new data::RecordTableModel(*rows, columns, this);
    model->setEditable(m_editable);
    connect(model, &data::RecordTableModel::refused, this,
            [this](const QString &message) { m_prompts->fail(this, message); });
    // The grid switches to the new model before m_rows drops the old set, which the previous model
    // reads.
    data::replaceGridModel(*m_grid, model);
    m_model = model;
    m_rows = std::move(rows);
    // The hidden flags are applied once the grid has its new model and its sections.
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        m_grid->setColumnHidden(int(c), m_columns.at(c).hidden);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // This connection carries grid clicks into the set. The position check stops it
                // from echoing the move made by the connection below.
                if (current.isValid() && current.row() != m_rows->position())
                    moveTo(current.row());
            });
    connect(m_rows.get(), &data::RecordSet::positionChanged, this, [this](int row) {
        // This connection carries set moves into the grid. It keeps the current column, or uses
        // column 0 when there is none, and a position of -1 leaves the grid alone.
        if (row >= 0 && m_grid->currentIndex().row() != row)
            m_grid->setCurrentIndex(m_model->index(row, std::max(m_grid->currentIndex().column(), 0)));
    });
    m_rows->first();
}

void DetailGrid::close()
{
    // Closing keeps the RecordSet object, and isOpen() then reports false, so the edit commands do
    // nothing.
    if (isOpen())
        m_rows->close();
}

// The row being edited is stored before the cursor lands on another; refused, it stays put.
void DetailGrid::moveTo(int row)
{
    if (m_rows->state() == data::RecordSet::State::Browse) {
        m_rows->setPosition(row);
        return;
    }
    // The target's ID is read before leaving the row, because storing refreshes the set and a
    // cancelled blank row shifts the indexes. For example, when editing row 2 and clicking row 5,
    // row 5's ID is read, row 2 is stored, and the cursor is placed by that ID.
    const QVariant target = m_rows->value(row, int(m_rows->table().indexOf(QStringLiteral("ID"))));
    if (!attempt([this] { leaveRow(); })) {
        // When the save is refused, the grid's cursor goes back to the pending row, and the prompt
        // has already been shown by attempt.
        m_grid->setCurrentIndex(m_model->index(m_rows->position(), m_grid->currentIndex().column()));
        return;
    }
    m_rows->locateId(target.toLongLong());
}

void DetailGrid::setEditable(bool editable)
{
    // Leaving the edit state discards a pending row before the flag changes.
    if (!editable && isOpen() && m_rows->state() != data::RecordSet::State::Browse)
        m_rows->cancel();
    m_editable = editable;
    if (m_model)
        m_model->setEditable(editable);
    data::allowCellEditing(*m_grid, editable);
    // Whole rows are selected while browsing and single cells while editing.
    m_grid->setSelectionBehavior(editable ? QAbstractItemView::SelectItems
                                          : QAbstractItemView::SelectRows);
    for (QPushButton *button : std::as_const(m_editButtons))
        button->setEnabled(editable);
}

bool DetailGrid::isBlank() const
{
    // A row is blank only when both the relation and the name are empty.
    return isEmptyValue(m_rows->value(kRelation)) && isEmptyValue(m_rows->value(m_nameColumn));
}

void DetailGrid::leaveRow()
{
    // The open editor is committed first, so that a value still being typed reaches the row before
    // the blank test and the save.
    data::commitOpenEditor(*m_grid);
    if (!isOpen() || m_rows->state() == data::RecordSet::State::Browse)
        return;
    // A blank row is cancelled, not stored. storeRow throws when its save is refused, and the row
    // then stays pending.
    if (isBlank())
        m_rows->cancel();
    else
        storeRow();
}

// A record not stored yet shows no rows: it is stored first, so the new row hangs on its number.
void DetailGrid::newRow()
{
    // A refused pending row throws out of here through attempt, so no new row is added.
    leaveRow();
    if (!isOpen())
        follow(m_storeOwner());
    if (!isOpen())
        throw Error(QStringLiteral("لطفآ شماره دفتر کل را وارد کنید"));
    m_rows->append();
    // The cursor lands in the relation column, or in column 0 when sectionOf does not find it.
    m_grid->setCurrentIndex(m_model->index(m_rows->position(), std::max(0, m_model->sectionOf(kRelation))));
    m_grid->setFocus();
}

void DetailGrid::editRow()
{
    // Only an existing row in the browse state is switched to editing; in other states only the
    // focus moves.
    if (m_rows->position() >= 0 && m_rows->state() == data::RecordSet::State::Browse)
        m_rows->edit();
    m_grid->setFocus();
}

void DetailGrid::storeRow()
{
    data::commitOpenEditor(*m_grid);
    if (m_rows->position() < 0)
        return;
    Record saved;
    // saveRow receives the row as currentRecord reads it, pending values included. A refusal
    // throws out of here, leaving the row pending.
    m_rows->postThrough([&] { saved = saveRow(currentRecord(*m_rows), m_owner); });
    // Whatever the save left pending is cancelled. The set is then re-read and the cursor placed
    // by the returned ID, which for an inserted row is its new ID.
    if (m_rows->state() != data::RecordSet::State::Browse)
        m_rows->cancel();
    m_rows->refresh();
    m_rows->locateId(saved.value(QStringLiteral("ID")).toLongLong());
    // The owner screen can react to the stored row, for example by recounting.
    Q_EMIT stored(saved);
}

void DetailGrid::deleteRow()
{
    // The checks short-circuit: confirmation is asked only when there is a current row and the
    // user has the delete right.
    if (m_rows->position() < 0 || !data::checkDeleteRight(m_session.user(), *m_prompts, this) ||
        !m_prompts->confirm(this, QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
        return;
    // A row still being inserted is only cancelled, while a stored row, whether browsed or being
    // edited, is cancelled and then removed.
    const bool stored = m_rows->state() != data::RecordSet::State::Insert;
    if (m_rows->state() != data::RecordSet::State::Browse)
        m_rows->cancel();
    if (stored)
        m_rows->remove();
}

bool DetailGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter runs the subclass's enterOnCell under attempt, only while editable. The cursor
        // then moves on whether or not the hook succeeded, and Shift moves it back.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QModelIndex current = m_grid->currentIndex();
            if (m_editable && current.isValid())
                attempt([&] { enterOnCell(m_model->gridColumn(current.column()).column); });
            data::moveToNextCell(*m_grid, key->modifiers() & Qt::ShiftModifier);
            // The key is consumed so the view takes no action of its own on Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pension::people
