#include "data/filter_expression.h"

#include "data/error.h"
#include "data/filter_parser.h"
#include "data/persian_text.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>

namespace pension::data {

namespace {

// Every UTF-16 unit's comparison form, read off comparisonForm itself (which works unit by
// unit), so rows fold without an allocation and exactly as everywhere else in the system.
class FoldTable {
public:
    explicit FoldTable(bool ignoreCase)
    {
        QString units(qsizetype(m_map.size()), Qt::Uninitialized);
        for (qsizetype u = 0; u < units.size(); ++u)
            units[u] = QChar(char16_t(u));
        const QString folded = comparisonForm(units);
        Q_ASSERT(folded.size() == units.size());
        for (qsizetype u = 0; u < units.size(); ++u)
            m_map[u] = ignoreCase ? folded[u].toCaseFolded().unicode() : folded[u].unicode();
    }

    char16_t operator()(QChar c) const { return m_map[c.unicode()]; }

    QString apply(QStringView text) const
    {
        QString result(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            result[i] = QChar((*this)(text[i]));
        return result;
    }

    // For each folded character, the characters that fold into it.
    QHash<QChar, QString> sources() const
    {
        QHash<QChar, QString> result;
        for (qsizetype u = 0; u < qsizetype(m_map.size()); ++u) {
            if (m_map[u] != u)
                result[QChar(m_map[u])] += QChar(char16_t(u));
        }
        return result;
    }

private:
    std::array<char16_t, 0x10000> m_map;
};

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
    const FoldTable &fold = exactFold();
    const qsizetype common = std::min(row.size(), literal.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = fold(row[i]);
        const char16_t b = literal[i].unicode();
        if (a != b)
            return a < b ? -1 : 1;
    }
    return row.size() < literal.size() ? -1 : (row.size() > literal.size() ? 1 : 0);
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

    bool matches(QStringView text) const
    {
        if (m_runs.size() == 1)
            return text.size() == m_runs.first().size() && runAt(text, 0, m_runs.first());
        const QString &head = m_runs.first();
        const QString &tail = m_runs.last();
        if (text.size() < head.size() + tail.size() || !runAt(text, 0, head) ||
            !runAt(text, text.size() - tail.size(), tail))
            return false;
        qsizetype from = head.size();
        const qsizetype to = text.size() - tail.size();
        for (qsizetype r = 1; r + 1 < m_runs.size(); ++r) {
            const qsizetype found = find(text, from, to, m_runs[r]);
            if (found < 0)
                return false;
            from = found + m_runs[r].size();
        }
        return true;
    }

private:
    static bool runAt(QStringView text, qsizetype at, QStringView run)
    {
        const FoldTable &fold = caselessFold();
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (fold(text[at + i]) != run[i].unicode())
                return false;
        }
        return true;
    }

    // Where `run` first lies wholly inside text[from, to), or -1.
    static qsizetype find(QStringView text, qsizetype from, qsizetype to, QStringView run)
    {
        for (qsizetype at = from; at + run.size() <= to; ++at) {
            if (runAt(text, at, run))
                return at;
        }
        return -1;
    }

    QList<QString> m_runs;
};

// The pattern for the dialect's LIKE, whose escape character is a backslash.
QString sqlLikePattern(QStringView spelling)
{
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
    const qint64 value = comparisonForm(literal.spelling).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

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
template <typename Use> bool withText(const QVariant &value, Use use)
{
    if (value.metaType().id() == QMetaType::QString)
        return use(QStringView(*static_cast<const QString *>(value.constData())));
    const QString text = value.toString();
    return use(QStringView(text));
}

// `column`, folded in SQL as comparisonForm would fold it, as far as `literal` can tell:
// only the characters that fold into one of the literal's characters need replacing.
QString foldedColumnSql(const QString &column, QStringView literal, QVariantList &values)
{
    static const QHash<QChar, QString> sources = exactFold().sources();
    QString expression = column;
    QString seen;
    for (const QChar target : literal) {
        if (seen.contains(target))
            continue;
        seen += target;
        for (const QChar source : sources.value(target)) {
            expression = QStringLiteral("REPLACE(") + expression + QStringLiteral(", ?, ?)");
            values << QString(source) << QString(target);
        }
    }
    return expression;
}

} // namespace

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
        if (value.isNull())
            return false;
        if (test == Test::Number) {
            bool ok = false;
            const qint64 row = value.toLongLong(&ok);
            return ok && holds(op, row < number ? -1 : (row > number ? 1 : 0));
        }
        if (test == Test::Text)
            return withText(
                value, [this](QStringView row) { return holds(op, compareFolded(row, text)); });
        return withText(value, [this](QStringView row) { return pattern.matches(row); });
    }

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
            out.sql += foldedColumnSql(quoted, text, out.values) + sqlOperator(op);
            out.values << text;
            return;
        case Test::Pattern:
            out.sql +=
                dialect.likeExpression(numericColumn ? QStringLiteral("CAST(") + quoted +
                                                           QStringLiteral(" AS VARCHAR(30))")
                                                     : foldedColumnSql(quoted, text, out.values));
            out.values << text;
            return;
        }
    }
};

struct BoundNode {
    FilterNode::Kind kind = FilterNode::Kind::Comparison;
    BoundComparison comparison;
    std::vector<BoundNode> children;

    bool matches(const QVariant *row) const
    {
        switch (kind) {
        case FilterNode::Kind::Comparison:
            return comparison.matches(row[comparison.column]);
        case FilterNode::Kind::And:
            return std::all_of(children.begin(), children.end(),
                               [row](const BoundNode &child) { return child.matches(row); });
        case FilterNode::Kind::Or:
            return std::any_of(children.begin(), children.end(),
                               [row](const BoundNode &child) { return child.matches(row); });
        }
        return false;
    }

    void appendSql(const Dialect &dialect, SqlFragment &out) const
    {
        if (kind == FilterNode::Kind::Comparison) {
            comparison.appendSql(dialect, out);
            return;
        }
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

[[noreturn]] void refuse(const QString &filter, const QString &detail)
{
    throw Error(QStringLiteral("فیلتر «") + filter.trimmed() + QStringLiteral("»: ") + detail);
}

BoundComparison bindComparison(const FilterNode &node, const QList<Column> &columns,
                               const QString &filter)
{
    const auto found = std::find_if(columns.begin(), columns.end(), [&node](const Column &c) {
        return c.name.compare(node.column, Qt::CaseInsensitive) == 0;
    });
    if (found == columns.end())
        refuse(filter,
               QStringLiteral("ستون «") + node.column + QStringLiteral("» در این جدول وجود ندارد"));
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
    if (node.value.kind == FilterLiteral::Kind::Null) {
        bound.test = node.op == FilterOperator::Equal ? Test::IsNull : Test::IsNotNull;
    } else if (node.op == FilterOperator::Like) {
        bound.test = Test::Pattern;
        bound.pattern = LikePattern(node.value.spelling);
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

bool BoundFilter::matches(const QVariant *rowValues) const
{
    return !m_root || m_root->matches(rowValues);
}

SqlFragment BoundFilter::toSql(const Dialect &dialect) const
{
    SqlFragment fragment;
    if (m_root)
        m_root->appendSql(dialect, fragment);
    return fragment;
}

FilterExpression::FilterExpression() = default;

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

} // namespace pension::data
