/*
 * Checks that the database itself refuses changes to approved monthly lists, to the change
 * history, and to the deductions of a month whose salary list is approved, even from a plain
 * connection that skips the program. Each test runs on SQLite and on PostgreSQL through the
 * backend parameter. SetUp initialises year 1397, gives both monthly lists the same five rows,
 * approves two of them, and adds one history row. Statements are run in order, so an allowed
 * statement changes what the next one meets. For each refused statement the test compares the
 * database's message with the guard's text and checks that no row changed. Further tests cover
 * init adding the PostgreSQL statement-level insert guard to an older database, and the program
 * passing refusals on in its own words.
 */
#include "data/error.h"
#include "data/history.h"
#include "data/year_setup.h"
#include "support/test_database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

using namespace pension;
using namespace pension::data;
using pension::testing::Backend;

namespace {

// A connection of Qt's own to the test database, with none of the program's settings: what the
// sqlite3 shell or psql would be.
class PlainConnection {
public:
    // A unique connection name keeps this connection apart from the program's own in Qt's global
    // connection list, so removing it later removes only this one.
    explicit PlainConnection(const QString &url)
        : m_name(QUuid::createUuid().toString(QUuid::Id128))
    {
        const bool sqlite = url.startsWith(QStringLiteral("sqlite:"));
        QSqlDatabase db = QSqlDatabase::addDatabase(
            sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
        if (sqlite) {
            // mid(7) drops the seven characters of "sqlite:", leaving the file path.
            db.setDatabaseName(url.mid(7));
        } else {
            const QUrl parsed(url);
            db.setHostName(parsed.host());
            // 5432 is used when the URL names no port.
            db.setPort(parsed.port(5432));
            db.setUserName(parsed.userName());
            // The URL path begins with a slash, so "/name" gives the database name "name".
            db.setDatabaseName(parsed.path().mid(1));
        }
        db.open();
    }
    ~PlainConnection()
    {
        // The connection is fetched without opening it again, closed, then removed from Qt's list.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // The database's message when it refuses `sql`, empty when it runs it.
    QString run(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec(sql) ? QString() : query.lastError().text();
    }

    QString rows(const QString &sql)
    {
        // rows() joins the first four columns of each row with commas and the rows with spaces. A
        // row 1, 1397, 5, 1 gives "1,1397,5,1". Callers therefore select exactly four columns and
        // pad with '' where a table has fewer.
        QSqlQuery query(QSqlDatabase::database(m_name));
        query.exec(sql);
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 4; ++i)
                values << query.value(i).toString();
            rows << values.join(u',');
        }
        return rows.join(u' ');
    }

private:
    QString m_name;
};

class ApprovedRowsTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override
    {
        // Creates the tables and their guards for year 1397.
        initialiseDatabase(db(), QStringLiteral("1397"));
        // IDs 1 and 2 approved in 1397/5; 4 waits beside them, 3 in 1397/6 and 5 in 1398/5.
        for (const QString &table : kLists) {
            // All five rows are inserted unapproved first. Approving 1 and 2 afterwards lets row 4
            // sit in the approved month 1397/5, since the guards refuse adding a row to an
            // approved month.
            for (const char *row :
                 {"1, 1397, 5", "2, 1397, 5", "3, 1397, 6", "4, 1397, 5", "5, 1398, 5"})
                db().exec(QStringLiteral("INSERT INTO ") + table +
                          QStringLiteral(" (\"ID\", sal, mah, taid_nahai) VALUES (") +
                          QString::fromLatin1(row) + QStringLiteral(", 0)"));
            db().exec(QStringLiteral("UPDATE ") + table +
                      QStringLiteral(" SET taid_nahai = 1 WHERE \"ID\" IN (1, 2)"));
            // The rows above were given explicit IDs, so the backend's ID counter is moved past
            // the highest. Later inserts without an ID then do not collide. The statement is empty
            // where no counter needs moving.
            if (const QString counter = db().dialect().idCounterPastHighest(table);
                !counter.isEmpty())
                db().exec(counter);
        }
        // This history row must survive every later attempt at forging it.
        db().exec(QStringLiteral("INSERT INTO ") + historyTableName() +
                  QStringLiteral(" (karbar) VALUES ('مریم')"));
    }

    // Both lists share the columns and guards used here, so every check runs on each of them.
    const QStringList kLists{QStringLiteral("hoghogh_mahane"), QStringLiteral("list_bime_mahane")};
};

TEST_P(ApprovedRowsTest, PlainSqlFromAnyConnectionCannotRewriteApprovedMonthsOrHistory)
{
    const bool sqlite = GetParam() == Backend::Sqlite;
    const QString history = historyTableName();
    // onSqlite and onPostgres choose the backends that run a statement: REPLACE forms are SQLite
    // syntax, and TRUNCATE exists only on PostgreSQL.
    struct Statement {
        QString sql;
        bool refused;
        bool onSqlite;
        bool onPostgres;
        QString guard; // part of every message of the table's guard
    };
    QList<Statement> statements;
    for (const QString &list : kLists) {
        const auto add = [&](const QString &sql, bool refused, bool onSqlite, bool onPostgres) {
            statements.append({sql.arg(list), refused, onSqlite, onPostgres,
                               QStringLiteral("تائید نهایی شده است")});
        };
        // The conflict on ID 1 would delete approved row 1 and insert a new one, so the guard must
        // catch a replace as well as a plain change.
        add(QStringLiteral("INSERT OR REPLACE INTO %1 (\"ID\", sal, mah, taid_nahai) "
                           "VALUES (1, 1397, 9, 0)"),
            true, true, false);
        add(QStringLiteral("REPLACE INTO %1 (\"ID\", sal, mah) VALUES (2, 1397, 9)"), true, true,
            false);
        // Moving row 3 onto ID 1 would replace the approved row.
        add(QStringLiteral("UPDATE OR REPLACE %1 SET \"ID\" = 1 WHERE \"ID\" = 3"), true, true,
            false);
        // Row 3 moves from 1397/6 into the approved 1397/5, with the month given as text.
        add(QStringLiteral("UPDATE %1 SET mah = '5' WHERE \"ID\" = 3"), true, true, true);
        // Row 5 reaches the approved month by changing only its year.
        add(QStringLiteral("UPDATE %1 SET sal = 1397 WHERE \"ID\" = 5"), true, true, true);
        // Unapproved row 4 cannot leave an approved month either.
        add(QStringLiteral("UPDATE %1 SET mah = 6 WHERE \"ID\" = 4"), true, true, true);
        add(QStringLiteral("UPDATE %1 SET mah = 7 WHERE \"ID\" = 1"), true, true, true);
        // Rows 1 and 2 are the only approved rows, and both must remain.
        add(QStringLiteral("DELETE FROM %1 WHERE taid_nahai = 1"), true, true, true);
        add(QStringLiteral("TRUNCATE %1"), true, false, true);
        // Rows outside an approved month still move freely.
        add(QStringLiteral("UPDATE %1 SET mah = 8 WHERE \"ID\" = 3"), false, true, true);
        // No row joins an approved month, approved or not, nor two approved rows a new month,
        // whether a statement writes one row or many.
        add(QStringLiteral("INSERT INTO %1 (sal, mah) VALUES (1397, 5)"), true, true, true);
        add(QStringLiteral("INSERT INTO %1 (sal, mah, taid_nahai) VALUES (1397, 5, 1)"), true, true,
            true);
        add(QStringLiteral(
                "INSERT INTO %1 (sal, mah) SELECT sal, mah FROM %1 WHERE taid_nahai = 1"),
            true, true, true);
        // The second row of a multi-row insert joins 1397/5, so the whole statement is refused.
        add(QStringLiteral("INSERT INTO %1 (sal, mah, taid_nahai) VALUES (1397, 10, 0), "
                           "(1397, 5, 0)"),
            true, true, true);
        // Two approved rows arriving together in new month 10 are refused.
        add(QStringLiteral("INSERT INTO %1 (sal, mah, taid_nahai) VALUES (1397, 10, 1), "
                           "(1397, 10, 1)"),
            true, true, true);
        // An approved row arriving with another row in a new month is refused.
        add(QStringLiteral("INSERT INTO %1 (sal, mah, taid_nahai) VALUES (1397, 10, 1), "
                           "(1397, 10, NULL)"),
            true, true, true);
        // A month of unapproved rows takes rows, an approved one among them (once), and the
        // same month of other years stays open.
        add(QStringLiteral("INSERT INTO %1 (sal, mah, taid_nahai) VALUES (1397, 11, 0), "
                           "(1397, 11, NULL), (1397, 12, 0)"),
            false, true, true);
        // The approved row goes into 1397/11, which the previous statement filled with unapproved
        // rows.
        add(QStringLiteral("INSERT INTO %1 (sal, mah, taid_nahai) VALUES (1397, 11, 1)"), false,
            true, true);
        // 1397/11 now holds an approved row, so it takes no more.
        add(QStringLiteral("INSERT INTO %1 (sal, mah) VALUES (1397, 11)"), true, true, true);
        // 1396/5 and 1398/11 are accepted because a month is told apart by its year too.
        add(QStringLiteral("INSERT INTO %1 (sal, mah, taid_nahai) VALUES (1397, 12, 1), "
                           "(1396, 5, 0), (1398, 11, NULL)"),
            false, true, true);
        // The approved row added just before has closed 1397/12.
        add(QStringLiteral("INSERT INTO %1 (sal, mah) VALUES (1397, 12)"), true, true, true);
    }
    // The history guard's messages share this text.
    const auto add = [&](const QString &sql, bool refused, bool onSqlite, bool onPostgres) {
        statements.append({sql.arg(history), refused, onSqlite, onPostgres,
                           QStringLiteral("تاریخچه تغییرات قابل")});
    };
    add(QStringLiteral("INSERT OR REPLACE INTO %1 (\"ID\", karbar) VALUES (1, 'forged')"), true,
        true, false);
    add(QStringLiteral("REPLACE INTO %1 (\"ID\", karbar) VALUES (1, 'forged')"), true, true, false);
    add(QStringLiteral("UPDATE %1 SET karbar = 'forged'"), true, true, true);
    add(QStringLiteral("DELETE FROM %1"), true, true, true);
    add(QStringLiteral("TRUNCATE %1"), true, false, true);
    // The history accepts new rows; only changing or removing existing ones is refused.
    add(QStringLiteral("INSERT INTO %1 (karbar) VALUES ('رضا')"), false, true, true);

    PlainConnection plain(m_test.url());
    // Snapshots both lists and the history as text, so a refused statement can be shown to change
    // nothing.
    const auto everything = [&]() -> QString {
        QString text;
        for (const QString &list : kLists)
            text += plain.rows(QStringLiteral("SELECT \"ID\", sal, mah, taid_nahai FROM ") + list +
                               QStringLiteral(" ORDER BY \"ID\"")) +
                    u'\n';
        return text + plain.rows(QStringLiteral("SELECT \"ID\", karbar, '', '' FROM ") + history +
                                 QStringLiteral(" ORDER BY \"ID\""));
    };
    int run = 0;
    for (const Statement &statement : statements) {
        if (!(sqlite ? statement.onSqlite : statement.onPostgres))
            continue;
        SCOPED_TRACE(statement.sql.toStdString());
        const QString before = everything();
        const QString refusal = plain.run(statement.sql);
        EXPECT_EQ(refusal.isEmpty(), !statement.refused) << refusal.toStdString();
        if (statement.refused) {
            EXPECT_TRUE(refusal.contains(statement.guard)) << refusal.toStdString();
            EXPECT_EQ(everything(), before);
        }
        ++run;
    }
    // Each list runs 20 statements on SQLite and 18 on PostgreSQL, and the history runs 5 and 4:
    // 2×20+5 = 45 and 2×18+4 = 40. A different count means a statement was skipped.
    EXPECT_EQ(run, sqlite ? 45 : 40);
    // The first history row keeps its original values after every forging attempt.
    EXPECT_EQ(plain.rows(QStringLiteral("SELECT \"ID\", karbar, '', '' FROM ") + history +
                         QStringLiteral(" WHERE \"ID\" = 1")),
              QStringLiteral("1,مریم,,"));
}

TEST_P(ApprovedRowsTest, InitGivesADatabaseOfAnOlderVersionTheStatementInsertGuard)
{
    if (GetParam() != Backend::Postgres)
        GTEST_SKIP() << "SQLite's triggers are dropped and made again on every init";
    // What older versions made, before versions were kept: the row trigger guarding inserts
    // too, no statement trigger.
    db().exec(QStringLiteral("DROP TABLE schema_version"));
    for (const QString &table : kLists) {
        // The statement-level insert trigger is dropped, and the older row trigger covering
        // insert, update and delete is put back on each list.
        db().exec(QStringLiteral("DROP TRIGGER ") + table + QStringLiteral("_approved_insert ON ") +
                  table);
        db().exec(QStringLiteral("CREATE OR REPLACE TRIGGER ") + table +
                  QStringLiteral("_approved BEFORE INSERT OR UPDATE OR DELETE ON ") + table +
                  QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION ") + table +
                  QStringLiteral("_approved_guard()"));
    }
    // pg_trigger.tgtype: 1 a row trigger, 4 one fired by INSERT.
    const auto insertTriggers = [&](const QString &level) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE tgrelid IN "
                                   "('hoghogh_mahane'::regclass, 'list_bime_mahane'::regclass) "
                                   "AND tgtype & 4 = 4 AND tgtype & 1 = ") +
                    level)
            .toInt();
    };
    // Precondition: one row-level insert trigger on each list.
    ASSERT_EQ(insertTriggers(QStringLiteral("1")), 2);

    // init must replace the row-level insert triggers with statement-level ones.
    initialiseDatabase(db(), QStringLiteral("1397"));
    EXPECT_EQ(insertTriggers(QStringLiteral("1")), 0);
    EXPECT_EQ(insertTriggers(QStringLiteral("0")), 2);
    for (const QString &table : kLists) {
        SCOPED_TRACE(table.toStdString());
        // The new guard still refuses a row in the approved month 1397/5, and still refuses
        // deleting approved row 1.
        EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO ") + table +
                               QStringLiteral(" (sal, mah) VALUES (1397, 5)")),
                     Error);
        EXPECT_THROW(
            db().exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE \"ID\" = 1")),
            Error);
        // A row in the open month 1397/6 is still accepted.
        db().exec(QStringLiteral("INSERT INTO ") + table +
                  QStringLiteral(" (sal, mah) VALUES (1397, 6)"));
    }
}

TEST_P(ApprovedRowsTest, TheDeductionsOfAnApprovedSalaryMonthAreClosedToPlainSql)
{
    const bool sqlite = GetParam() == Backend::Sqlite;
    // Deduction 1 in 1397/7, whose salary list is then approved; 2 in the open 1397/6.
    db().exec(QStringLiteral("INSERT INTO kosorat (\"ID\", sal, mah, mablagh) VALUES "
                             "(1, '1397', '7', 100), (2, '1397', '6', 200)"));
    if (const QString counter = db().dialect().idCounterPastHighest(QStringLiteral("kosorat"));
        !counter.isEmpty())
        db().exec(counter);
    // The deductions are written before month 7's salary list is approved, because afterwards they
    // could no longer be added.
    db().exec(QStringLiteral("INSERT INTO hoghogh_mahane (sal, mah) VALUES ('1397', '7')"));
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET taid_nahai = 1 WHERE mah = '7'"));
    // Row 1 belongs to approved 1397/7 and row 2 to open 1397/6. The salary list for 1397/5 was
    // approved in SetUp, so the first insert is refused.
    const struct {
        const char *sql;
        bool refused;
        bool onPostgres; // every statement but TRUNCATE runs on SQLite
    } statements[] = {
        {"INSERT INTO kosorat (sal, mah, mablagh) VALUES ('1397', '5', 1)", true, true},
        {"INSERT INTO kosorat (sal, mah, mablagh) VALUES ('1397', '7', 1)", true, true},
        {"INSERT OR REPLACE INTO kosorat (\"ID\", sal, mah) VALUES (1, '1397', '9')", true, false},
        {"UPDATE kosorat SET mablagh = 1 WHERE \"ID\" = 1", true, true},
        {"UPDATE kosorat SET mah = '8' WHERE \"ID\" = 1", true, true},
        {"UPDATE kosorat SET mah = '7' WHERE \"ID\" = 2", true, true},
        {"DELETE FROM kosorat WHERE \"ID\" = 1", true, true},
        {"DELETE FROM kosorat", true, true},
        {"TRUNCATE kosorat", true, true},
        // An open month stays open.
        {"UPDATE kosorat SET mablagh = 250 WHERE \"ID\" = 2", false, true},
        {"INSERT INTO kosorat (sal, mah, mablagh) VALUES ('1398', '5', 1)", false, true},
        {"DELETE FROM kosorat WHERE \"ID\" = 2", false, true},
    };
    PlainConnection plain(m_test.url());
    const auto deductions = [&] {
        return plain.rows(QStringLiteral("SELECT \"ID\", sal, mah, mablagh FROM kosorat ORDER BY "
                                         "\"ID\""));
    };
    for (const auto &statement : statements) {
        const QString sql = QString::fromUtf8(statement.sql);
        const bool truncate = sql.startsWith(QStringLiteral("TRUNCATE"));
        // SQLite skips TRUNCATE, and PostgreSQL skips the statements marked not to run there.
        if (sqlite ? truncate : !statement.onPostgres)
            continue;
        SCOPED_TRACE(statement.sql);
        const QString before = deductions();
        const QString refusal = plain.run(sql);
        EXPECT_EQ(refusal.isEmpty(), !statement.refused) << refusal.toStdString();
        if (statement.refused) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("کسورات آن تغییر نمی‌کند")))
                << refusal.toStdString();
            EXPECT_EQ(deductions(), before);
        }
    }
    // Deduction 1 keeps its values after every refused statement.
    EXPECT_TRUE(deductions().startsWith(QStringLiteral("1,1397,7,100"))) << "never touched";
}

PENSION_BACKEND_TESTS(ApprovedRowsTest);


// A refusal reaches the clerk as the program's own Persian message: a guard's text alone, without
// the server's severity, CONTEXT lines or codes; any other failure in the program's words.
TEST_P(ApprovedRowsTest, RefusalsReachTheClerkInTheProgramsOwnWords)
{
    // The first three cases expect a guard's message passed on word for word. The last expects the
    // program's general database message.
    const struct {
        const char *what;
        QString sql;
        QString message;
    } cases[] = {
        {"an approved row changed",
         QStringLiteral("UPDATE hoghogh_mahane SET vam = 1 WHERE \"ID\" = 1"),
         QStringLiteral("لیست حقوق تائید نهایی شده است لذا امکان ویرایش وجود ندارد")},
        {"a row added to an approved month",
         QStringLiteral("INSERT INTO list_bime_mahane (sal, mah) VALUES (1397, 5)"),
         QStringLiteral("لیست بیمه تائید نهایی شده است و امکان درج رکورد وجود ندارد")},
        {"the history deleted", QStringLiteral("DELETE FROM ") + historyTableName(),
         QStringLiteral("تاریخچه تغییرات قابل حذف نیست")},
        {"a statement the database cannot run", QStringLiteral("SELECT * FROM no_such_table"),
         QStringLiteral("خطای پایگاه داده: پایگاه داده این کار را انجام نداد؛ شرح آن در گزارش "
                        "برنامه ثبت شد")},
    };
    for (const auto &c : cases) {
        try {
            db().exec(c.sql);
            // ADD_FAILURE lets the loop go on to the remaining cases.
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
    }
}

} // namespace
