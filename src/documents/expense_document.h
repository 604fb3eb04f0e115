#pragma once

#include "data/database.h"
#include "data/record_set.h"

#include <QList>
#include <QString>
#include <optional>

namespace pension::documents {

// One line of an expense document as it is printed.
struct DocumentLine {
    QString description;   // sharh
    qint64 gross = 0;      // mablagh
    qint64 deductions = 0; // kosorat
    qint64 paid = 0;       // jam
};

// What the document and its payment order print.
struct DocumentContent {
    qint64 number = 0;
    QString recipient;
    QList<DocumentLine> lines;

    // The sum of the paid amounts; refuses a sum beyond 64 bits.
    qint64 total() const;
};

// `mablagh` − `kosorat`, empty amounts counting as 0; refuses a result beyond 64 bits.
qint64 paidAmount(const QVariant &gross, const QVariant &deductions);

// One expense document: the `sanad_hazine` lines that carry its number, in the order they were
// written.
class ExpenseDocument {
public:
    explicit ExpenseDocument(data::Database &database);

    // Gives a new document the next number (the highest stored plus one; 1 for the first) and
    // stores its first line under it with the recipient given, in one transaction under a lock
    // every workstation takes, so two workstations never share a number.
    static qint64 create(data::Database &database, const QString &recipient = {});
    static bool exists(data::Database &database, qint64 number);

    // Reads the document's lines; a number without lines opens an empty document.
    void open(qint64 number);
    bool isOpen() const { return m_number.has_value(); }
    qint64 number() const { return m_number.value_or(0); }
    // The recipient the first line carries (empty without lines).
    QString storedRecipient() const;
    data::RecordSet &lines() { return m_lines; }
    const data::RecordSet &lines() const { return m_lines; }

    // Stores the line being typed and starts a new line of this document for `recipient`,
    // pending until stored.
    void appendLine(const QString &recipient);
    // Puts the current line in edit with its paid amount recomputed and the document's number.
    void recomputeCurrentLine();
    // Stores the line being typed, its paid amount recomputed: a line is never stored with
    // another `jam` than `mablagh` − `kosorat`.
    void storeCurrentLine();
    // Stores every line with the paid amount recomputed, the recipient and the document's
    // number (or `moveTo`, which must not be another document's), in one transaction under the
    // lock `create` takes, so two workstations never move documents to one number. A blank
    // recipient is refused; a failure stores nothing and reads the lines again.
    void store(const QString &recipient, std::optional<qint64> moveTo = std::nullopt);

    DocumentContent content() const;

private:
    // Puts the current line in edit with its paid amount and `number`.
    void stampCurrentLine(qint64 number);
    data::Database &m_database;
    data::RecordSet m_lines;
    std::optional<qint64> m_number;
};

} // namespace pension::documents
