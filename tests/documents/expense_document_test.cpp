/*
 * Exercises ExpenseDocument on each backend. create hands out document numbers, open reads a
 * document's stored lines, and the lines record set is edited in place. store writes the lines
 * back under a recipient and, optionally, under a new free number. The tests cover number
 * allocation, two workstations on separate connections, the paid amount, refusals that must leave
 * stored rows untouched, and 64-bit overflow in paidAmount and total.
 */
#include "documents_fixture.h"

#include "documents/expense_document.h"

#include <barrier>
#include <set>
#include <thread>

using namespace pension;
using namespace pension::documents;

namespace {

class ExpenseDocumentTest : public pension::testing::DocumentsTest {
protected:
    // The stored lines of a document as "recipient|description|paid".
    QStringList storedLines(qint64 number)
    {
        // The upper-case ID column is quoted through the database so it keeps its name on each
        // dialect; ordering by it gives the lines in insertion order.
        QSqlQuery query = db().exec(QStringLiteral("SELECT girande, sharh, jam FROM sanad_hazine "
                                                   "WHERE sh_sanad = ? ORDER BY ") +
                                        db().quote(QStringLiteral("ID")),
                                    {number});
        QStringList lines;
        while (query.next())
            lines << query.value(0).toString() + u'|' + query.value(1).toString() + u'|' +
                         query.value(2).toString();
        return lines;
    }

    // Types a line into the open document: description, gross and deductions.
    static void typeLine(ExpenseDocument &document, const QString &recipient,
                         const QString &description, qint64 gross, qint64 deductions)
    {
        // Only the fields are set here; jam is left for store to compute.
        document.appendLine(recipient);
        document.lines().setValue(QStringLiteral("sharh"), description);
        document.lines().setValue(QStringLiteral("mablagh"), gross);
        document.lines().setValue(QStringLiteral("kosorat"), deductions);
    }
};

TEST_P(ExpenseDocumentTest, NumbersStartAtOneAndFollowTheHighestStored)
{
    // An empty table starts at 1.
    EXPECT_EQ(ExpenseDocument::create(db()), 1);
    addLine(41, QStringLiteral("رضا"), QStringLiteral("قدیمی"), 10, 0);
    addLine(7, QStringLiteral("رضا"), QStringLiteral("قدیمی"), 10, 0);
    ExpenseDocument open(db());
    open.open(7);
    // The new number is the highest stored (41) plus one, not the open document's 7 plus one.
    EXPECT_EQ(ExpenseDocument::create(db(), QStringLiteral("مینا")), 42) << "whatever is open";
    const QStringList created = storedLines(42);
    ASSERT_EQ(created.size(), 1);
    // create with a recipient also stores a first line carrying that recipient, so the number is
    // taken in the table at once.
    EXPECT_TRUE(created.first().startsWith(QStringLiteral("مینا|"))) << "its first line";
}

TEST_P(ExpenseDocumentTest, TwoWorkstationsNeverShareANumber)
{
    constexpr int PerWorkstation = 15;
    std::vector<qint64> numbers[2];
    auto workstation = [this](std::vector<qint64> &taken) {
        // Each thread opens its own connection from the test database URL, as two workstations
        // would.
        std::unique_ptr<data::Database> database = data::Database::open(m_test.url());
        for (int i = 0; i < PerWorkstation; ++i)
            taken.push_back(ExpenseDocument::create(*database));
    };
    std::thread first(workstation, std::ref(numbers[0]));
    std::thread second(workstation, std::ref(numbers[1]));
    first.join();
    second.join();
    std::set<qint64> distinct(numbers[0].begin(), numbers[0].end());
    distinct.insert(numbers[1].begin(), numbers[1].end());
    // Thirty distinct numbers whose highest is 30 means no number was given out twice and none was
    // skipped. The table count shows each one was stored.
    EXPECT_EQ(distinct.size(), 2u * PerWorkstation);
    EXPECT_EQ(*distinct.rbegin(), 2 * PerWorkstation);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(DISTINCT sh_sanad) FROM sanad_hazine")).toInt(),
        2 * PerWorkstation);
}

TEST_P(ExpenseDocumentTest, TwoWorkstationsNeverMoveDocumentsToOneNumber)
{
    constexpr int Moves = 20;
    const QString recipients[2] = {QStringLiteral("رضا"), QStringLiteral("سارا")};
    for (int w = 0; w < 2; ++w) {
        addLine(w + 1, recipients[w], QStringLiteral("الف"), 10, 0);
        addLine(w + 1, recipients[w], QStringLiteral("ب"), 20, 0);
    }
    qint64 moved[2] = {};
    // Both move their document to the same free number at once, number after number; one of
    // each pair is refused.
    std::barrier together(2);
    // Each workstation opens its own document (1 or 2) on its own connection.
    auto workstation = [&](int w) {
        std::unique_ptr<data::Database> database = data::Database::open(m_test.url());
        ExpenseDocument document(*database);
        document.open(w + 1);
        for (int i = 0; i < Moves; ++i) {
            // The barrier makes both threads call store with the same target number in every
            // round. The refused one throws Error, which is caught, so it keeps its number and
            // tries again next round.
            together.arrive_and_wait();
            try {
                document.store(recipients[w], 100 + i);
            } catch (const Error &) {
            }
        }
        moved[w] = document.number();
    };
    std::thread first(workstation, 0);
    std::thread second(workstation, 1);
    first.join();
    second.join();
    // Different final numbers, and each document still holding exactly its own two lines, show no
    // store merged the documents.
    EXPECT_NE(moved[0], moved[1]);
    for (int w = 0; w < 2; ++w)
        EXPECT_EQ(storedLines(moved[w]), (QStringList{recipients[w] + QStringLiteral("|الف|10"),
                                                      recipients[w] + QStringLiteral("|ب|20")}))
            << w;
}

TEST_P(ExpenseDocumentTest, EnterAndStoreComputeThePaidAmount)
{
    const qint64 number = ExpenseDocument::create(db());
    ExpenseDocument document(db());
    document.open(number);
    // The line is edited directly, without typeLine, so recomputeCurrentLine is what fills jam:
    // 1,000,000 − 150,000 = 850,000.
    document.lines().edit();
    document.lines().setValue(QStringLiteral("sharh"), QStringLiteral("حق الزحمه"));
    document.lines().setValue(QStringLiteral("mablagh"), 1'000'000);
    document.lines().setValue(QStringLiteral("kosorat"), 150'000);
    document.recomputeCurrentLine();
    EXPECT_EQ(document.lines().value(QStringLiteral("jam")).toLongLong(), 850'000);

    typeLine(document, {}, QStringLiteral("ایاب و ذهاب"), 200, 0);
    // The spaces around the recipient are trimmed, and it is written on every line, including the
    // one typed with none. The total is 850,000 + 200.
    document.store(QStringLiteral(" علی "));
    EXPECT_EQ(storedLines(number), (QStringList{QStringLiteral("علی|حق الزحمه|850000"),
                                                QStringLiteral("علی|ایاب و ذهاب|200")}));
    EXPECT_EQ(document.content().total(), 850'200);
}

TEST_P(ExpenseDocumentTest, StoreKeepsTheOpenedNumberUnlessTheLinesMoveToAFreeOne)
{
    addLine(3, QStringLiteral("رضا"), QStringLiteral("الف"), 10, 0);
    addLine(3, QStringLiteral("رضا"), QStringLiteral("ب"), 20, 0);
    addLine(4, QStringLiteral("سارا"), QStringLiteral("ج"), 30, 0);
    ExpenseDocument document(db());
    document.open(3);
    // Opening reads the recipient from the stored lines.
    EXPECT_EQ(document.storedRecipient(), QStringLiteral("رضا"));

    // Store with no number keeps document 3 where it is.
    document.store(QStringLiteral("رضا"));
    EXPECT_EQ(storedLines(3).size(), 2);
    // Number 4 is taken, so the move is refused with a message naming it, and neither document
    // changes.
    EXPECT_EQ(pension::testing::messageOf([&] { document.store(QStringLiteral("رضا"), 4); }),
              QStringLiteral("سند شماره 4 وجود دارد"));
    EXPECT_EQ(storedLines(3).size(), 2);
    EXPECT_EQ(storedLines(4), QStringList{QStringLiteral("سارا|ج|30")});

    // A free number takes both lines, empties number 3 and becomes the open document's number.
    document.store(QStringLiteral("رضا"), 9);
    EXPECT_TRUE(storedLines(3).isEmpty());
    EXPECT_EQ(storedLines(9).size(), 2);
    EXPECT_EQ(document.number(), 9);
}

TEST_P(ExpenseDocumentTest, ABlankRecipientOrAFailedLineStoresNothing)
{
    addLine(5, QStringLiteral("رضا"), QStringLiteral("الف"), 10, 0);
    addLine(5, QStringLiteral("رضا"), QStringLiteral("ب"), 20, 0);
    const QStringList before = storedLines(5);
    ExpenseDocument document(db());
    document.open(5);
    // A null recipient and a whitespace-only one get the same refusal.
    for (const QString &blank : {QString(), QStringLiteral("   ")})
        EXPECT_EQ(pension::testing::messageOf([&] { document.store(blank); }),
                  QStringLiteral("لطفا نام گیرنده را وارد کنید"));
    EXPECT_EQ(storedLines(5), before);

    // The second line fails after the first was stamped with the new recipient.
    failWhen(QStringLiteral("sanad_hazine"), QStringLiteral("UPDATE"),
             QStringLiteral("NEW.sharh = 'ب'"));
    EXPECT_TRUE(pension::testing::messageOf([&] {
                    document.store(QStringLiteral("سارا"));
                }).startsWith(QStringLiteral("خطای پایگاه داده: ")));
    EXPECT_EQ(storedLines(5), before);
    // storedRecipient reads the database again, so it still gives the old recipient and not the
    // refused one.
    EXPECT_EQ(document.storedRecipient(), QStringLiteral("رضا")) << "read again";
}

TEST_P(ExpenseDocumentTest, APaidAmountBeyond64BitsIsRefused)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    // A missing gross counts as zero: 0 − 250 = −250.
    EXPECT_EQ(paidAmount(QVariant(), QVariant(250)), -250);
    // −2 − max lies below the smallest qint64, so paidAmount throws instead of wrapping.
    EXPECT_FALSE(pension::testing::messageOf([&] { paidAmount(-2, max); }).isEmpty());
    const DocumentContent content{
        .number = 1, .recipient = {}, .lines = {{.paid = max}, {.paid = 1}}};
    // total adds the paid amounts, and max + 1 overflows there too, so it throws as well.
    EXPECT_FALSE(pension::testing::messageOf([&] { content.total(); }).isEmpty());
}

PENSION_BACKEND_TESTS(ExpenseDocumentTest);

} // namespace
