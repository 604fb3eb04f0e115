/*
 * Lists the change history through five filter boxes. apply reads each non-empty box into a
 * data::HistoryFilter through readBox, stops at the first box refused, then reads the matching
 * entries and rebuilds the grid through list. Each entry expands to one grid row per changed
 * column, or to a single row with empty change cells when it has none. m_boxes follows the Filter
 * enum order because the constructor adds the boxes in that order.
 */
#include "shell/screens/history_screen.h"

#include "data/digits.h"
#include "data/schema.h"
#include "data/schema_captions.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/screen_prompts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace pension::app {

namespace {

QString shown(const QVariant &value)
{
    // A null value becomes empty text rather than a converted placeholder.
    return value.isNull() ? QString() : data::displayDigits(value.toString());
}

// Grid columns that hold a table's or a column's name.
constexpr int TableColumn = 4;
// Both indices follow the header list set in the constructor, so reordering the headers means
// changing these too.
constexpr int ColumnColumn = 8;

// A name of the database shown by its caption, the name itself in the tooltip.
void showCaption(QStandardItem &item, const QString &caption)
{
    // The tooltip takes the raw name before the text is replaced, so these two lines must stay in
    // this order.
    item.setToolTip(item.text());
    item.setText(shown(caption));
}

} // namespace

HistoryScreen::HistoryScreen(data::Database &database, data::ScreenPrompts &prompts,
                             QWidget *parent)
    : QDialog(parent), m_database(database), m_prompts(prompts), m_grid(new QTableView(this)),
      m_model(new QStandardItemModel(0, 11, this))
{
    setWindowTitle(QStringLiteral("تاریخچه تغییرات"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    auto *form = new QFormLayout;
    // These calls must stay in Filter order, since readBox picks its case by the box's index.
    addFilterBox(QStringLiteral("شماره دفتر کل"), form);
    addFilterBox(QStringLiteral("جدول"), form);
    addFilterBox(QStringLiteral("کاربر"), form);
    addFilterBox(QStringLiteral("از تاریخ"), form);
    addFilterBox(QStringLiteral("تا تاریخ"), form);
    filters->addLayout(form);
    auto *buttons = new QVBoxLayout;
    auto *show = new QPushButton(QStringLiteral("نمایش"), this);
    auto *close = new QPushButton(QStringLiteral("بستن"), this);
    for (QPushButton *button : {show, close}) {
        button->setAutoDefault(false); // Enter belongs to the filter boxes
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    connect(show, &QPushButton::clicked, this, &HistoryScreen::apply);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    filters->addLayout(buttons);
    filters->addStretch(1);
    layout->addLayout(filters);

    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("تاریخ"), QStringLiteral("ساعت"), QStringLiteral("کاربر"),
         QStringLiteral("ایستگاه"), QStringLiteral("جدول"), QStringLiteral("ردیف"),
         QStringLiteral("شماره دفتر کل"), QStringLiteral("عمل"), QStringLiteral("ستون"),
         QStringLiteral("مقدار قبلی"), QStringLiteral("مقدار جدید")});
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide(); // its row numbers would be Latin digits
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    data::installKeyHelp(*this, [] {
        return data::enterEscapeLines(QStringLiteral("نمایش"), QStringLiteral("بستن"));
    });
    resize(1000, 600);
    // All boxes are still empty, so the screen opens with the unfiltered history.
    apply();
    m_boxes.first()->setFocus();
}

void HistoryScreen::addFilterBox(const QString &label, QFormLayout *form)
{
    auto *box = new QLineEdit(this);
    // The index captured here equals the box's Filter value.
    const int index = int(m_boxes.size());
    connect(box, &QLineEdit::returnPressed, this, [this, index] { enterPressed(index); });
    form->addRow(label, box);
    m_boxes << box;
}

void HistoryScreen::enterPressed(int box)
{
    // On success the focus wraps, so Enter in box 4 moves to box 0. On refusal, apply has already
    // focused the refused box.
    if (apply())
        m_boxes.at((box + 1) % m_boxes.size())->setFocus();
}

bool HistoryScreen::apply()
{
    data::HistoryFilter filter;
    // An empty box is skipped and leaves its HistoryFilter field at its default.
    for (int box = 0; box < FilterCount; ++box) {
        const QString text = m_boxes.at(box)->text().trimmed();
        if (text.isEmpty())
            continue;
        // The first refused box ends the loop before the history is read, so the grid keeps its
        // rows.
        if (!m_prompts.attempt(this, [&] { readBox(Filter(box), text, filter); })) {
            m_boxes.at(box)->setFocus();
            m_boxes.at(box)->selectAll();
            return false;
        }
    }
    // A failure while reading is also reported by attempt, and apply then returns false.
    return m_prompts.attempt(this, [&] { list(data::readHistory(m_database, filter)); });
}

void HistoryScreen::readBox(Filter box, const QString &text, data::HistoryFilter &filter)
{
    switch (box) {
    case Ledger:
        filter.ledger = data::historyLedger(text);
        break;
    case Table:
        // The table returned is unused; only the refusal of an unknown name matters, and attempt
        // shows that message.
        data::Schema::instance().table(text); // refuses a table the database does not have
        filter.table = text;
        break;
    case User:
        filter.user = text;
        break;
    case Since:
        filter.since = data::historyDate(text);
        break;
    case Until:
        filter.until = data::historyDate(text);
        break;
    // FilterCount is not a box; it is listed only so the switch names every enumerator.
    case FilterCount:
        break;
    }
}

void HistoryScreen::list(const QList<data::HistoryEntry> &entries)
{
    // The grid is emptied first, so each apply replaces its rows rather than appending.
    m_model->removeRows(0, m_model->rowCount());
    for (const data::HistoryEntry &entry : entries) {
        // These eight cells are repeated on every row of one entry.
        const QStringList head{shown(entry.date),   shown(entry.time), entry.user,
                               entry.workstation,   entry.table,       shown(entry.rowId),
                               shown(entry.ledger), entry.action};
        const QList<data::HistoryChange> changes =
            entry.changes.isEmpty() ? QList<data::HistoryChange>{{}} : entry.changes;
        for (const data::HistoryChange &change : changes) {
            QList<QStandardItem *> row;
            for (const QString &text :
                 head + QStringList{change.column, shown(change.before), shown(change.after)})
                row << new QStandardItem(text);
            // Table and column cells show captions, with the raw names kept in their tooltips.
            showCaption(*row.at(TableColumn), data::tableCaption(entry.table));
            showCaption(*row.at(ColumnColumn), data::columnCaption(entry.table, change.column));
            m_model->appendRow(row);
        }
    }
}

} // namespace pension::app
