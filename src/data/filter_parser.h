#pragma once

#include <QList>
#include <QString>
#include <vector>

namespace pension::data {

enum class FilterOperator { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

struct FilterLiteral {
    enum class Kind { Text, Number, Null };
    Kind kind = Kind::Null;
    QString spelling; // text without its quotes; a number with Latin digits, leading zeros kept
};

// One node of a parsed filter: a comparison, or `and` / `or` over two or more children.
struct FilterNode {
    enum class Kind { Comparison, And, Or };
    Kind kind = Kind::Comparison;
    QString column; // as written
    FilterOperator op = FilterOperator::Equal;
    FilterLiteral value;
    std::vector<FilterNode> children;
};

// Recursive descent over the record-filter language. Every refusal is an Error that quotes the
// whole filter and the offending part of it.
class FilterParser {
public:
    explicit FilterParser(const QString &text);
    // The text must hold at least one comparison.
    FilterNode parse();

private:
    struct Token {
        enum class Kind { Name, Text, Number, Operator, Open, Close, End };
        Kind kind = Kind::End;
        qsizetype begin = 0;
        qsizetype end = 0;
        QString value; // a text without quotes, a number with Latin digits
    };

    void tokenize();
    Token quotedText(qsizetype begin) const;
    Token word(qsizetype begin) const;
    Token number(qsizetype begin) const;
    Token operatorToken(qsizetype begin) const;

    // `and` binds tighter than `or`; `depth` counts open parentheses.
    FilterNode disjunction(int depth);
    FilterNode conjunction(int depth);
    FilterNode joined(FilterNode::Kind kind, QLatin1String keyword,
                      FilterNode (FilterParser::*part)(int), int depth);
    FilterNode operand(int depth);
    FilterNode comparison();
    FilterOperator comparisonOperator(const Token &name, const Token &op) const;
    FilterLiteral literal(const Token &token, const QString &comparisonSoFar) const;

    const Token &next() const { return m_tokens[m_position]; }
    Token take() { return m_tokens[m_position++]; }
    bool nextIsKeyword(QLatin1String keyword) const;
    static bool isJoiner(const Token &token); // and, or
    static bool isKeyword(const Token &token);
    QString sourceOf(const Token &token) const;
    QString span(const Token &from, const Token &to) const;
    QString describe(const Token &token) const;
    [[noreturn]] void failStray(const Token &token) const; // text after a complete condition
    [[noreturn]] void fail(const QString &detail) const;

    QString m_text;
    QList<Token> m_tokens;
    qsizetype m_position = 0;
};

} // namespace pension::data
