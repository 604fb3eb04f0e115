/*
 * Turns a parsed filter tree into a bound tree of comparisons tied to column indexes, which either
 * tests loaded rows in memory or renders itself as a parameterised SQL condition. Text is compared
 * in comparisonForm. FoldTable precomputes that form for every UTF-16 unit, so rows fold unit by
 * unit without allocating: one table is exact, and one is also case-folded for `like`.
 * FoldedColumns caches a column's case-folded texts so that repeated `like` filters over the same
 * rows skip the folding. parse comes first, then bind, then matches or toSql.
 */
#include "data/filter_expression.h"

#include "data/error.h"
#include "data/filter_parser.h"
#include "data/persian_text.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace pension::data {

namespace {

// Every UTF-16 unit's comparison form, read off comparisonForm itself (which folds unit by
// unit), so rows fold without a heap allocation and exactly as everywhere else in the system.
class FoldTable {
public:
    // A folded row; texts as wide as the widest column stay on the stack.
    using Folded = QVarLengthArray<char16_t, 256>;

    // Builds the whole table once by passing each of the 65536 units through comparisonForm alone,
    // then optionally case folding it. A result of exactly one unit goes into the flat array. A
    // unit that vanishes, expands to several units or folds to the marker itself is stored in the
    // hash and marked irregular.
    explicit FoldTable(bool ignoreCase)
    {
        for (qsizetype u = 0; u < qsizetype(m_single.size()); ++u) {
            const QChar unit{char16_t(u)};
            QString folded = comparisonForm(QStringView(&unit, 1));
            if (ignoreCase) {
                for (QChar &c : folded)
                    c = c.toCaseFolded();
            }
            if (folded.size() == 1 && folded.front().unicode() != irregular) {
                m_single[u] = folded.front().unicode();
            } else {
                m_single[u] = irregular;
                m_irregular.insert(unit, folded);
            }
        }
    }

    // Clears `out`, then appends each unit's fold. A regular unit costs one array lookup; only
    // irregular units touch the hash, and an empty hash value makes the unit simply disappear.
    void fold(QStringView text, Folded &out) const
    {
        out.clear();
        for (const QChar c : text) {
            const char16_t single = m_single[c.unicode()];
            if (single != irregular) {
                out.append(single);
                continue;
            }
            for (const QChar unit : m_irregular.value(c))
                out.append(unit.unicode());
        }
    }

    QString apply(QStringView text) const
    {
        Folded folded;
        fold(text, folded);
        // The buffer holds char16_t, which is read as QChar of the same size so it can be copied
        // into a QString.
        return QString(reinterpret_cast<const QChar *>(folded.constData()), folded.size());
    }

    // For each unit that does not fold into itself, what it folds into (possibly nothing).
    QList<std::pair<QChar, QString>> changes() const
    {
        QList<std::pair<QChar, QString>> result;
        // Scans every unit. Irregular units report their hash entry, which may be empty, and
        // regular units are reported only when they map to a different unit, so callers see every
        // difference from the identity.
        for (qsizetype u = 0; u < qsizetype(m_single.size()); ++u) {
            const QChar unit{char16_t(u)};
            if (m_single[u] == irregular)
                result.append({unit, m_irregular.value(unit)});
            else if (m_single[u] != u)
                result.append({unit, QString(QChar(m_single[u]))});
        }
        return result;
    }

private:
    // Marks a unit that folds into none or several units; U+FFFF is no character.
    static constexpr char16_t irregular = 0xFFFF;
    // Each table takes 128 KiB (65536 two-byte entries) and lives for the rest of the program once
    // exactFold or caselessFold first builds it.
    std::array<char16_t, 0x10000> m_single;
    QHash<QChar, QString> m_irregular;
};

// Function-local statics, so each table is built only on its first call, and C++ guarantees a
// single initialisation even across threads.
const FoldTable &exactFold()
{
    static const FoldTable table(false);
    return table;
}

const FoldTable &caselessFold()
{
    static const FoldTable table(true);
    return table;
}

// Ordinal comparison of a row's text, folded on the fly, with an already folded literal.
int compareFolded(QStringView row, QStringView literal)
{
    FoldTable::Folded folded;
    exactFold().fold(row, folded);
    // Both sides are compared as raw UTF-16 code units, so the order is ordinal and not
    // locale-aware; for example, a row that folds to "ab" sorts before the literal "b".
    const std::u16string_view a(folded.constData(), size_t(folded.size()));
    const std::u16string_view b(reinterpret_cast<const char16_t *>(literal.utf16()),
                                size_t(literal.size()));
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool isWildcard(QChar c)
{
    return c == u'*' || c == u'%';
}

// A `like` pattern as the literal runs between its wildcards, folded once. The first run must
// start the text and the last must end it; those between are found left to right.
class LikePattern {
public:
    LikePattern() = default;
    // Splits the case-folded spelling at every wildcard, which always yields one more run than
    // there are wildcards. For example, "ab*cd%ef" gives ab, cd, ef; "abc" gives one run; "*"
    // gives two empty runs and so matches any text.
    explicit LikePattern(QStringView spelling)
    {
        const QString folded = caselessFold().apply(spelling);
        qsizetype start = 0;
        for (qsizetype i = 0; i <= folded.size(); ++i) {
            if (i == folded.size() || isWildcard(folded[i])) {
                m_runs << folded.mid(start, i - start);
                start = i + 1;
            }
        }
    }

    bool matches(QStringView row) const
    {
        FoldTable::Folded folded;
        caselessFold().fold(row, folded);
        return matchesFolded(QStringView(folded.constData(), folded.size()));
    }

    // `text` folded already, as caselessFold folds it.
    bool matchesFolded(QStringView text) const
    {
        // With no wildcard, the whole folded text must equal the pattern exactly.
        if (m_runs.size() == 1)
            return text == m_runs.first();
        const QString &head = m_runs.first();
        const QString &tail = m_runs.last();
        // The length check keeps head and tail from overlapping. For example, "a*a" must not match
        // the single "a": that text starts and ends with "a", but its length 1 is less than 2.
        if (text.size() < head.size() + tail.size() || !text.startsWith(head) ||
            !text.endsWith(tail))
            return false;
        qsizetype from = head.size();
        // Middle runs are searched left to right only between the head's end and the tail's start,
        // and each takes its earliest match. For example, "ab*cd*ef" on "abxcdyef" finds "cd" at 3
        // inside "abxcdy" and succeeds.
        const QStringView middle = text.first(text.size() - tail.size());
        for (qsizetype r = 1; r + 1 < m_runs.size(); ++r) {
            const qsizetype found = middle.indexOf(m_runs[r], from);
            if (found < 0)
                return false;
            from = found + m_runs[r].size();
        }
        return true;
    }

private:
    QList<QString> m_runs;
};

// The pattern for the dialect's LIKE, whose escape character is a backslash.
QString sqlLikePattern(QStringView spelling)
{
    // Both wildcard spellings become SQL's %, while `_` and the backslash are escaped so they stay
    // literal, as the filter language requires. For example, the units a _ b * become a \_ b %.
    QString pattern;
    for (const QChar c : comparisonForm(spelling)) {
        if (isWildcard(c))
            pattern += u'%';
        else if (c == u'_' || c == u'\\')
            pattern += QChar(u'\\') + c;
        else
            pattern += c;
    }
    return pattern;
}

// A whole number written in a literal, if it is one.
std::optional<qint64> numberIn(const FilterLiteral &literal)
{
    bool ok = false;
    // comparisonForm reads Persian digits as Latin ones and the blanks are trimmed before
    // toLongLong. So "۱۲" gives 12, while "1.5" or a value beyond qint64 fails and yields nullopt.
    const qint64 value = comparisonForm(literal.spelling).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Maps a three-way order to the operator's verdict. Like never needs this function because
// patterns are matched separately, so it falls through to false.
bool holds(FilterOperator op, int order)
{
    switch (op) {
    case FilterOperator::Equal:
        return order == 0;
    case FilterOperator::NotEqual:
        return order != 0;
    case FilterOperator::Less:
        return order < 0;
    case FilterOperator::Greater:
        return order > 0;
    case FilterOperator::LessEqual:
        return order <= 0;
    case FilterOperator::GreaterEqual:
        return order >= 0;
    case FilterOperator::Like:
        break;
    }
    return false;
}

// Like yields no operator text here; pattern comparisons go through the dialect's likeExpression
// instead.
QString sqlOperator(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Equal:
        return QStringLiteral(" = ?");
    case FilterOperator::NotEqual:
        return QStringLiteral(" <> ?");
    case FilterOperator::Less:
        return QStringLiteral(" < ?");
    case FilterOperator::Greater:
        return QStringLiteral(" > ?");
    case FilterOperator::LessEqual:
        return QStringLiteral(" <= ?");
    case FilterOperator::GreaterEqual:
        return QStringLiteral(" >= ?");
    case FilterOperator::Like:
        break;
    }
    return {};
}

// Calls `use` with the value's text, without a copy when it already holds a string.
template <typename Use> decltype(auto) withText(const QVariant &value, Use use)
{
    // A QString value is viewed in place. Any other type, such as a number under `like`, is
    // converted to a temporary that lives until `use` returns.
    if (value.metaType().id() == QMetaType::QString)
        return use(QStringView(*static_cast<const QString *>(value.constData())));
    const QString text = value.toString();
    return use(QStringView(text));
}

// The units the SQL translation folds: the keyboards' variants (Persian and Arabic-Indic digits,
// Arabic yeh and kaf) and what is typed between the parts of a word (space, non-joiner, tatweel).
// SQLite refuses REPLACE calls nested much deeper than these need, so marks, letters carrying a
// hamza and presentation forms are folded on loaded rows only.
bool foldedInSql(QChar unit)
{
    const char16_t u = unit.unicode();
    return (u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669) || u == 0x064A ||
           u == 0x0649 || u == 0x0643 || u == u' ' || u == 0x200C || u == 0x0640;
}

// `column`, folded in SQL as comparisonForm would fold it, as far as `literal` can tell: the
// units that fold away are removed, and of the others only those that fold into one of the
// literal's characters need replacing.
QString foldedColumnSql(const QString &column, QStringView literal, QVariantList &values)
{
    // Computed once from the exact table. Units that fold to nothing are always stripped; the
    // others are replaced only when their fold occurs in the literal. Each REPLACE wraps the
    // previous expression, so the first placeholder pair ends up innermost and first in the text,
    // matching the order in which its values are appended.
    static const QList<std::pair<QChar, QString>> changes = exactFold().changes();
    QString expression = column;
    for (const auto &[unit, folded] : changes) {
        if (!foldedInSql(unit) || !(folded.isEmpty() || literal.contains(folded)))
            continue;
        expression = QStringLiteral("REPLACE(") + expression + QStringLiteral(", ?, ?)");
        values << QString(unit) << (folded.isEmpty() ? QStringLiteral("") : folded);
    }
    return expression;
}

} // namespace

// One resolved comparison. `test` decides which of the fields below matter, `column` indexes both
// the row values and the folded cache, and `columnName` is used only to build SQL.
struct BoundComparison {
    enum class Test { IsNull, IsNotNull, Never, Number, Text, Pattern };
    Test test = Test::Never;
    FilterOperator op = FilterOperator::Equal;
    qsizetype column = 0;
    QString columnName; // as the table spells it
    bool numericColumn = false;
    qint64 number = 0;
    QString text; // Text: the folded literal; Pattern: the SQL pattern
    LikePattern pattern;

    bool matches(const QVariant &value) const
    {
        switch (test) {
        case Test::IsNull:
            return value.isNull();
        case Test::IsNotNull:
            return !value.isNull();
        case Test::Never:
            return false;
        default:
            break;
        }
        // Past the NULL tests, a NULL value fails every comparison, <> included.
        if (value.isNull())
            return false;
        if (test == Test::Number) {
            bool ok = false;
            // A stored value that does not convert to a whole number fails the row rather than
            // comparing as zero.
            const qint64 row = value.toLongLong(&ok);
            return ok && holds(op, row < number ? -1 : (row > number ? 1 : 0));
        }
        if (test == Test::Text)
            return withText(
                value, [this](QStringView row) { return holds(op, compareFolded(row, text)); });
        // For a pattern, the row's text is case-folded again on every call; the overload below
        // avoids that with the cache.
        return withText(value, [this](QStringView row) { return pattern.matches(row); });
    }

    bool matches(const QVariant &value, int row, const FoldedColumns &folded) const
    {
        // Only `like` comparisons on a column the cache holds use it, and `row` must be the index
        // the cache was folded with.
        if (test != Test::Pattern || !folded.holds(column))
            return matches(value);
        const std::optional<QStringView> text = folded.text(column, row);
        return text && pattern.matchesFolded(*text);
    }

    // Writes the SQL and its bound values together, so each `?` is matched by a value in the same
    // order. A Never comparison becomes the always-false 1 = 0.
    void appendSql(const Dialect &dialect, SqlFragment &out) const
    {
        const QString quoted = dialect.quote(columnName);
        switch (test) {
        case Test::IsNull:
            out.sql += quoted + QStringLiteral(" IS NULL");
            return;
        case Test::IsNotNull:
            out.sql += quoted + QStringLiteral(" IS NOT NULL");
            return;
        case Test::Never:
            out.sql += QStringLiteral("1 = 0");
            return;
        case Test::Number:
            out.sql += quoted + sqlOperator(op);
            out.values << number;
            return;
        case Test::Text:
            // foldedColumnSql appends its REPLACE values before the literal is appended, which
            // matches their order in the SQL text.
            out.sql += foldedColumnSql(quoted, text, out.values) + sqlOperator(op);
            out.values << text;
            return;
        case Test::Pattern:
            // On a numeric column, the number's decimal text is matched as a string through CAST.
            // A text column is folded against the SQL pattern, whose % and escapes also count as
            // characters the literal contains.
            out.sql +=
                dialect.likeExpression(numericColumn ? QStringLiteral("CAST(") + quoted +
                                                           QStringLiteral(" AS VARCHAR(30))")
                                                     : foldedColumnSql(quoted, text, out.values));
            out.values << text;
            return;
        }
    }
};

// Mirrors the parser's tree: a Comparison leaf uses `comparison`, while And and Or nodes use
// `children`.
struct BoundNode {
    FilterNode::Kind kind = FilterNode::Kind::Comparison;
    BoundComparison comparison;
    std::vector<BoundNode> children;

    // `compare(comparison)` decides each comparison; the tree joins them.
    template <typename Compare> bool matches(const Compare &compare) const
    {
        switch (kind) {
        case FilterNode::Kind::Comparison:
            return compare(comparison);
        // all_of stops at the first false child and any_of at the first true one, so later
        // comparisons are not evaluated.
        case FilterNode::Kind::And:
            return std::all_of(children.begin(), children.end(),
                               [&](const BoundNode &child) { return child.matches(compare); });
        case FilterNode::Kind::Or:
            return std::any_of(children.begin(), children.end(),
                               [&](const BoundNode &child) { return child.matches(compare); });
        }
        return false;
    }

    void addLikeColumns(QList<qsizetype> &columns) const
    {
        // Adds each `like` column only once, so FoldedColumns folds it once however often the
        // filter names it.
        if (kind == FilterNode::Kind::Comparison &&
            comparison.test == BoundComparison::Test::Pattern &&
            !columns.contains(comparison.column))
            columns << comparison.column;
        for (const BoundNode &child : children)
            child.addLikeColumns(columns);
    }

    void appendSql(const Dialect &dialect, SqlFragment &out) const
    {
        if (kind == FilterNode::Kind::Comparison) {
            comparison.appendSql(dialect, out);
            return;
        }
        // Every And/Or group is parenthesised, so the SQL follows the tree rather than SQL's own
        // precedence; for example, an Or under an And renders as (x AND (y OR z)).
        const QString joiner =
            kind == FilterNode::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        out.sql += u'(';
        for (size_t i = 0; i < children.size(); ++i) {
            if (i > 0)
                out.sql += joiner;
            children[i].appendSql(dialect, out);
        }
        out.sql += u')';
    }
};

namespace {

// Every binding error quotes the whole trimmed filter before the detail, in the same form as the
// parser's messages.
[[noreturn]] void refuse(const QString &filter, const QString &detail)
{
    throw Error(QStringLiteral("فیلتر «") + filter.trimmed() + QStringLiteral("»: ") + detail);
}

BoundComparison bindComparison(const FilterNode &node, const QList<Column> &columns,
                               const QString &filter)
{
    // Picks the first column whose name equals the filter's name, ignoring letter case.
    const auto found = std::find_if(columns.begin(), columns.end(), [&node](const Column &c) {
        return c.name.compare(node.column, Qt::CaseInsensitive) == 0;
    });
    if (found == columns.end())
        refuse(filter,
               QStringLiteral("ستون «") + node.column + QStringLiteral("» در این جدول وجود ندارد"));
    // Only numeric and Text columns can be filtered; any other type is refused when binding, not
    // when matching.
    if (!found->isNumeric() && found->type != ColumnType::Text)
        refuse(filter,
               QStringLiteral("ستون «") + found->name +
                   QStringLiteral("» را نمی‌توان در فیلتر به کار برد"));

    BoundComparison bound;
    bound.op = node.op;
    bound.column = found - columns.begin();
    bound.columnName = found->name;
    bound.numericColumn = found->isNumeric();
    using Test = BoundComparison::Test;
    // The order of cases matters. NULL comes first, and since the parser allows only = and <> with
    // it, anything but = means IS NOT NULL. Then comes `like` on any column, then text columns,
    // which take a number literal by its spelling. Last come numeric columns, where an unreadable
    // literal becomes Never rather than an error.
    if (node.value.kind == FilterLiteral::Kind::Null) {
        bound.test = node.op == FilterOperator::Equal ? Test::IsNull : Test::IsNotNull;
    } else if (node.op == FilterOperator::Like) {
        bound.test = Test::Pattern;
        bound.pattern = LikePattern(node.value.spelling);
        // The in-memory pattern and the SQL pattern are built from the same spelling, so both
        // paths read the same wildcards.
        bound.text = sqlLikePattern(node.value.spelling);
    } else if (!bound.numericColumn) {
        bound.test = Test::Text;
        bound.text = comparisonForm(node.value.spelling);
    } else if (const std::optional<qint64> number = numberIn(node.value)) {
        bound.test = Test::Number;
        bound.number = *number;
    } else {
        bound.test = Test::Never;
    }
    return bound;
}

// Recurses through the parse tree; a bad column anywhere aborts the whole bind with an Error.
BoundNode bindNode(const FilterNode &node, const QList<Column> &columns, const QString &filter)
{
    BoundNode bound;
    bound.kind = node.kind;
    if (node.kind == FilterNode::Kind::Comparison)
        bound.comparison = bindComparison(node, columns, filter);
    for (const FilterNode &child : node.children)
        bound.children.push_back(bindNode(child, columns, filter));
    return bound;
}

} // namespace

BoundFilter::BoundFilter() = default;

// A filter with no root, whether default-built or from blank text, matches every row.
bool BoundFilter::matches(const QVariant *rowValues) const
{
    return !m_root || m_root->matches([rowValues](const BoundComparison &comparison) {
        return comparison.matches(rowValues[comparison.column]);
    });
}

bool BoundFilter::matches(const QVariant *rowValues, int row, const FoldedColumns &folded) const
{
    return !m_root || m_root->matches([&](const BoundComparison &comparison) {
        return comparison.matches(rowValues[comparison.column], row, folded);
    });
}

QList<qsizetype> BoundFilter::likeColumns() const
{
    QList<qsizetype> columns;
    if (m_root)
        m_root->addLikeColumns(columns);
    return columns;
}

void FoldedColumns::fold(qsizetype column, const QVariant *values, int rows, int columnCount)
{
    // A column that is already held is never folded again, so clear() must be called once the rows
    // change.
    if (holds(column))
        return;
    // For example, three rows that fold to 2 units, NULL and 1 unit give 3 units, starts [0, 2, 2,
    // 3] and nulls [false, true, false]; a NULL row takes an empty span.
    Column &folded = m_columns[column];
    folded.starts.reserve(size_t(rows) + 1);
    folded.nulls.reserve(size_t(rows));
    FoldTable::Folded text;
    for (int r = 0; r < rows; ++r) {
        const QVariant &value = values[qsizetype(r) * columnCount + column];
        // starts[r] is recorded before row r's units are appended, and the push after the loop
        // closes the last span, giving rows + 1 entries.
        folded.starts.push_back(qsizetype(folded.units.size()));
        folded.nulls.push_back(value.isNull());
        if (value.isNull())
            continue;
        // `text` is reused across rows; fold clears it before writing.
        withText(value, [&](QStringView row) { caselessFold().fold(row, text); });
        folded.units.insert(folded.units.end(), text.begin(), text.end());
    }
    folded.starts.push_back(qsizetype(folded.units.size()));
}

std::optional<QStringView> FoldedColumns::text(qsizetype column, int row) const
{
    // Precondition: the column is held and `row` lies within the folded rows. Callers check
    // holds() first, as BoundComparison does.
    const Column &folded = *m_columns.constFind(column);
    if (folded.nulls[size_t(row)])
        return std::nullopt;
    const qsizetype start = folded.starts[size_t(row)];
    return QStringView(folded.units.data() + start, folded.starts[size_t(row) + 1] - start);
}

// A filter without a root yields an empty fragment, which selects every row.
SqlFragment BoundFilter::toSql(const Dialect &dialect) const
{
    SqlFragment fragment;
    if (m_root)
        m_root->appendSql(dialect, fragment);
    return fragment;
}

FilterExpression::FilterExpression() = default;

// The text is kept even when blank so that bind can quote it in errors. The tree is const and
// shared, so copies of an expression share one parse.
FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression expression;
    expression.m_text = text;
    if (!text.trimmed().isEmpty())
        expression.m_root = std::make_shared<const FilterNode>(FilterParser(text).parse());
    return expression;
}

BoundFilter FilterExpression::bind(const QList<Column> &columns) const
{
    BoundFilter filter;
    if (m_root)
        filter.m_root = std::make_shared<const BoundNode>(bindNode(*m_root, columns, m_text));
    return filter;
}

// Parses, binds and renders in one step, so a malformed filter or unknown column throws Error
// here. The outer parentheses let the caller join the condition to others with AND.
SqlFragment filterCondition(const QString &filter, const QString &table, const Dialect &dialect)
{
    SqlFragment condition = FilterExpression::parse(filter)
                                .bind(Schema::instance().table(table).columns)
                                .toSql(dialect);
    condition.sql = QLatin1Char('(') + condition.sql + QLatin1Char(')');
    return condition;
}

} // namespace pension::data
