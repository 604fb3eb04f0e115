/*
 * Checks, on the PostgreSQL backend only, that rows queued with PostgresCopy::add and sent with
 * send reach a table exactly as written. It also checks that a refused batch leaves no rows
 * behind, and that the copy runs over the fixture's own connection, inside its transaction and
 * while a read is still open. Each test builds its PostgresCopy through copy(), which aims at the
 * amount and note columns of the table made in SetUp. Each test then reads the table back through
 * db(). The calls always come as add, add, send; after a failed send, the same object takes a new
 * batch.
 */
#include "data/postgres_copy.h"

#include "data/error.h"
#include "support/test_database.h"

#include <QSqlQuery>

using namespace pension;
using namespace pension::data;
using pension::testing::Backend;

namespace {

class PostgresCopyTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override
    {
        // The fixture runs once per backend. Other backends skip here, before the table is made,
        // so no test body runs on them.
        if (GetParam() != Backend::Postgres)
            GTEST_SKIP() << "COPY is PostgreSQL's";
        // note is only 12 wide so the refusal test can overflow it. The quoted "ID" column keeps
        // the order of arrival, which the reads sort by.
        db().exec(QStringLiteral("CREATE TABLE copied (\"ID\" SERIAL PRIMARY KEY, amount BIGINT, "
                                 "note VARCHAR(12))"));
    }

    PostgresCopy copy()
    {
        return {db(), QStringLiteral("copied"), {QStringLiteral("amount"), QStringLiteral("note")}};
    }

    int count() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM copied")).toInt(); }
};

QString shown(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

TEST_P(PostgresCopyTest, EveryValueArrivesAsWritten)
{
    // Each row tries a hazard of COPY's text format: nulls, an empty text, a value past 32 bits,
    // tab, newline and carriage return inside text, the literal backslash-N and backslash-dot
    // sequences, a trailing backslash, a numeric string for a BIGINT, a zero-width non-joiner, and
    // a null QString.
    const QList<QVariantList> written{
        {QVariant(), QVariant()},
        {0, QString(QLatin1String(""))},
        {qint64(9'000'000'001), QStringLiteral("a\tb\nc\rd")},
        {-5, QStringLiteral("\\N")},
        {7, QStringLiteral("\\.")},
        {42, QStringLiteral("C:\\dir\\")},
        {QStringLiteral("12"), QStringLiteral("همسر\u200c1")},
        {1, QString()},
    };
    PostgresCopy rows = copy();
    for (const QVariantList &row : written)
        rows.add(row);
    rows.send();

    QSqlQuery read = db().exec(QStringLiteral("SELECT amount, note FROM copied ORDER BY \"ID\""));
    for (const QVariantList &row : written) {
        ASSERT_TRUE(read.next());
        // The trace names the note, so a failure shows which hazard row broke.
        SCOPED_TRACE(shown(row.at(1)).toStdString());
        EXPECT_EQ(shown(read.value(0)), shown(row.at(0)));
        // The expected note follows toString().isNull(), so a null QString must come back as NULL
        // and an empty one as an empty text.
        EXPECT_EQ(shown(read.value(1)),
                  row.at(1).toString().isNull() ? QStringLiteral("<null>") : row.at(1).toString());
    }
    // No extra rows: each add produced exactly one row.
    EXPECT_FALSE(read.next());
}

TEST_P(PostgresCopyTest, RefusedRowsLeaveNothingAndTheConnectionWorking)
{
    PostgresCopy rows = copy();
    rows.add({1, QStringLiteral("fits")});
    // This text has 23 characters against VARCHAR(12), so the server refuses the whole batch, the
    // row that fits included.
    rows.add({2, QStringLiteral("far too long for twelve")});
    try {
        rows.send();
        ADD_FAILURE() << "a text wider than its column was taken";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("خطای پایگاه داده: ")))
            << error.message().toStdString();
    }
    // Zero rows shows the first, fitting row was not kept either.
    EXPECT_EQ(count(), 0);
    // The same object and connection take a later batch, and the count of 1 shows the refused rows
    // were not sent again.
    rows.add({3, QStringLiteral("after")});
    rows.send();
    EXPECT_EQ(count(), 1);
}

// The rows go over the driver's own connection: into its transaction, and between its reads.
TEST_P(PostgresCopyTest, RowsJoinTheConnectionsTransactionAndItsReads)
{
    // Fills the table so that the SELECT further down still has many rows unread when the copy
    // runs.
    db().exec(
        QStringLiteral("INSERT INTO copied (amount) SELECT g FROM generate_series(1, 500) g"));
    {
        Transaction transaction(db());
        PostgresCopy rows = copy();
        rows.add({501, QStringLiteral("dropped")});
        rows.send();
        // Inside the transaction, the same connection already sees the copied row.
        EXPECT_EQ(count(), 501);
    }
    // Once the Transaction leaves scope without a commit, the count is back to 500, so the copy
    // belonged to that transaction.
    EXPECT_EQ(count(), 500);

    QSqlQuery reading = db().exec(QStringLiteral("SELECT amount FROM copied ORDER BY \"ID\""));
    // The read stays open on its first row while the next copy runs over the same connection.
    ASSERT_TRUE(reading.next());
    PostgresCopy rows = copy();
    rows.add({502, QStringLiteral("kept")});
    rows.send();
    EXPECT_EQ(count(), 501);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT note FROM copied WHERE amount = 502")).toString(),
              QStringLiteral("kept"));
}

PENSION_BACKEND_TESTS(PostgresCopyTest);

} // namespace
