/*
 * Keeps one table's rows on the client as a single row-major vector of cells, read after a COUNT
 * so the whole block is reserved at once, and recycled between record sets through a shared spare
 * vector. A separate view vector lists the stored rows that pass the filter, in sort order; the
 * current position indexes that view, never the cells. Edits and inserts go to a pending copy with
 * per-column modified flags, and post() writes them inside a transaction, after checking that the
 * database row still matches what was read, with history recorded around the write. open() must
 * come before navigation, edit() and append() need the Browse state, and post() or cancel() ends
 * them.
 */
#include "data/record_set.h"

#include "data/error.h"
#include "data/filter_expression.h"
#include "data/history.h"
#include "data/persian_text.h"
#include "data/row_reader.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QSqlRecord>
#include <algorithm>
#include <mutex>
#include <sys/mman.h>

namespace pension::data {

namespace {

// One term of the sort text: the column's place in the table's columns, and whether it was
// followed by DESC.
struct SortField {
    int column = -1;
    bool descending = false;
};

// Columns in schema order, so the query's value c is always the cell of the table's column c.
QString selectList(const Database &database, const TableDef &table)
{
    QStringList columns;
    for (const Column &column : table.columns)
        columns << database.quote(column.name);
    return columns.join(QStringLiteral(", "));
}

// A large register's cells take a hundred megabytes: faulted in two megabytes at a time rather
// than four kilobytes, they are ready in a fraction of the time.
void adviseHugePages(const void *start, size_t bytes)
{
    // Only whole 2 MiB pages inside the block are advised. With start 0x200100 and 4 MiB + 256
    // bytes, first rounds up to 0x400000 and end rounds down to 0x600000, so one huge page is
    // advised; a block that contains no aligned page gets no advice.
    constexpr uintptr_t HugePage = 2 * 1024 * 1024;
    const uintptr_t first = (uintptr_t(start) + HugePage - 1) & ~(HugePage - 1);
    const uintptr_t end = (uintptr_t(start) + bytes) & ~(HugePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
}

// The cells of the last record set closed, emptied, for the next one to load into: memory fresh
// from the system must be cleared page by page, which cost a large register's load as much as
// reading it, and a clerk opens the register and the month again and again.
class SpareCells {
public:
    // Hands over the spare only when it already has room for `cells`; otherwise the caller gets an
    // empty vector and the spare stays for a smaller load. A swap leaves the pool empty until the
    // next give().
    static std::vector<QVariant> take(size_t cells)
    {
        const std::lock_guard lock(mutex());
        std::vector<QVariant> taken;
        if (spare().capacity() >= cells)
            taken.swap(spare());
        return taken;
    }

    // The cells are destroyed outside the lock; the pool then keeps whichever of the two vectors
    // has the larger capacity, and the other is freed by its owner.
    static void give(std::vector<QVariant> &cells)
    {
        cells.clear();
        const std::lock_guard lock(mutex());
        if (cells.capacity() > spare().capacity())
            cells.swap(spare());
    }

private:
    // Function-local statics, built on first use and shared by every record set in the process.
    static std::mutex &mutex()
    {
        static std::mutex shared;
        return shared;
    }
    static std::vector<QVariant> &spare()
    {
        static std::vector<QVariant> cells;
        return cells;
    }
};

} // namespace

// m_folded exists from the start, so clear() and fold() are never reached through a null pointer.
RecordSet::RecordSet(Database &database, const QString &tableName, QObject *parent)
    : QObject(parent), m_database(database), m_tableName(tableName),
      m_table(Schema::instance().table(tableName)), m_folded(std::make_unique<FoldedColumns>())
{
    m_columnCount = int(m_table.columns.size());
    // -1 when the table has no ID column: loading then sets no order, and locateId, the conflict
    // check and remove() cannot find rows.
    m_idColumn = int(m_table.indexOf(u"ID"));
}

RecordSet::~RecordSet()
{
    // Gives this set's cell block to the pool for the next set's load; close() only clears the
    // cells and keeps their capacity for a reopen.
    SpareCells::give(m_values);
}

void RecordSet::setNarrowing(const QString &filterText)
{
    // Blank text gives an empty fragment, that is no WHERE at all. The narrowing only takes effect
    // at the next open() or refresh().
    const SqlFragment where =
        filterText.trimmed().isEmpty()
            ? SqlFragment()
            : FilterExpression::parse(filterText).bind(m_table.columns).toSql(m_database.dialect());
    setNarrowing(where.sql, where.values);
}

void RecordSet::setNarrowing(const QString &condition, const QVariantList &values)
{
    // The condition is put into the SQL as it stands, after WHERE, for both the count and the
    // select.
    m_narrowing = condition;
    m_narrowingValues = values;
}

void RecordSet::open()
{
    // Checked before any SQL is built; the state becomes Browse before the view is built, so its
    // signals reach screens that already see an open set.
    m_database.requireTable(m_tableName);
    load();
    setState(State::Browse);
    rebuildView(-1);
}

void RecordSet::refresh()
{
    // A pending edit is stored first, so the reload cannot lose it; if the store throws, nothing
    // is read again. The ID is then taken after the store, so a new row's database ID is the one
    // kept.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    const QVariant current = id();
    load();
    rebuildView(current.isValid() ? current.toLongLong() : -1);
}

void RecordSet::close()
{
    // Filter, sort and narrowing survive, so a later open() reloads with them.
    m_values.clear();
    m_folded->clear();
    m_storedRows = 0;
    m_view.clear();
    m_position = -1;
    m_pending.clear();
    setState(State::Closed);
    Q_EMIT rowsReset();
}

void RecordSet::load()
{
    // The count and the select share this FROM and WHERE with the same bound values.
    QString from = QStringLiteral(" FROM ") + m_database.quote(m_tableName);
    if (!m_narrowing.isEmpty())
        from += QStringLiteral(" WHERE ") + m_narrowing;
    QString sql = QStringLiteral("SELECT ") + selectList(m_database, m_table) + from;
    // Rows arrive in ID order, which the stable sort keeps among equal keys and which an unsorted
    // view shows.
    if (m_idColumn >= 0)
        sql += QStringLiteral(" ORDER BY ") + m_database.quote(QStringLiteral("ID"));
    // Room for every row at once: growing the vector as rows arrived moved a large register
    // several times over and made up half its load time. The count runs first, since a second
    // statement on a PostgreSQL connection discards the rows of a forward-only query not yet read.
    const qint64 expectedRows =
        m_database.scalar(QStringLiteral("SELECT COUNT(*)") + from, m_narrowingValues).toLongLong();
    // For example 12 000 rows of 15 columns reserve 180 000 cells.
    const size_t cells = size_t(expectedRows) * size_t(m_columnCount);
    // clear() keeps the capacity, so a reload of a set with the same or fewer cells allocates
    // nothing.
    m_values.clear();
    m_folded->clear();
    if (m_values.capacity() < cells) {
        m_values = SpareCells::take(cells);
        // When the spare was too small, take() returned an empty vector and this reserve makes the
        // fresh allocation.
        m_values.reserve(cells);
        adviseHugePages(m_values.data(), m_values.capacity() * sizeof(QVariant));
    }
    m_storedRows = readRows(m_database, sql, m_narrowingValues, m_columnCount, m_values);
}

const QVariant *RecordSet::rowData(int storedRow) const
{
    // Indexed by stored row, not by visible position; the multiply is done in qsizetype so rows
    // times columns cannot overflow an int.
    return m_values.data() + qsizetype(storedRow) * m_columnCount;
}

QVariant *RecordSet::rowData(int storedRow)
{
    return m_values.data() + qsizetype(storedRow) * m_columnCount;
}

void RecordSet::rebuildView(qint64 keepId)
{
    m_view.clear();
    m_view.reserve(m_storedRows);
    // The filter's like-columns are folded into m_folded before matching; every change to the
    // cells clears that cache, and it is folded again here.
    if (m_filter) {
        for (const qsizetype column : m_filter->likeColumns())
            m_folded->fold(column, m_values.data(), m_storedRows, m_columnCount);
    }
    for (int r = 0; r < m_storedRows; ++r) {
        if (!m_filter || m_filter->matches(rowData(r), r, *m_folded))
            m_view.push_back(r);
    }
    sortView();
    // Starts on the first visible row; locateId then moves to the kept ID when that row is still
    // visible, and otherwise the first row stays current.
    m_position = m_view.empty() ? -1 : 0;
    if (keepId >= 0)
        locateId(keepId);
    Q_EMIT rowsReset();
    Q_EMIT positionChanged(m_position);
}

void RecordSet::sortView()
{
    if (m_sortSpec.trimmed().isEmpty())
        return;
    std::vector<SortField> fields;
    // Each comma-separated part is split on blanks: the first word names the column, a second word
    // of DESC in any case sorts downward, and anything else sorts upward.
    for (const QString &part : m_sortSpec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        SortField field;
        // setSort has already rejected unknown names, so the index is never -1 here.
        field.column = int(m_table.indexOf(words.first()));
        field.descending = words.size() > 1 && words.at(1).compare(u"DESC", Qt::CaseInsensitive) == 0;
        fields.push_back(field);
    }
    // Text is compared by Persian collation, numbers as numbers, both through keys computed once
    // per row: converting values inside the comparisons cost more than the sort itself.
    QCollator collator(QLocale(QLocale::Persian, QLocale::Iran));
    // Per field either collation keys or numbers are filled, one entry per stored row, because
    // m_view holds stored row numbers and the comparison indexes by them.
    std::vector<std::vector<QCollatorSortKey>> keys(fields.size());
    // NULL sorts first, as on the database server: it is kept as the smallest number.
    std::vector<std::vector<std::pair<bool, qint64>>> numbers(fields.size());
    for (size_t f = 0; f < fields.size(); ++f) {
        const bool numeric = m_table.columns.at(fields[f].column).isNumeric();
        if (numeric)
            numbers[f].reserve(m_storedRows);
        else
            keys[f].reserve(m_storedRows);
        for (int r = 0; r < m_storedRows; ++r) {
            const QVariant &value = rowData(r)[fields[f].column];
            if (numeric)
                numbers[f].emplace_back(!value.isNull(), value.toLongLong());
            else
                keys[f].push_back(collator.sortKey(comparisonForm(value.toString())));
        }
    }
    auto compare = [&](int a, int b) {
        for (size_t f = 0; f < fields.size(); ++f) {
            int order;
            // Empty keys mark a numeric field; a text field with no stored rows also leaves them
            // empty, but then the comparison is never called.
            if (keys[f].empty()) {
                const auto &x = numbers[f][a];
                const auto &y = numbers[f][b];
                order = x < y ? -1 : (y < x ? 1 : 0);
            } else {
                order = keys[f][a].compare(keys[f][b]);
            }
            if (order != 0)
                return fields[f].descending ? order > 0 : order < 0;
        }
        // Equal on every field: the stable sort keeps the order by ID.
        return false;
    };
    std::stable_sort(m_view.begin(), m_view.end(), compare);
}

void RecordSet::setPosition(int position)
{
    // Out-of-range positions are clamped: with 10 visible rows, 12 becomes 9 and -3 becomes 0; -1
    // is the position only when the view is empty.
    if (m_view.empty())
        position = -1;
    else
        position = std::clamp(position, 0, count() - 1);
    if (position == m_position)
        return;
    // Moving to another row drops a pending edit; cancelling an insert also removes its appended
    // row, which is always last in the view, so the target position stays valid.
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    m_position = position;
    Q_EMIT positionChanged(m_position);
}

int RecordSet::columnIndex(const QString &column) const
{
    const qsizetype index = m_table.indexOf(column);
    // Unknown names throw a Persian message naming the column and the table.
    if (index < 0)
        throw Error(QStringLiteral("ستون «") + column + QStringLiteral("» در جدول «") +
                    m_tableName + QStringLiteral("» وجود ندارد"));
    return int(index);
}

int RecordSet::storedRowOfPosition() const
{
    // Maps the current visible position to its stored row; -1 when there is no current row.
    return m_position < 0 ? -1 : m_view[m_position];
}

QVariant RecordSet::value(const QString &column) const
{
    const int c = columnIndex(column);
    // While editing or inserting, screens read the typed values before they are stored.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_pending[c];
    return m_position < 0 ? QVariant() : rowData(storedRowOfPosition())[c];
}

QVariant RecordSet::value(int row, int column) const
{
    // `row` is a visible position; only the current row shows pending values.
    if (row == m_position && (m_state == State::Edit || m_state == State::Insert))
        return m_pending[column];
    return rowData(m_view[row])[column];
}

void RecordSet::setFilter(const QString &text)
{
    // The new filter is parsed and bound before anything changes, so malformed text throws with
    // the old filter and any pending edit untouched.
    std::unique_ptr<BoundFilter> filter;
    if (!text.trimmed().isEmpty())
        filter = std::make_unique<BoundFilter>(FilterExpression::parse(text).bind(m_table.columns));
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    m_filter = std::move(filter);
    m_filterText = text;
    // A new filter always puts the first visible row current.
    if (isOpen())
        rebuildView(-1);
}

void RecordSet::setSort(const QString &order)
{
    // Every named column is checked before the spec is stored, so a bad name throws and keeps the
    // previous sort.
    for (const QString &part : order.split(QLatin1Char(','), Qt::SkipEmptyParts))
        columnIndex(part.simplified().section(QLatin1Char(' '), 0, 0));
    m_sortSpec = order;
    if (isOpen()) {
        const QVariant current = id();
        // The current row is kept by its ID through the re-sort.
        rebuildView(current.isValid() ? current.toLongLong() : -1);
    }
}

bool RecordSet::locate(const QString &column, const QVariant &value)
{
    const int c = columnIndex(column);
    // Both sides are compared in comparison form; null cells never match, and the first match in
    // visible order wins.
    const QString wanted = comparisonForm(value.toString());
    for (int row = 0; row < count(); ++row) {
        const QVariant &candidate = rowData(m_view[row])[c];
        if (!candidate.isNull() && comparisonForm(candidate.toString()) == wanted) {
            setPosition(row);
            return true;
        }
    }
    return false;
}

bool RecordSet::locateId(qint64 id)
{
    if (m_idColumn < 0)
        return false;
    for (int row = 0; row < count(); ++row) {
        // Only visible rows are searched, so a row the filter hides is not found.
        if (rowData(m_view[row])[m_idColumn].toLongLong() == id) {
            setPosition(row);
            return true;
        }
    }
    return false;
}

void RecordSet::setState(State state)
{
    // Signals only on an actual change.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void RecordSet::requireState(State state, const char *action) const
{
    if (m_state != state)
        throw Error(QStringLiteral("این کار در وضعیت فعلی جدول ممکن نیست: ") +
                    QString::fromLatin1(action));
}

void RecordSet::append()
{
    requireState(State::Browse, "append");
    // One row of null cells is added after the stored rows and shown last, whatever the filter and
    // sort. With 100 rows of 8 columns the cells grow to 808 and the new stored row is 100.
    m_values.resize(m_values.size() + m_columnCount);
    m_folded->clear();
    m_view.push_back(m_storedRows++);
    m_position = count() - 1;
    // Nothing is marked modified, so a row posted without typing is inserted with DEFAULT VALUES.
    m_pending.assign(m_columnCount, QVariant());
    m_modified.assign(m_columnCount, false);
    setState(State::Insert);
    Q_EMIT rowsReset();
    Q_EMIT positionChanged(m_position);
}

void RecordSet::edit()
{
    requireState(State::Browse, "edit");
    if (m_position < 0)
        throw Error(QStringLiteral("رکوردی برای ویرایش وجود ندارد"));
    const QVariant *row = rowData(storedRowOfPosition());
    // The pending copy starts as the row as read, so value() returns it unchanged until setValue.
    m_pending.assign(row, row + m_columnCount);
    m_modified.assign(m_columnCount, false);
    setState(State::Edit);
}

void RecordSet::setValue(const QString &column, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("برای تغییر مقدار، ابتدا رکورد را در حالت ویرایش قرار دهید"));
    const int c = columnIndex(column);
    m_pending[c] = value;
    // Only modified columns are width-checked and written.
    m_modified[c] = true;
    Q_EMIT rowChanged(m_position);
}

void RecordSet::checkWidths() const
{
    for (int c = 0; c < m_columnCount; ++c) {
        const Column &column = m_table.columns.at(c);
        // The width counts UTF-16 units: with a width of 30, a 31-unit text throws and nothing is
        // stored.
        if (column.type != ColumnType::Text || !m_modified[c])
            continue;
        if (m_pending[c].toString().size() > column.width)
            throw Error(QStringLiteral("مقدار ستون «") + column.name +
                        QStringLiteral("» بیش از ") + QString::number(column.width) +
                        QStringLiteral(" نویسه است و ذخیره نشد"));
    }
}

void RecordSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Widths are checked before any transaction is opened.
    checkWidths();
    const auto pendingId = [this] { return m_idColumn < 0 ? QVariant() : m_pending[m_idColumn]; };
    Transaction transaction(m_database);
    if (m_state == State::Edit)
        requireUnchanged();
    // The history is taken before the write and written after it with the ID the row has then; an
    // insert gets its ID only from insertPending.
    RowHistory history(m_database, m_tableName, pendingId());
    if (m_state == State::Insert)
        insertPending();
    else
        updatePending();
    history.write(pendingId());
    transaction.commit();
    // The loaded cells change only after commit, so a failed store leaves them as read and the
    // state stays Edit or Insert.
    QVariant *row = rowData(storedRowOfPosition());
    std::copy(m_pending.begin(), m_pending.end(), row);
    m_folded->clear();
    m_pending.clear();
    setState(State::Browse);
    Q_EMIT rowChanged(m_position);
}

void RecordSet::postThrough(const std::function<void()> &save)
{
    Transaction transaction(m_database);
    if (m_state == State::Edit)
        requireUnchanged();
    save();
    transaction.commit();
}

// A store or a delete acts on a row only while it holds every value the screen read: otherwise
// it would undo another workstation's change unseen. The row stays locked until the store's
// transaction ends, so nobody changes it between the check and the write.
bool RecordSet::holdsWhatWasRead() const
{
    if (m_idColumn < 0)
        throw Error(QStringLiteral("جدول «") + m_tableName + QStringLiteral("» کلید ندارد"));
    // The comparison uses the loaded values, not the pending ones.
    const QVariant *read = rowData(storedRowOfPosition());
    const QString id = m_database.quote(QStringLiteral("ID"));
    QStringList conditions{id + QStringLiteral(" = ?")};
    QVariantList values{read[m_idColumn]};
    for (int c = 0; c < m_columnCount; ++c) {
        if (c == m_idColumn)
            continue;
        // The dialect builds each column's condition; the query finds the row only when its ID and
        // every other column match what was read.
        conditions << m_database.dialect().holdsValue(m_database.quote(m_table.columns.at(c).name));
        values << read[c];
    }
    return m_database
        .scalar(QStringLiteral("SELECT ") + id + QStringLiteral(" FROM ") +
                    m_database.quote(m_tableName) + QStringLiteral(" WHERE ") +
                    conditions.join(QStringLiteral(" AND ")) + m_database.dialect().lockRowsRead(),
                values)
        .isValid();
}

void RecordSet::requireUnchanged()
{
    if (holdsWhatWasRead())
        return;
    // The changer is looked up first; a successful reread keeps the edit pending with the
    // refreshed values under the typed ones.
    const std::optional<QString> changer = lastChanger();
    if (rereadCurrentRow())
        throw Error(changedMeanwhile(changer) +
                    QStringLiteral("؛ ویرایش شما ذخیره نشد. رکورد دوباره خوانده شد و آنچه تایپ "
                                   "کرده بودید روی آن باقی است؛ آن را بررسی و دوباره ثبت کنید"));
    // The state returns to Browse before the row is forgotten, so no pending values are left for a
    // row that is gone.
    m_pending.clear();
    setState(State::Browse);
    refuseDeletedMeanwhile(changer);
}

QString RecordSet::changedMeanwhile(const std::optional<QString> &changer)
{
    return changer ? QStringLiteral("این رکورد را پس از خواندن، ") + *changer +
                         QStringLiteral(" تغییر داده است")
                   : QStringLiteral("این رکورد پس از خواندن، توسط کاربر دیگری تغییر کرده است");
}

// Another workstation deleted the row meanwhile; what the clerk meant for it has nowhere to go.
void RecordSet::refuseDeletedMeanwhile(const std::optional<QString> &changer)
{
    // The row leaves the set before the error is thrown.
    forgetCurrentRow();
    throw Error(changer ? QStringLiteral("این رکورد را ") + *changer + QStringLiteral(" حذف کرده است")
                        : QStringLiteral("این رکورد توسط کاربر دیگری حذف شده است"));
}

// The current row as the database holds it now, with a pending edit's typed columns kept over
// it; false when the row is gone.
bool RecordSet::rereadCurrentRow()
{
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT ") + selectList(m_database, m_table) + QStringLiteral(" FROM ") +
            m_database.quote(m_tableName) + QStringLiteral(" WHERE ") +
            m_database.quote(QStringLiteral("ID")) + QStringLiteral(" = ?"),
        {rowData(storedRowOfPosition())[m_idColumn]});
    // No row with that ID means another workstation deleted it.
    if (!query.next())
        return false;
    QVariant *row = rowData(storedRowOfPosition());
    const bool editing = !m_pending.empty();
    for (int c = 0; c < m_columnCount; ++c) {
        row[c] = query.value(c);
        // During an edit, columns the clerk did not touch take the database's current value; typed
        // ones stay.
        if (editing && !m_modified[c])
            m_pending[c] = row[c];
    }
    m_folded->clear();
    Q_EMIT rowChanged(m_position);
    return true;
}

// Who changed the current row last and when, as the history of changes tells; nothing when it
// does not (a change made around the program).
std::optional<QString> RecordSet::lastChanger() const
{
    // The history is found by the row's ID from the loaded cells.
    const QList<HistoryEntry> entries = readHistory(
        m_database, {.table = m_tableName, .rowId = rowData(storedRowOfPosition())[m_idColumn]});
    if (entries.isEmpty())
        return std::nullopt;
    const HistoryEntry &last = entries.last();
    QString who = QStringLiteral("«") + last.user + QStringLiteral("»");
    if (!last.workstation.isEmpty())
        who += QStringLiteral(" در ایستگاه «") + last.workstation + QStringLiteral("»");
    return who + QStringLiteral(" در تاریخ ") + last.date + QStringLiteral(" ساعت ") + last.time;
}

void RecordSet::insertPending()
{
    QStringList columns, marks;
    QVariantList values;
    for (int c = 0; c < m_columnCount; ++c) {
        // The ID is never written; the database assigns it, and untouched columns keep their
        // defaults.
        if (c == m_idColumn || !m_modified[c])
            continue;
        columns << m_database.quote(m_table.columns.at(c).name);
        marks << QStringLiteral("?");
        values << m_pending[c];
    }
    QString sql = QStringLiteral("INSERT INTO ") + m_database.quote(m_tableName);
    if (columns.isEmpty())
        sql += QStringLiteral(" DEFAULT VALUES");
    else
        sql += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QSqlQuery query = m_database.exec(sql, values);
    if (m_idColumn >= 0)
        m_pending[m_idColumn] = m_database.lastInsertId(query);
}

// Only the changed columns are written; requireUnchanged found the row by its ID and its values.
void RecordSet::updatePending()
{
    QStringList assignments;
    QVariantList values;
    for (int c = 0; c < m_columnCount; ++c) {
        if (c == m_idColumn || !m_modified[c])
            continue;
        assignments << m_database.quote(m_table.columns.at(c).name) + QStringLiteral(" = ?");
        values << m_pending[c];
    }
    // No changed columns means no statement, though post() still writes the history and ends the
    // edit.
    if (assignments.isEmpty())
        return;
    // The ID is the last bound value, for the final placeholder.
    values << m_pending[m_idColumn];
    m_database.exec(QStringLiteral("UPDATE ") + m_database.quote(m_tableName) +
                        QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE ") + m_database.quote(QStringLiteral("ID")) +
                        QStringLiteral(" = ?"),
                    values);
}

void RecordSet::cancel()
{
    // Cancelling an insert removes its appended row; Browse is set first so the removal sees no
    // pending row.
    if (m_state == State::Insert) {
        m_pending.clear();
        setState(State::Browse);
        forgetCurrentRow();
        return;
    }
    m_pending.clear();
    setState(State::Browse);
    if (m_position >= 0)
        Q_EMIT rowChanged(m_position);
}

void RecordSet::remove()
{
    requireState(State::Browse, "delete");
    // Without a row or an ID column the call quietly does nothing.
    if (m_position < 0 || m_idColumn < 0)
        return;
    const QVariant id = rowData(storedRowOfPosition())[m_idColumn];
    Transaction transaction(m_database);
    // The check runs in the delete's transaction and locks the row until commit.
    if (!holdsWhatWasRead())
        refuseChangedBeforeDelete();
    RowHistory history(m_database, m_tableName, id);
    m_database.exec(QStringLiteral("DELETE FROM ") + m_database.quote(m_tableName) +
                        QStringLiteral(" WHERE ") + m_database.quote(QStringLiteral("ID")) +
                        QStringLiteral(" = ?"),
                    {id});
    history.write(id);
    transaction.commit();
    // The row leaves the set only after the delete is committed.
    forgetCurrentRow();
}

// A delete decided on values another workstation has since changed is not carried out: the clerk
// sees the row as it is now and decides again.
void RecordSet::refuseChangedBeforeDelete()
{
    const std::optional<QString> changer = lastChanger();
    if (!rereadCurrentRow())
        refuseDeletedMeanwhile(changer);
    throw Error(changedMeanwhile(changer) +
                QStringLiteral("؛ حذف نشد. رکورد دوباره خوانده شد؛ آن را بررسی و در صورت لزوم "
                               "دوباره حذف کنید"));
}

// Later filters, sorts and stores work on the loaded rows, so a row gone from the table must
// leave them too, not only the visible list.
void RecordSet::forgetCurrentRow()
{
    const int stored = storedRowOfPosition();
    const auto first = m_values.begin() + qsizetype(stored) * m_columnCount;
    // Erasing moves every later stored row up by one, so each view entry above it is lowered.
    // Removing stored 3 from the view [5, 3, 0] at position 1 leaves [4, 0], still at position 1.
    m_values.erase(first, first + m_columnCount);
    m_folded->clear();
    --m_storedRows;
    m_view.erase(m_view.begin() + m_position);
    for (int &row : m_view) {
        if (row > stored)
            --row;
    }
    // When the last visible row goes, the position moves up one; an empty view gives -1.
    m_position = std::min(m_position, count() - 1);
    Q_EMIT rowsReset();
    Q_EMIT positionChanged(m_position);
}

} // namespace pension::data
