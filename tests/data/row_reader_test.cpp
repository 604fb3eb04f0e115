/*
 * Compares readSqliteRows with a plain QSqlQuery on the same SQLite file. Both run one SELECT with
 * the same bound values, and each cell from readSqliteRows must match the query's cell in type,
 * nullness and value. readSqliteRows fills one flat vector with a fixed number of cells per row
 * and returns the row count. A statement that cannot run throws Error.
 */
#include "data/database.h"
#include "data/error.h"
#include "data/row_reader.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pension::data {
namespace {

// The rows read through the library are the driver's rows, cell for cell and type for type: the
// screens cannot tell which read them.
TEST(SqliteRows, GiveWhatTheDriverGives)
{
    QTemporaryDir folder;
    const auto db =
        Database::open(QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("t.db")),
                       Database::IfMissing::Create);
    db->exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, n INTEGER, r REAL, s TEXT, "
                            "b BLOB, k TEXT)"));
    // The rows cover a 64-bit integer, a real, text holding a tab, a blob with an embedded zero
    // byte, an all-null row, an empty blob and a null string. k decides which rows the select
    // keeps.
    const QVariantList rows[] = {
        {qint64(9'000'000'000'000'000), 2.5, QStringLiteral("عليرضا\tکاظمی"),
         QByteArray("\x89PNG\0\1", 6), QStringLiteral("1")},
        {QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("1")},
        {-7, 0.0, QString(), QByteArray(), QStringLiteral("2")},
        {1, 1.0, QStringLiteral("۱۳۹۷/۰۱/۰۱"), QByteArray("x"), QStringLiteral("1")},
    };
    for (const QVariantList &row : rows)
        db->exec(QStringLiteral("INSERT INTO t (n, r, s, b, k) VALUES (?, ?, ?, ?, ?)"), row);

    // Rows 1 and 2 pass: k is '1', n is null or 9e15 below 1e16, and b is not 'x'. Row 3 has k =
    // '2', and row 4's blob is 'x'.
    const QString select = QStringLiteral("SELECT ID, n, r, s, b, k FROM t WHERE k = ? AND "
                                          "(n IS NULL OR n < ?) AND b IS NOT ? ORDER BY ID");
    const QVariantList values{QStringLiteral("1"), 10'000'000'000'000'000LL, QByteArray("x")};
    std::vector<QVariant> cells;
    // Six cells per row, so the two rows fill 12 cells.
    EXPECT_EQ(readSqliteRows(db->connection(), select, values, 6, cells), 2);

    QSqlQuery query = db->exec(select, values);
    size_t at = 0;
    while (query.next()) {
        // at walks the cells in row-major order, at = row * 6 + column; row 1, column 2 is cell 8.
        for (int c = 0; c < 6; ++c, ++at) {
            SCOPED_TRACE(testing::Message() << "row " << at / 6 << " column " << c);
            ASSERT_LT(at, cells.size());
            EXPECT_EQ(cells[at].metaType(), query.value(c).metaType());
            EXPECT_EQ(cells[at].isNull(), query.value(c).isNull());
            EXPECT_EQ(cells[at], query.value(c));
        }
    }
    // The counts match, so readSqliteRows gave no cells beyond the query's.
    EXPECT_EQ(at, cells.size());

    // A missing table throws Error rather than returning zero rows.
    EXPECT_THROW(
        readSqliteRows(db->connection(), QStringLiteral("SELECT x FROM missing"), {}, 1, cells),
        Error);
}

} // namespace
} // namespace pension::data
