#pragma once

#include "data/database.h"
#include "data/record_set.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace pension::lists {

// A reference list whose rows carry a positive code, unique in the list, and a name (cities,
// fund types). Other tables copy both; an edit carries the old values over to them in the same
// transaction as the row itself, so either everything changes or nothing does.
class CodedList {
public:
    struct Definition {
        QString table;
        QString codeColumn;
        QString nameColumn;
        QString missingMessage;   // code not positive or name empty
        QString duplicateMessage; // code already used by another row
    };

    // Reads the list's own rows.
    CodedList(data::Database &database, Definition definition);
    // Works on rows a screen has opened and sorted; they must outlive the list.
    CodedList(data::Database &database, Definition definition, data::RecordSet &rows);
    virtual ~CodedList();
    CodedList(const CodedList &) = delete;
    CodedList &operator=(const CodedList &) = delete;

    data::RecordSet &rows() { return *m_rows; }
    const data::RecordSet &rows() const { return *m_rows; }

    void sortByCode();
    void sortByName();
    // Search panel: the code exactly, the name by any part of it; blank boxes do not narrow.
    void setSearch(const QString &code, const QString &name);

    // The code of the last row in the current order and filter plus one (1 for no rows, and the
    // last row's code read as 0 when it is empty or not a number).
    int proposedCode() const;
    // Appends a row carrying the proposed code.
    void beginNew();
    // Puts the current row in edit and remembers its code and name for the rename.
    void beginEdit();
    // Stores the pending row, or refuses it with the list's message (Error): a code not above 0
    // or an empty name; a code another row holds, after which a new row starts over empty, and
    // an edited row shows its stored values again, still in edit.
    void store();

protected:
    // Carries a rename into the tables that copy the code and name; runs inside the store's
    // transaction. Codes are null when the row had none.
    virtual void renameCascade(const QVariant &oldCode, const QVariant &newCode,
                               const QVariant &oldName, const QVariant &newName) = 0;
    // UPDATE table SET column = ? WHERE column = ? [AND extra]; identifiers quoted. Approved rows
    // of a monthly list are left as they are.
    void replaceValue(const QString &table, const QString &column, const QVariant &from,
                      const QVariant &to, const QString &extraColumn = {},
                      const QVariant &extraValue = {});
    data::Database &database() { return m_database; }

private:
    int pendingCode() const;
    bool codeTaken(int code, const QVariant &exceptId);
    void refuseDuplicate();

    data::Database &m_database;
    Definition m_definition;
    std::unique_ptr<data::RecordSet> m_ownRows;
    data::RecordSet *m_rows;
    QVariant m_oldCode;
    QVariant m_oldName;
};

} // namespace pension::lists
