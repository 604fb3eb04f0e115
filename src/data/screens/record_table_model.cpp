/*
 * Presents a RecordSet as a Qt table model, with helpers for the grids that show it. The
 * constructor maps each grid column to its table column once, throwing when one is missing, and
 * notes which columns show Persian digits; data() reads every role through that map. Rows are
 * never cached: the counts and values come from the record set, whose rowsReset and rowChanged
 * signals drive the view's refreshes. setData puts the current row in edit mode on the first typed
 * value and turns any Error into the refused signal. The free functions style a view, swap its
 * model, open or shut its cells, commit an open editor, step Enter through cells and size columns.
 */
#include "data/screens/record_table_model.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/money.h"

#include <QColor>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace pension::data {

namespace {

// Stripes: rows 0, 2, 4… white, odd rows light grey, unless a row background gives a colour of its
// own.
const QColor evenRow(0xFF, 0xFF, 0xFF);
const QColor oddRow(0xF3, 0xF3, 0xF3);
const QColor selectedCell(0x80, 0xFF, 0x80);

// What a Secret column shows for any non-empty value, so the grid reveals only that one is set.
const QString secretShown = QStringLiteral("******");

} // namespace

RecordTableModel::RecordTableModel(RecordSet &records, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_records(records), m_columns(std::move(columns))
{
    for (const GridColumn &column : m_columns) {
        // A missing column fails here, once, rather than at every paint; m_tableColumns and
        // m_digitsShown get one entry per grid column, parallel to m_columns.
        const qsizetype index = m_records.table().indexOf(column.column);
        if (index < 0)
            throw Error(QStringLiteral("ستون «") + column.column + QStringLiteral("» در جدول «") +
                        m_records.tableName() + QStringLiteral("» وجود ندارد"));
        m_tableColumns << int(index);
        const Column &stored = m_records.table().columns.at(index);
        m_digitsShown << (stored.isNumeric() || stored.isDate);
    }
    connect(&m_records, &RecordSet::rowsReset, this, &RecordTableModel::resetRows);
    connect(&m_records, &RecordSet::rowChanged, this, &RecordTableModel::refreshRow);
}

int RecordTableModel::sectionOf(const QString &column) const
{
    for (int section = 0; section < m_columns.size(); ++section) {
        // The first section showing the column wins, matched without regard to case.
        if (m_columns.at(section).column.compare(column, Qt::CaseInsensitive) == 0)
            return section;
    }
    return -1;
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the root has rows.
    return parent.isValid() ? 0 : m_records.count();
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordTableModel::display(const GridColumn &column, bool digitsShown,
                                   const QVariant &value) const
{
    switch (column.display) {
    case GridColumn::Display::MoneyOrBlank:
        // A zero gives an empty cell, and so does a null, since its toLongLong() is 0; any other
        // value falls through to the Money formatting.
        if (value.toLongLong() == 0)
            return {};
        [[fallthrough]];
    case GridColumn::Display::Money:
        return value.isNull() ? QVariant()
                              : QVariant(displayDigits(formatMoney(value.toLongLong())));
    case GridColumn::Display::Secret:
        // Six stars for any set value, an empty cell for none, so the value's length never shows.
        return value.toString().isEmpty() ? QString() : secretShown;
    case GridColumn::Display::Plain:
        break;
    }
    if (value.isNull())
        return {};
    // A text keeps its digits as stored: in "همسر1" a Persian one would read as alef.
    return digitsShown ? displayDigits(value.toString()) : value.toString();
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    // A row past the record set's count yields nothing, so a view asking before it has been reset
    // reads no stale row.
    if (!index.isValid() || index.row() >= m_records.count())
        return {};
    const GridColumn &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return display(column, m_digitsShown.at(index.column()),
                       m_records.value(index.row(), m_tableColumns.at(index.column())));
    case Qt::EditRole:
        // The editor of a secret starts blank; setData then ignores a blank, so opening and
        // leaving it keeps the stored value.
        if (column.display == GridColumn::Display::Secret)
            return QString();
        return m_records.value(index.row(), m_tableColumns.at(index.column()));
    case Qt::BackgroundRole:
        if (m_rowBackground) {
            // A colour from the callback wins; std::nullopt, or no callback, keeps the stripe.
            if (const std::optional<QColor> colour = m_rowBackground(m_records, index.row()))
                return *colour;
        }
        return index.row() % 2 == 0 ? evenRow : oddRow;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal captions come from the grid columns; row headers and other roles go to the
    // base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

int RecordTableModel::wholeCharacters(int section) const
{
    constexpr int longestCode = 30; // longer texts are names and addresses, shown as they fit
    const GridColumn &shown = m_columns.at(section);
    const TableDef &table = m_records.table();
    const qsizetype at = table.indexOf(shown.column);
    // Example: a Text column of width 10 gives 10, one of width 50 gives 0, and any Money or
    // Secret column gives 0.
    if (shown.display != GridColumn::Display::Plain || at < 0)
        return 0;
    const Column &column = table.columns.at(at);
    return column.type == ColumnType::Text && column.width <= longestCode ? column.width : 0;
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the record set's current row takes a typed value; any other row returns false, and the
    // view keeps the old one.
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.row() != m_records.position())
        return false;
    const GridColumn &column = m_columns.at(index.column());
    // A secret left empty keeps the value it had: the editor never shows it.
    if (column.display == GridColumn::Display::Secret && value.toString().isEmpty())
        return false;
    try {
        // The first value typed into a browsing row opens the edit; later values join the same
        // pending edit.
        if (m_records.state() == RecordSet::State::Browse)
            m_records.edit();
        m_records.setValue(column.column, column.toStored ? column.toStored(value) : value);
    } catch (const Error &error) {
        Q_EMIT refused(error.message());
        return false;
    }
    return true;
}

void RecordTableModel::resetRows()
{
    // Nothing between begin and end: the rows live in the record set, so the view only re-reads
    // the count and values.
    beginResetModel();
    endResetModel();
}

void RecordTableModel::refreshRow(int row)
{
    // A changed row repaints all its columns; a row out of range is ignored.
    if (row >= 0 && row < m_records.count())
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void styleRecordGrid(QTableView &view)
{
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    // Read-only by default; allowCellEditing opens the cells later.
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.verticalHeader()->hide();
    // The columns are sized to their content; the last one takes what the window has left.
    view.horizontalHeader()->setStretchLastSection(true);
    QPalette palette = view.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, selectedCell);
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    view.setPalette(palette);
}

void replaceGridModel(QTableView &view, RecordTableModel *model)
{
    // Both are taken before setModel, which gives the view a new selection model, so the old pair
    // can be deleted once the view no longer holds them.
    QItemSelectionModel *oldSelection = view.selectionModel();
    QAbstractItemModel *oldModel = view.model();
    view.setModel(model);
    delete oldSelection;
    delete oldModel;
    fitGridColumns(view);
}

void allowCellEditing(QAbstractItemView &view, bool editable)
{
    view.setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                        QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}

void commitOpenEditor(QAbstractItemView &view)
{
    const QModelIndex current = view.currentIndex();
    QWidget *editor = current.isValid() ? view.indexWidget(current) : nullptr;
    if (!editor)
        return;
    QAbstractItemDelegate *delegate = view.itemDelegateForIndex(current);
    // Closed here, the editor loses the focus; the delegate, still watching it, would then commit
    // it a second time to a view that has already let it go.
    editor->removeEventFilter(delegate);
    // Commit first, then close, so the typed value reaches setData before the editor goes.
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void moveToNextCell(QTableView &view, bool backwards)
{
    const QModelIndex current = view.currentIndex();
    if (!current.isValid())
        return;
    const QAbstractItemModel &model = *view.model();
    const int columns = model.columnCount();
    const int step = backwards ? -1 : 1;
    // A hidden column is no stop: what is typed next would land where nobody sees it.
    for (int cell = current.row() * columns + current.column() + step;
         cell >= 0 && cell < model.rowCount() * columns; cell += step) {
        if (!view.isColumnHidden(cell % columns)) {
            view.setCurrentIndex(model.index(cell / columns, cell % columns));
            return;
        }
    }
}

void fitGridColumns(QTableView &view)
{
    // Sized columns, the last one included, then the last stretched again over what is left.
    QHeaderView *header = view.horizontalHeader();
    // The stretch is switched off while sizing, so the last column is measured to its content like
    // the others.
    header->setStretchLastSection(false);
    view.resizeColumnsToContents();
    // A code or an account shows whole even before a row holds one.
    if (const auto *model = qobject_cast<const RecordTableModel *>(view.model())) {
        for (int section = 0; section < model->columnCount(); ++section) {
            // The section grows to fit characters + 2 of a wide digit, or keeps its content width
            // when that is larger. It is never narrowed.
            if (const int characters = model->wholeCharacters(section))
                header->resizeSection(
                    section, std::max(header->sectionSize(section),
                                      view.fontMetrics().horizontalAdvance(
                                          QString(characters + 2, QChar(0x06F8)))));
        }
    }
    header->setStretchLastSection(true);
}

} // namespace pension::data
