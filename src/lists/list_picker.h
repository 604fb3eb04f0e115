#pragma once

#include "data/database.h"
#include "data/record_set.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace pension::lists {

// The row a picker hands back to its caller: the caller decides where it goes.
struct PickedRow {
    qint64 id = 0;
    QVariant code; // null for banks, which have no code
    QString name;
};

// Where a caller copies a chosen row: its code and name columns (banks: the name alone).
struct PickTarget {
    QString codeColumn;
    QString nameColumn;
};

// The targets of the pickers' callers.
inline const PickTarget residenceCity{QStringLiteral("cod_shahr"), QStringLiteral("onvan_shahr")};
inline const PickTarget serviceCity{QStringLiteral("cod_shahr_khedmat"),
                                    QStringLiteral("onvan_shahr_khedmat")};
inline const PickTarget heirBank{{}, QStringLiteral("onvan_bank")};
inline const PickTarget loanFundType{QStringLiteral("cod_vam"), QStringLiteral("onvan_vam")};

// Writes the chosen row into the current row of `target`, putting it in edit first (a new row
// stays new); nothing is stored.
void copyPicked(const PickedRow &row, data::RecordSet &target, const PickTarget &columns);

// The chooser other screens open to copy a city, bank or fund type: the list freshly read, sorted
// as the picker shows it, narrowed by its search boxes.
class ListPicker {
public:
    static std::unique_ptr<ListPicker> cities(data::Database &database);    // sorted by name
    static std::unique_ptr<ListPicker> banks(data::Database &database);     // table order
    static std::unique_ptr<ListPicker> fundTypes(data::Database &database); // table order
    ~ListPicker();
    ListPicker(const ListPicker &) = delete;
    ListPicker &operator=(const ListPicker &) = delete;

    data::RecordSet &rows() { return *m_rows; }
    bool hasCode() const { return !m_codeColumn.isEmpty(); }

    // The code exactly (ignored by a picker without codes) and the name by any part of it;
    // blank boxes do not narrow.
    void setSearch(const QString &code, const QString &name);
    // Reads the list again (after the list screen added rows), keeping the search.
    void reload();
    // The current row, or nothing when no row shows.
    std::optional<PickedRow> current() const;

private:
    ListPicker(data::Database &database, const QString &table, QString codeColumn,
               QString nameColumn, const QString &sort);
    std::unique_ptr<data::RecordSet> m_rows;
    QString m_codeColumn;
    QString m_nameColumn;
};

} // namespace pension::lists
