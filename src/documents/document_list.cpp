/*
 * Reads the expense documents as distinct number-and-recipient pairs, sorts them in memory and
 * filters them by what the user typed. filterDocumentList works on the list that readDocumentList
 * returns, so filtering runs no query.
 */
#include "documents/document_list.h"

#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"

#include <QCollator>
#include <algorithm>

namespace pension::documents {

namespace {

std::optional<qint64> numberFilter(const QString &typed)
{
    // Persian digits are turned into Latin digits first, so "۱۲" filters as 12. A blank box, or
    // one holding only spaces, gives no filter.
    const QString digits = data::latinDigits(typed.trimmed());
    if (digits.isEmpty())
        return std::nullopt;
    // Every character must be a digit before conversion, so a sign or an inner space is refused.
    // toLongLong's ok flag still catches a run of digits too long for qint64.
    bool ok = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    const qint64 number = ok ? digits.toLongLong(&ok) : 0;
    if (!ok)
        throw Error(QStringLiteral("شماره سند باید عدد باشد"));
    return number;
}

} // namespace

QList<DocumentEntry> readDocumentList(data::Database &database)
{
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT DISTINCT sh_sanad, girande FROM sanad_hazine"));
    QList<DocumentEntry> entries;
    while (query.next())
        entries << DocumentEntry{data::amountOrZero(query.value(0)), query.value(1).toString()};
    // Numbers in order; a number's recipients by the Persian collation, never the server's.
    QCollator collator{QLocale(QLocale::Persian)};
    // Recipients are compared in their comparison form, so different spellings of the same letter
    // sort together. The stable sort keeps the read order for pairs that compare equal.
    std::stable_sort(entries.begin(), entries.end(),
                     [&collator](const DocumentEntry &a, const DocumentEntry &b) {
                         if (a.number != b.number)
                             return a.number < b.number;
                         return collator.compare(data::comparisonForm(a.recipient),
                                                 data::comparisonForm(b.recipient)) < 0;
                     });
    return entries;
}

QList<DocumentEntry> filterDocumentList(const QList<DocumentEntry> &entries, const QString &number,
                                        const QString &recipient)
{
    const std::optional<qint64> wanted = numberFilter(number);
    const QString part = data::comparisonForm(recipient);
    QList<DocumentEntry> kept;
    for (const DocumentEntry &entry : entries)
        if ((!wanted || entry.number == *wanted) &&
            data::comparisonForm(entry.recipient).contains(part))
            kept << entry;
    return kept;
}

} // namespace pension::documents
