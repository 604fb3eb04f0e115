#pragma once

#include "data/database.h"

#include <QList>
#include <QString>

namespace pension::documents {

// One line of the document list: a document number with a recipient its lines carry (a document
// whose lines carry two recipients is listed twice).
struct DocumentEntry {
    qint64 number = 0;
    QString recipient;
};

// Every distinct number and recipient of `sanad_hazine`, in number order.
QList<DocumentEntry> readDocumentList(data::Database &database);

// The entries whose number is the typed number (digits only, Persian digits accepted) and whose
// recipient contains the typed recipient, compared in the folded form; blank boxes narrow
// nothing. A number that is not digits is refused.
QList<DocumentEntry> filterDocumentList(const QList<DocumentEntry> &entries, const QString &number,
                                        const QString &recipient);

} // namespace pension::documents
