#pragma once

#include "data/database.h"
#include "data/schema.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pension::data {

class BoundFilter;
class FoldedColumns;

// The rows of one table loaded for a screen: filtered, sorted and located on the client, with a
// current row that is appended, edited, posted or deleted by its ID alone.
class RecordSet : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Browse, Edit, Insert };

    // The table name is checked against the schema (a yearly name needs a four-digit year) before
    // any SQL is built.
    RecordSet(Database &database, const QString &tableName, QObject *parent = nullptr);
    ~RecordSet() override;

    const QString &tableName() const { return m_tableName; }
    const TableDef &table() const { return m_table; }
    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Closed; }

    // Rows read from the database are narrowed by this filter in SQL (empty: every row).
    void setNarrowing(const QString &filterText);
    // Or by an SQL condition over the table's own columns with its bound values, for a narrowing
    // an index should serve: a filter compares texts folded, which no index can.
    void setNarrowing(const QString &condition, const QVariantList &values);
    void open();
    // Stores a pending row, then reads the table again, staying on the same row where it still is.
    void refresh();
    void close();

    // The rows that pass the filter, in sort order.
    int count() const { return int(m_view.size()); }
    int position() const { return m_position; } // -1 when there is no row
    void setPosition(int position);
    void first() { setPosition(0); }
    void last() { setPosition(count() - 1); }
    void next() { setPosition(m_position + 1); }
    void previous() { setPosition(m_position - 1); }

    QVariant value(const QString &column) const;
    QVariant value(int row, int column) const;
    QVariant id() const { return value(QStringLiteral("ID")); }

    // Record-filter text, applied to the loaded rows; throws Error for a malformed filter and keeps
    // the previous one.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filterText; }
    // Column names separated by commas, each optionally followed by " DESC".
    void setSort(const QString &order);
    const QString &sort() const { return m_sortSpec; }
    bool locate(const QString &column, const QVariant &value);
    bool locateId(qint64 id);

    void append();
    void edit();
    void setValue(const QString &column, const QVariant &value);
    // Checks text widths and stores the pending row; on failure nothing is stored and the row
    // stays pending. An edited row is written only while it still holds what was read: one that
    // another workstation changed meanwhile is refused with Error naming who changed it and when,
    // read again, and left pending with the typed columns over the values read; one deleted
    // meanwhile is refused too, the edit ended and the row gone from the set.
    void post();
    // Stores the pending row through `save`, a store of its own that writes the row and more (a
    // register's save), inside one transaction that first makes the same check as post(). The
    // row stays pending for the caller, who reads the rows again.
    void postThrough(const std::function<void()> &save);
    void cancel();
    // Deletes the current row while it still holds what was read; one changed meanwhile is read
    // again and kept, and one deleted meanwhile leaves the set, each refused with Error.
    void remove();

Q_SIGNALS:
    void rowsReset();             // the visible rows changed as a whole
    void rowChanged(int row);     // one visible row's values changed
    void positionChanged(int row);
    void stateChanged(State state);

private:
    int columnIndex(const QString &column) const;
    const QVariant *rowData(int storedRow) const;
    QVariant *rowData(int storedRow);
    void load();
    void rebuildView(qint64 keepId);
    void sortView();
    void setState(State state);
    void requireState(State state, const char *action) const;
    void checkWidths() const;
    bool holdsWhatWasRead() const;
    void requireUnchanged();
    static QString changedMeanwhile(const std::optional<QString> &changer);
    [[noreturn]] void refuseDeletedMeanwhile(const std::optional<QString> &changer);
    [[noreturn]] void refuseChangedBeforeDelete();
    bool rereadCurrentRow();
    std::optional<QString> lastChanger() const;
    void insertPending();
    void updatePending();
    void forgetCurrentRow();
    int storedRowOfPosition() const;

    Database &m_database;
    QString m_tableName;
    const TableDef &m_table;
    int m_idColumn = -1;
    int m_columnCount = 0;
    QString m_narrowing; // SQL, with its values
    QVariantList m_narrowingValues;
    std::vector<QVariant> m_values; // row-major, m_columnCount values per stored row
    int m_storedRows = 0;
    std::vector<int> m_view;        // stored row of each visible row
    int m_position = -1;
    QString m_filterText;
    std::unique_ptr<BoundFilter> m_filter;
    std::unique_ptr<FoldedColumns> m_folded; // of the stored rows, for the filter's `like` columns
    QString m_sortSpec;
    State m_state = State::Closed;
    std::vector<QVariant> m_pending; // values of the row being edited or inserted
    std::vector<bool> m_modified;
};

} // namespace pension::data
