/*
 * Reads the record-filter text into a FilterNode tree by recursive descent. tokenize runs once
 * over the whole text, producing tokens with source offsets and a closing End token. parse then
 * descends through disjunction, conjunction, operand and comparison: joined builds the `or` and
 * `and` levels, and operand handles parentheses up to a fixed depth. Keywords are matched in any
 * letter case, digits in numbers are Latinised, and every error throws Error through fail with the
 * full filter and the offending source.
 */
#include "data/filter_parser.h"

#include "data/error.h"
#include "data/persian_text.h"

#include <QHash>
#include <QRegularExpression>

namespace pension::data {

namespace {

// Deeper nesting than any screen builds; the limit keeps the recursion off the stack's end.
constexpr int maxNesting = 100;

bool isWordCharacter(QChar c)
{
    // '.' is allowed inside words, so a number like 1.5 stays one token and is judged as a whole.
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

bool isOperatorCharacter(QChar c)
{
    // '!' counts as an operator character only so that != is read as one token and then refused as
    // an unknown operator.
    return c == u'=' || c == u'<' || c == u'>' || c == u'!';
}

bool isNumber(const QString &latin)
{
    // Runs on text that is already Latinised: an optional minus followed by ASCII digits only. So
    // 12 and -7 pass, while 1.5 and 12ab fail.
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]+$"));
    return pattern.match(latin).hasMatch();
}

const QHash<QString, FilterOperator> &operators()
{
    static const QHash<QString, FilterOperator> table{
        {QStringLiteral("="), FilterOperator::Equal},
        {QStringLiteral("<>"), FilterOperator::NotEqual},
        {QStringLiteral("<"), FilterOperator::Less},
        {QStringLiteral(">"), FilterOperator::Greater},
        {QStringLiteral("<="), FilterOperator::LessEqual},
        {QStringLiteral(">="), FilterOperator::GreaterEqual}};
    return table;
}

const QString &operatorList()
{
    static const QString list = QStringLiteral("= <> < > <= >= like");
    return list;
}

} // namespace

FilterParser::FilterParser(const QString &text) : m_text(text) {}

// After the root, any leftover token is an error. An extra ')' gets its own message; anything else
// is reported as stray, for example the second condition in "a = 1 b = 2".
FilterNode FilterParser::parse()
{
    tokenize();
    FilterNode root = disjunction(0);
    if (next().kind == Token::Kind::Close)
        fail(QStringLiteral("پرانتز «)» جفت ندارد"));
    if (next().kind != Token::Kind::End)
        failStray(next());
    return root;
}

void FilterParser::tokenize()
{
    qsizetype i = 0;
    while (i < m_text.size()) {
        const QChar c = m_text[i];
        Token token;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A minus starts a number only when a digit follows it directly, and QChar::isDigit also
        // accepts Persian and Arabic-Indic digits.
        if (c == u'\'')
            token = quotedText(i);
        else if (c.isDigit() || (c == u'-' && i + 1 < m_text.size() && m_text[i + 1].isDigit()))
            token = number(i);
        else if (c.isLetter() || c == u'_')
            token = word(i);
        else if (isOperatorCharacter(c))
            token = operatorToken(i);
        else if (c == u'(' || c == u')')
            token = {c == u'(' ? Token::Kind::Open : Token::Kind::Close, i, i + 1, {}};
        else
            fail(QStringLiteral("نویسه «") + c + QStringLiteral("» در فیلتر جایی ندارد"));
        // Each token records its begin and end offsets, used both to resume scanning and to quote
        // the source in messages. The End token closes the list for lookahead.
        m_tokens << token;
        i = token.end;
    }
    m_tokens << Token{Token::Kind::End, m_text.size(), m_text.size(), {}};
}

FilterParser::Token FilterParser::quotedText(qsizetype begin) const
{
    QString value;
    // A doubled quote inside the text yields one quote, so 'it''s' gives it's; reaching the end
    // with no closing quote is an error.
    for (qsizetype i = begin + 1; i < m_text.size(); ++i) {
        if (m_text[i] != u'\'') {
            value += m_text[i];
        } else if (i + 1 < m_text.size() && m_text[i + 1] == u'\'') {
            value += u'\'';
            ++i;
        } else {
            return {Token::Kind::Text, begin, i + 1, value};
        }
    }
    fail(QStringLiteral("متن «") + m_text.mid(begin) + QStringLiteral("» با ' بسته نشده است"));
}

FilterParser::Token FilterParser::word(qsizetype begin) const
{
    qsizetype end = begin;
    while (end < m_text.size() && isWordCharacter(m_text[end]))
        ++end;
    return {Token::Kind::Name, begin, end, m_text.mid(begin, end - begin)};
}

FilterParser::Token FilterParser::number(qsizetype begin) const
{
    // The digits after an optional minus are scanned as a word, so trailing letters or a dot join
    // the token and the whole of it is refused (for example 12ab). The value is the Latinised
    // source, so ۱۲ becomes 12.
    Token token = word(m_text[begin] == u'-' ? begin + 1 : begin);
    token.kind = Token::Kind::Number;
    token.begin = begin;
    token.value = latinDigits(sourceOf(token));
    if (!isNumber(token.value))
        fail(QStringLiteral("«") + sourceOf(token) + QStringLiteral("» عدد درستی نیست"));
    return token;
}

FilterParser::Token FilterParser::operatorToken(qsizetype begin) const
{
    // Takes the longest run of operator characters, which must be one of the six operators, so =<
    // or == are refused rather than split.
    qsizetype end = begin;
    while (end < m_text.size() && isOperatorCharacter(m_text[end]))
        ++end;
    const QString text = m_text.mid(begin, end - begin);
    if (!operators().contains(text))
        fail(QStringLiteral("عملگر «") + text + QStringLiteral("» شناخته نیست؛ عملگرها: ") +
             operatorList());
    return {Token::Kind::Operator, begin, end, text};
}

FilterNode FilterParser::disjunction(int depth)
{
    return joined(FilterNode::Kind::Or, QLatin1String("or"), &FilterParser::conjunction, depth);
}

FilterNode FilterParser::conjunction(int depth)
{
    return joined(FilterNode::Kind::And, QLatin1String("and"), &FilterParser::operand, depth);
}

// Parses one `part`, then another each time `keyword` follows, collecting them into one flat node.
// For example, a = 1 or b = 2 or c = 3 becomes one Or with three children, and a lone part is
// returned without a wrapper. Because disjunction calls this with conjunction as its part, `and`
// binds tighter than `or`.
FilterNode FilterParser::joined(FilterNode::Kind kind, QLatin1String keyword,
                                FilterNode (FilterParser::*part)(int), int depth)
{
    FilterNode first = (this->*part)(depth);
    if (!nextIsKeyword(keyword))
        return first;
    FilterNode node;
    node.kind = kind;
    node.children.push_back(std::move(first));
    while (nextIsKeyword(keyword)) {
        take();
        node.children.push_back((this->*part)(depth));
    }
    return node;
}

FilterNode FilterParser::operand(int depth)
{
    if (next().kind != Token::Kind::Open)
        return comparison();
    // The depth is checked before the parenthesis is consumed, and each nested group adds one, so
    // at most maxNesting levels are accepted.
    if (depth >= maxNesting)
        fail(QStringLiteral("پرانتزهای تودرتو بیش از اندازه است"));
    take();
    FilterNode inner = disjunction(depth + 1);
    // End inside a group means a missing ')'; any other token here is stray text after a complete
    // inner condition.
    if (next().kind == Token::Kind::End)
        fail(QStringLiteral("پرانتز «(» بسته نشده است"));
    if (next().kind != Token::Kind::Close)
        failStray(next());
    take();
    return inner;
}

FilterNode FilterParser::comparison()
{
    // A comparison always takes three tokens: a name, an operator and a value. A keyword such as
    // and, like or null cannot stand in for a column name.
    const Token name = take();
    if (name.kind == Token::Kind::End)
        fail(QStringLiteral("پس از «") + m_text.left(name.begin).trimmed() +
             QStringLiteral("» شرطی نیامده است"));
    if (name.kind != Token::Kind::Name || isKeyword(name))
        fail(QStringLiteral("به جای «") + sourceOf(name) + QStringLiteral("» نام ستون لازم است"));
    const Token op = take();
    FilterNode node;
    node.column = name.value;
    node.op = comparisonOperator(name, op);
    const Token value = take();
    node.value = literal(value, span(name, op));
    // NULL is accepted only with = and <>, which bind turns into IS NULL and IS NOT NULL.
    if (node.value.kind == FilterLiteral::Kind::Null && node.op != FilterOperator::Equal &&
        node.op != FilterOperator::NotEqual)
        fail(QStringLiteral("«") + span(name, value) +
             QStringLiteral("»: با NULL تنها = یا <> به کار می‌رود"));
    return node;
}

FilterOperator FilterParser::comparisonOperator(const Token &name, const Token &op) const
{
    // `like` arrives as a Name token because it is spelled with letters, and it is matched in any
    // letter case.
    if (op.kind == Token::Kind::Name &&
        op.value.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0)
        return FilterOperator::Like;
    if (op.kind != Token::Kind::Operator)
        fail(QStringLiteral("پس از «") + sourceOf(name) +
             QStringLiteral("» عملگر مقایسه لازم است (") + operatorList() +
             QStringLiteral(")، نه ") + describe(op));
    return operators().value(op.value);
}

FilterLiteral FilterParser::literal(const Token &token, const QString &comparisonSoFar) const
{
    switch (token.kind) {
    case Token::Kind::Text:
        return {FilterLiteral::Kind::Text, token.value};
    case Token::Kind::Number:
        return {FilterLiteral::Kind::Number, token.value};
    case Token::Kind::Name:
        // A bare word other than null must be quoted. An and/or in the value's place falls through
        // to the missing-value message instead, as do an operator, a parenthesis and the end.
        if (token.value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            return {FilterLiteral::Kind::Null, {}};
        if (!isJoiner(token))
            fail(QStringLiteral("مقدار «") + token.value +
                 QStringLiteral("» باید میان دو علامت ' نوشته شود"));
        break;
    default:
        break;
    }
    fail(QStringLiteral("پس از «") + comparisonSoFar + QStringLiteral("» مقداری نیامده است"));
}

bool FilterParser::isJoiner(const Token &token)
{
    return token.kind == Token::Kind::Name &&
           (token.value.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0 ||
            token.value.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0);
}

bool FilterParser::isKeyword(const Token &token)
{
    return isJoiner(token) ||
           token.value.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0 ||
           token.value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

bool FilterParser::nextIsKeyword(QLatin1String keyword) const
{
    return next().kind == Token::Kind::Name &&
           next().value.compare(keyword, Qt::CaseInsensitive) == 0;
}

QString FilterParser::sourceOf(const Token &token) const
{
    return span(token, token);
}

// Messages quote the text exactly as typed, from the start of `from` to the end of `to`.
QString FilterParser::span(const Token &from, const Token &to) const
{
    return m_text.mid(from.begin, to.end - from.begin);
}

QString FilterParser::describe(const Token &token) const
{
    if (token.kind == Token::Kind::End)
        return QStringLiteral("پایان فیلتر");
    return QStringLiteral("«") + sourceOf(token) + QStringLiteral("»");
}

void FilterParser::failStray(const Token &token) const
{
    fail(QStringLiteral("«") + sourceOf(token) + QStringLiteral("» پس از شرطی کامل آمده است؛ ") +
         QStringLiteral("شرط‌ها با and یا or به هم می‌پیوندند"));
}

// Every parse error throws Error quoting the whole trimmed filter followed by the detail.
void FilterParser::fail(const QString &detail) const
{
    throw Error(QStringLiteral("فیلتر «") + m_text.trimmed() + QStringLiteral("» نادرست است: ") +
                detail);
}

} // namespace pension::data
