/*
 * Tests that each store, edit and delete made through a RecordSet writes one history row in the
 * same transaction, holding the table, row id, ledger, user, workstation, date and each column's
 * old and new value. Passwords are masked, pictures are left out, and unchanged edits write
 * nothing. The database itself refuses any UPDATE or DELETE of history rows. recordOperation
 * writes scoped summary rows, and readHistory filters by ledger, table, user and date range. A
 * last non-fixture test checks that parseSolarDate accepts only real solar calendar days.
 */
#include "data/error.h"
#include "data/history.h"
#include "data/record_set.h"
#include "data/solar_date.h"
#include "data/year_setup.h"
#include "support/test_database.h"

using namespace pension;
using namespace pension::data;

namespace {

const QString kRetirees = QStringLiteral("moshakhasat_ashkhas_1397");

// "column: old -> new" for each change, NULL written as such, so a failure shows the whole entry.
QStringList changesOf(const HistoryEntry &entry)
{
    // Null becomes the word NULL rather than an empty string, so a failure can tell a missing
    // value from a blank one.
    const auto text = [](const QVariant &value) {
        return value.isNull() ? QStringLiteral("NULL") : value.toString();
    };
    QStringList changes;
    for (const HistoryChange &change : entry.changes)
        changes << change.column + QStringLiteral(": ") + text(change.before) +
                       QStringLiteral(" -> ") + text(change.after);
    return changes;
}

class HistoryTest : public pension::testing::DatabaseTest {
protected:
    // Every history entry records the user name set here, and the test bodies compare against it.
    void SetUp() override
    {
        initialiseDatabase(db(), QStringLiteral("1397"));
        db().setUserName(QStringLiteral("مریم"));
    }

    QList<HistoryEntry> history(const HistoryFilter &filter = {})
    {
        return readHistory(db(), filter);
    }

    // A retiree appended through a record set; the set is left open on it.
    void appendRetiree(RecordSet &set, qint64 ledger, qint64 pension)
    {
        // Exactly three columns are set, so the append entry carries just these three changes, in
        // this order.
        set.open();
        set.append();
        set.setValue(QStringLiteral("name"), QStringLiteral("علی"));
        set.setValue(QStringLiteral("sh_daftar_kol"), ledger);
        set.setValue(QStringLiteral("khales_hoghogh"), pension);
        set.post();
    }
};

TEST_P(HistoryTest, StoreEditAndDeleteEachLeaveOneRowWithOldAndNewValues)
{
    RecordSet set(db(), kRetirees);
    // A 16-digit pension checks that the value reaches the history text as its full integer
    // digits, with no rounding or exponent form.
    appendRetiree(set, 101, 9'000'000'000'000'001);
    set.edit();
    set.setValue(QStringLiteral("khales_hoghogh"), qint64(12'500'000));
    set.setValue(QStringLiteral("name"), QStringLiteral("علی")); // set, but unchanged
    set.setValue(QStringLiteral("adres"), QStringLiteral("تهران"));
    set.post();
    // The id is read before remove, while the set still stands on the row, because every entry
    // must carry it.
    const qint64 id = set.id().toLongLong();
    set.remove();

    // Entries come back in the order they were written: the append, then the edit, then the
    // delete.
    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 3);
    for (const HistoryEntry &entry : entries) {
        EXPECT_EQ(entry.table, kRetirees);
        EXPECT_EQ(entry.rowId.toLongLong(), id);
        EXPECT_EQ(entry.ledger.toLongLong(), 101);
        EXPECT_EQ(entry.user, QStringLiteral("مریم"));
        EXPECT_FALSE(entry.workstation.isEmpty());
        EXPECT_EQ(entry.date, formatSolarDate(solarToday()));
    }
    EXPECT_EQ(entries[0].action, QStringLiteral("افزودن"));
    EXPECT_EQ(changesOf(entries[0]),
              (QStringList{QStringLiteral("name: NULL -> علی"),
                           QStringLiteral("sh_daftar_kol: NULL -> 101"),
                           QStringLiteral("khales_hoghogh: NULL -> 9000000000000001")}));
    EXPECT_EQ(entries[1].action, QStringLiteral("ویرایش"));
    EXPECT_EQ(changesOf(entries[1]),
              (QStringList{QStringLiteral("khales_hoghogh: 9000000000000001 -> 12500000"),
                           QStringLiteral("adres: NULL -> تهران")}));
    // A delete keeps the whole row, empty columns included.
    EXPECT_EQ(entries[2].action, QStringLiteral("حذف"));
    // The delete records every schema column but one, including those that were never set, as the
    // tel_1 check shows.
    EXPECT_EQ(entries[2].changes.size(), Schema::instance().table(kRetirees).columns.size() - 1);
    EXPECT_TRUE(changesOf(entries[2]).contains(QStringLiteral("khales_hoghogh: 12500000 -> NULL")));
    EXPECT_TRUE(changesOf(entries[2]).contains(QStringLiteral("tel_1: NULL -> NULL")));
}

TEST_P(HistoryTest, AnEditThatChangesNothingLeavesNoRow)
{
    RecordSet set(db(), kRetirees);
    appendRetiree(set, 101, 100);
    set.edit();
    set.setValue(QStringLiteral("khales_hoghogh"), qint64(100));
    set.post();
    // Only the append's entry remains, because setting a column to its current value is not a
    // change.
    EXPECT_EQ(history().size(), 1);
}

TEST_P(HistoryTest, PasswordsAreMaskedAndPicturesLeftOut)
{
    RecordSet users(db(), QStringLiteral("user_pas"));
    users.open();
    users.append();
    users.setValue(QStringLiteral("user name"), QStringLiteral("مدیر"));
    users.setValue(QStringLiteral("password"), QStringLiteral("$argon2id$v=19$secret"));
    users.post();
    RecordSet organisation(db(), QStringLiteral("masolin_1397"));
    organisation.open();
    // No append is made here, so the edit works on a row the set already stands on after SetUp.
    organisation.edit();
    organisation.setValue(QStringLiteral("image"), QByteArray("\x89PNG", 4));
    organisation.setValue(QStringLiteral("modirkol1"), QStringLiteral("احمدی"));
    organisation.post();

    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 2);
    // The password's new value appears only as ***, and the image bytes set on the second table
    // leave no change at all.
    EXPECT_EQ(changesOf(entries[0]), (QStringList{QStringLiteral("user name: NULL -> مدیر"),
                                                  QStringLiteral("password: NULL -> ***")}));
    EXPECT_EQ(changesOf(entries[1]), QStringList{QStringLiteral("modirkol1: NULL -> احمدی")});
}

TEST_P(HistoryTest, HistoryIsWrittenInTheSameTransactionAsTheChange)
{
    RecordSet set(db(), kRetirees);
    {
        // The Transaction goes out of scope uncommitted, so the appended row and its history row
        // are undone together.
        Transaction outer(db());
        appendRetiree(set, 101, 100);
    } // rolled back: the row and its history go together
    EXPECT_TRUE(history().isEmpty());

    // A store the database refuses leaves no history either.
    db().exec(QStringLiteral("INSERT INTO hoghogh_mahane (mah, sal, sh_daftar_kol, hoghogh, "
                             "taid_nahai) VALUES ('7', '1397', 101, 100, 1)"));
    RecordSet salaries(db(), QStringLiteral("hoghogh_mahane"));
    salaries.open();
    salaries.edit();
    salaries.setValue(QStringLiteral("hoghogh"), qint64(200));
    EXPECT_THROW(salaries.post(), Error);
    // Cancel leaves the failed edit before remove is tried on the same row.
    salaries.cancel();
    EXPECT_THROW(salaries.remove(), Error);
    EXPECT_TRUE(history().isEmpty());
}

TEST_P(HistoryTest, TheDatabaseRefusesToChangeOrDeleteHistory)
{
    RecordSet set(db(), kRetirees);
    appendRetiree(set, 101, 100);
    // The history table's name is quoted for the database before being spliced into raw SQL.
    const QString table = db().quote(historyTableName());
    const struct {
        QString sql;
        QString message;
    } cases[] = {
        {QStringLiteral("UPDATE ") + table + QStringLiteral(" SET karbar = 'x'"),
         QStringLiteral("تاریخچه تغییرات قابل ویرایش نیست")},
        {QStringLiteral("DELETE FROM ") + table, QStringLiteral("تاریخچه تغییرات قابل حذف نیست")},
    };
    for (const auto &c : cases) {
        try {
            db().exec(c.sql);
            // ADD_FAILURE is reached only if exec did not throw.
            ADD_FAILURE() << "accepted: " << c.sql.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(c.message)) << error.message().toStdString();
        }
    }
    // A single row with the original user afterwards shows that neither statement changed
    // anything.
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history().first().user, QStringLiteral("مریم"));
}

TEST_P(HistoryTest, OperationsWriteOneRowWithTheirScopeAndCounts)
{
    // The operation has no single row, so rowId stays null, while the given ledger still fills the
    // ledger column.
    recordOperation(db(), {.action = QStringLiteral("ایجاد لیست حقوق"),
                           .table = QStringLiteral("hoghogh_mahane"),
                           .month = QStringLiteral("7"),
                           .year = QStringLiteral("1397"),
                           .ledger = 101,
                           .counts = {{QStringLiteral("ردیف بازنشسته"), 1}}});
    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].rowId.isNull());
    EXPECT_EQ(entries[0].ledger.toLongLong(), 101);
    // Month and year come first, then a scope entry written because a ledger was given, then each
    // count under its own label.
    EXPECT_EQ(changesOf(entries[0]),
              (QStringList{QStringLiteral("mah: NULL -> 7"), QStringLiteral("sal: NULL -> 1397"),
                           QStringLiteral("محدوده: NULL -> یک شماره دفتر کل"),
                           QStringLiteral("ردیف بازنشسته: NULL -> 1")}));
}

TEST_P(HistoryTest, FiltersNarrowByLedgerTableUserAndDates)
{
    const QString table = db().quote(historyTableName());
    const struct {
        const char *date;
        const char *user;
        const char *table;
        qint64 ledger;
    } rows[] = {
        {"1397/01/15", "مریم", "moshakhasat_ashkhas_1397", 101},
        {"1397/02/01", "رضا", "moshakhasat_ashkhas_1397", 102},
        {"1397/02/20", "مریم", "farzandan_1397", 101},
        {"1397/03/01", "رضا", "hoghogh_mahane", 101},
    };
    // Rows go straight in with INSERT, which the database allows even though it refuses UPDATE and
    // DELETE, so each row has a known date.
    for (const auto &row : rows)
        db().exec(QStringLiteral("INSERT INTO ") + table +
                      QStringLiteral(" (tarikh, saat, karbar, jadval, sh_daftar_kol, amal, "
                                     "taghirat) VALUES (?, '10:00:00', ?, ?, ?, 'x', '[]')"),
                  {QString::fromLatin1(row.date), QString::fromUtf8(row.user),
                   QString::fromLatin1(row.table), row.ledger});
    const auto dates = [&](const HistoryFilter &filter) {
        QStringList found;
        for (const HistoryEntry &entry : history(filter))
            found << entry.date;
        return found;
    };
    // Ledger 101 matches three of the four rows, returned in date order.
    EXPECT_EQ(dates({.ledger = 101}),
              (QStringList{QStringLiteral("1397/01/15"), QStringLiteral("1397/02/20"),
                           QStringLiteral("1397/03/01")}));
    // The upper-case table name still matches, so table filtering ignores case.
    EXPECT_EQ(dates({.table = QStringLiteral("MOSHAKHASAT_ASHKHAS_1397")}),
              (QStringList{QStringLiteral("1397/01/15"), QStringLiteral("1397/02/01")}));
    EXPECT_EQ(dates({.user = QStringLiteral("رضا")}),
              (QStringList{QStringLiteral("1397/02/01"), QStringLiteral("1397/03/01")}));
    // Both bounds are inclusive: rows dated exactly 1397/02/01 and 1397/02/20 are both returned.
    EXPECT_EQ(dates({.since = QStringLiteral("1397/02/01"), .until = QStringLiteral("1397/02/20")}),
              (QStringList{QStringLiteral("1397/02/01"), QStringLiteral("1397/02/20")}));
    // Filters combine with AND. 01/15 is before since, 03/01 has another user, which leaves only
    // 02/20.
    EXPECT_EQ(
        dates(
            {.ledger = 101, .user = QStringLiteral("مریم"), .since = QStringLiteral("1397/02/01")}),
        QStringList{QStringLiteral("1397/02/20")});
}

PENSION_BACKEND_TESTS(HistoryTest);

// Persian digits and a one-digit month parse. Day 30 of month 12 exists only in the leap year
// 1399. Month 7 has at most 30 days. A two-digit year, dashes or empty text give nullopt.
TEST(SolarDateParsing, AcceptsRealDaysOnly)
{
    const struct {
        const char *text;
        std::optional<SolarDate> date;
    } cases[] = {
        {"1397/7/1", SolarDate{1397, 7, 1}},
        {"۱۳۹۷/۰۷/۳۰", SolarDate{1397, 7, 30}},
        {"1399/12/30", SolarDate{1399, 12, 30}}, // a leap year
        {"1397/12/30", std::nullopt},
        {"1397/07/31", std::nullopt},
        {"1397/13/01", std::nullopt},
        {"97/07/01", std::nullopt},
        {"1397-07-01", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseSolarDate(QString::fromUtf8(c.text)), c.date) << c.text;
}

} // namespace
