/*
 * Turns the filled search boxes into one record-filter text. Each trimmed text becomes a quoted
 * literal, compared with = or wrapped in * wildcards for like, and the terms are joined with and.
 */
#include "lists/search_filter.h"

#include <QStringList>

namespace pension::lists {

namespace {

QString literal(const QString &text)
{
    QString doubled = text;
    // Doubling each quote keeps the text inside one literal: O'Neil becomes 'O''Neil'.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

} // namespace

QString searchFilter(const QList<SearchTerm> &terms)
{
    QStringList parts;
    for (const SearchTerm &term : terms) {
        const QString text = term.text.trimmed();
        if (text.isEmpty())
            continue;
        if (term.kind == SearchTerm::Kind::Equals)
            parts << term.column + QStringLiteral(" = ") + literal(text);
        else
            parts << term.column + QStringLiteral(" like ") +
                         literal(QLatin1Char('*') + text + QLatin1Char('*'));
    }
    return parts.join(QStringLiteral(" and "));
}

} // namespace pension::lists
