/*
 * Checks the list of expense documents. readDocumentList reads one entry for each distinct pair of
 * number and recipient in the stored lines. filterDocumentList narrows such a list by a typed
 * number and recipient text, and throws when the number is not plain digits. The database case
 * runs on each backend, while the filter cases need no database.
 */
#include "documents_fixture.h"

#include "documents/document_list.h"

using namespace pension;
using namespace pension::documents;

namespace {

class DocumentListTest : public pension::testing::DocumentsTest {};

// Renders entries as "number recipient" so that whole lists compare as string lists.
QStringList shown(const QList<DocumentEntry> &entries)
{
    QStringList lines;
    for (const DocumentEntry &entry : entries)
        lines << QString::number(entry.number) + u' ' + entry.recipient;
    return lines;
}

TEST_P(DocumentListTest, ListsEachNumberAndRecipientOnceInNumberOrder)
{
    addLine(12, QStringLiteral("علی"), QStringLiteral("الف"), 1, 0);
    addLine(3, QStringLiteral("سارا"), QStringLiteral("ب"), 1, 0);
    addLine(12, QStringLiteral("علی"), QStringLiteral("ج"), 1, 0);
    addLine(12, QStringLiteral("مهدی"), QStringLiteral("د"), 1, 0);
    addLine(100, QStringLiteral("علی"), QStringLiteral("ه"), 1, 0);
    EXPECT_EQ(shown(readDocumentList(db())),
              (QStringList{QStringLiteral("3 سارا"), QStringLiteral("12 علی"),
                           QStringLiteral("12 مهدی"), QStringLiteral("100 علی")}));
}

TEST(DocumentListFilter, NarrowsByNumberAndRecipientFromValues)
{
    // The stored company name is written with a different kaf letter than the one typed in the
    // fourth case below.
    const QList<DocumentEntry> entries = {{12, QStringLiteral("علی")},
                                          {12, QStringLiteral("مهدی")},
                                          {13, QStringLiteral("شركت O'Neil")},
                                          {120, QStringLiteral("علی")}};
    struct Case {
        QString number, recipient;
        QStringList expected;
    };
    // Blank filters keep every entry. "۱۲" in Persian digits matches 12 but not 120, so the number
    // must match whole. The recipient still matches across the two kaf letters. A quote is matched
    // as plain text, and spaces around a number are dropped.
    const Case cases[] = {
        {{}, {}, shown(entries)},
        {QStringLiteral("12"), QStringLiteral("علی"), {QStringLiteral("12 علی")}},
        {QStringLiteral("۱۲"), {}, {QStringLiteral("12 علی"), QStringLiteral("12 مهدی")}},
        {{}, QStringLiteral("شرکت O'N"), {QStringLiteral("13 شركت O'Neil")}},
        {{}, QStringLiteral("' or ''='"), {}},
        {QStringLiteral(" 120 "), {}, {QStringLiteral("120 علی")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(filterDocumentList(entries, c.number, c.recipient)), c.expected)
            << c.number.toStdString() << " / " << c.recipient.toStdString();
}

TEST(DocumentListFilter, ANumberThatIsNotDigitsIsRefused)
{
    // Letters, SQL-like text, a minus sign and a value too large for 64 bits all get the same
    // refusal message.
    for (const QString &typed : {QStringLiteral("12a"), QStringLiteral("1 or 1=1"),
                                 QStringLiteral("-3"), QStringLiteral("99999999999999999999")})
        EXPECT_EQ(pension::testing::messageOf([&] { filterDocumentList({}, typed, {}); }),
                  QStringLiteral("شماره سند باید عدد باشد"))
            << typed.toStdString();
}

// Instantiates the parameterised cases of this fixture through the project's backend macro.
PENSION_BACKEND_TESTS(DocumentListTest);

} // namespace
