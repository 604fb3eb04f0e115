#include "data/error.h"
#include "data/record_set.h"
#include "data/schema.h"
#include "data/year_setup.h"
#include "support/test_database.h"

#include <QSqlRecord>
#include <QSysInfo>

#include <algorithm>
#include <map>

using namespace pension;
using namespace pension::data;

namespace {

class DatabaseSchemaTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override { initialiseDatabase(db(), QStringLiteral("1397")); }

    qint64 count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db().quote(table)).toLongLong();
    }
};

// Every table of a database initialised for 1397.
QList<QString> tableNames()
{
    QList<QString> tables;
    for (const TableDef &table : Schema::instance().plainTables())
        tables << table.name;
    for (const TableDef &table : Schema::instance().yearlyTables())
        tables << yearlyTableName(table.name, QStringLiteral("1397"));
    return tables;
}

TEST_P(DatabaseSchemaTest, EveryDeclaredTableExistsWithItsColumns)
{
    for (const QString &name : tableNames()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(db().tableExists(name));
        const QSqlRecord record = db().connection().record(name);
        const TableDef &table = Schema::instance().table(name);
        ASSERT_EQ(record.count(), table.columns.size());
        for (const Column &column : table.columns)
            EXPECT_GE(record.indexOf(column.name), 0) << column.name.toStdString();
    }
}

// Each column's type as the database reports it: PostgreSQL's data type (with the width of a
// text), SQLite's declared type.
std::map<QString, QString> storedTypes(Database &db, pension::testing::Backend backend,
                                       const QString &table)
{
    std::map<QString, QString> types;
    if (backend == pension::testing::Backend::Postgres) {
        QSqlQuery query = db.exec(
            QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM "
                           "information_schema.columns WHERE table_name = ? AND "
                           "table_schema = ANY (current_schemas(false))"),
            {table});
        while (query.next())
            types[query.value(0).toString()] =
                query.value(1).toString() +
                (query.value(2).isNull() ? QString()
                                         : u'(' + query.value(2).toString() + u')');
    } else {
        QSqlQuery query = db.exec(QStringLiteral("PRAGMA table_info(") + db.quote(table) + u')');
        while (query.next())
            types[query.value(1).toString()] = query.value(2).toString();
    }
    return types;
}

QString expectedType(pension::testing::Backend backend, const Column &column)
{
    const bool postgres = backend == pension::testing::Backend::Postgres;
    switch (column.type) {
    case ColumnType::Id:
    case ColumnType::Int:
        return postgres ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case ColumnType::Dec:
        return postgres ? QStringLiteral("bigint") : QStringLiteral("INTEGER");
    case ColumnType::Text:
        return postgres ? QStringLiteral("character varying(%1)").arg(column.width)
                        : QStringLiteral("TEXT");
    case ColumnType::Blob:
        return postgres ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    case ColumnType::DateTime:
        return postgres ? QStringLiteral("timestamp without time zone") : QStringLiteral("TEXT");
    }
    return {};
}

TEST_P(DatabaseSchemaTest, EveryColumnHasItsDeclaredType)
{
    for (const QString &name : tableNames()) {
        std::map<QString, QString> types = storedTypes(db(), GetParam(), name);
        for (const Column &column : Schema::instance().table(name).columns)
            EXPECT_EQ(types[column.name], expectedType(GetParam(), column))
                << name.toStdString() << "." << column.name.toStdString();
    }
}

// Amounts and ledger numbers exceed 32 bits; codes and counts do not; texts keep their widths.
TEST_P(DatabaseSchemaTest, AmountsAreSixtyFourBitWholeNumbers)
{
    const bool postgres = GetParam() == pension::testing::Backend::Postgres;
    const struct {
        const char *table;
        const char *column;
        const char *postgresType;
        const char *sqliteType;
    } columns[] = {
        {"hoghogh_mahane", "hoghogh", "bigint", "INTEGER"},
        {"list_bime_mahane", "khales_hoghogh", "bigint", "INTEGER"},
        {"hoghogh_mahane", "daryafti_sazman", "bigint", "INTEGER"},
        {"hoghogh_mahane", "sh_daftar_kol", "bigint", "INTEGER"},
        {"vam_kasr", "mande_kol", "bigint", "INTEGER"},
        {"moshakhasat_ashkhas_1397", "khales_hoghogh", "bigint", "INTEGER"},
        {"moshakhasat_ashkhas_1397", "bime_salamat", "bigint", "INTEGER"},
        {"moshakhasat_ashkhas_1397", "tedad_olad", "integer", "INTEGER"},
        {"moshakhasat_ashkhas_1397", "cod_meli", "character varying(10)", "TEXT"},
        {"hoghogh_mahane", "taid_nahai", "integer", "INTEGER"},
        {"shahr", "cod", "integer", "INTEGER"},
        {"shahr", "shahr", "character varying(50)", "TEXT"},
    };
    for (const auto &c : columns) {
        const QString table = QString::fromLatin1(c.table);
        EXPECT_EQ(storedTypes(db(), GetParam(), table)[QString::fromLatin1(c.column)],
                  QString::fromLatin1(postgres ? c.postgresType : c.sqliteType))
            << c.table << "." << c.column;
    }
}

TEST_P(DatabaseSchemaTest, InitialiseIsIdempotentAndSeedsTheYear)
{
    initialiseDatabase(db(), QStringLiteral("1397"));
    EXPECT_EQ(count(QStringLiteral("sal_load")), 1);
    EXPECT_EQ(count(QStringLiteral("masolin_1397")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT sal FROM sal_load")).toString(), u"1397");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT sal FROM masolin_1397")).toString(), u"1397");
}

TEST_P(DatabaseSchemaTest, ValuesRoundTripWithNullKeptApart)
{
    RecordSet set(db(), QStringLiteral("moshakhasat_ashkhas_1397"));
    set.open();
    set.append();
    set.setValue(QStringLiteral("name"), QStringLiteral("علي"));
    set.setValue(QStringLiteral("cod_meli"), QStringLiteral("0012345678"));
    set.setValue(QStringLiteral("khales_hoghogh"), qint64(9'000'000'000'000'000));
    set.setValue(QStringLiteral("kasr_vam"), qint64(0));
    set.setValue(QStringLiteral("adres"), QString());
    set.post();

    RecordSet again(db(), QStringLiteral("moshakhasat_ashkhas_1397"));
    again.open();
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(again.value(QStringLiteral("name")).toString(), u"علي");
    EXPECT_EQ(again.value(QStringLiteral("cod_meli")).toString(), u"0012345678");
    EXPECT_EQ(again.value(QStringLiteral("khales_hoghogh")).toLongLong(), 9'000'000'000'000'000);
    EXPECT_FALSE(again.value(QStringLiteral("kasr_vam")).isNull());
    EXPECT_EQ(again.value(QStringLiteral("kasr_vam")).toLongLong(), 0);
    EXPECT_TRUE(again.value(QStringLiteral("bime_salamat")).isNull());
    EXPECT_EQ(again.id().toLongLong(), set.id().toLongLong());
}

TEST_P(DatabaseSchemaTest, QuotedColumnsOfTheUsersTableWork)
{
    RecordSet users(db(), QStringLiteral("user_pas"));
    users.open();
    users.append();
    users.setValue(QStringLiteral("user name"), QStringLiteral("مدير"));
    for (const char *right : {"delet", "insert", "read", "all"})
        users.setValue(QString::fromLatin1(right), QStringLiteral("True"));
    users.post();
    users.setFilter(QStringLiteral("all = 'True'"));
    EXPECT_EQ(users.count(), 1);
}

TEST_P(DatabaseSchemaTest, TooLongTextIsRefusedNamingColumnAndWidth)
{
    RecordSet set(db(), QStringLiteral("moshakhasat_ashkhas_1397"));
    set.open();
    set.append();
    set.setValue(QStringLiteral("cod_meli"), QStringLiteral("12345678901"));
    try {
        set.post();
        FAIL() << "an 11-character national code was stored";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(u"cod_meli"));
        EXPECT_TRUE(e.message().contains(u"10"));
    }
    EXPECT_EQ(set.state(), RecordSet::State::Insert);
    set.cancel();
    EXPECT_EQ(count(QStringLiteral("moshakhasat_ashkhas_1397")), 0);
}

// Two workstations on one row. A store over a row changed since it was read writes nothing,
// names who changed it and when (from the history, when the change went through the program),
// shows the row as it is now with the typed column kept over it, and goes through when stored
// again; the row is still found and deleted by its ID.
TEST_P(DatabaseSchemaTest, AStoreOverARowChangedSinceItWasReadIsRefusedUntilStoredAgain)
{
    const QString workstation = QSysInfo::machineHostName();
    const struct {
        const char *how;
        std::function<void(Database &)> change;
        QString told;
    } cases[] = {
        {"through the program",
         [](Database &other) {
             other.setUserName(QStringLiteral("احمدی"));
             RecordSet rows(other, QStringLiteral("shahr"));
             rows.open();
             rows.edit();
             rows.setValue(QStringLiteral("cod"), 7);
             rows.post();
         },
         QStringLiteral("این رکورد را پس از خواندن، «احمدی» در ایستگاه «") + workstation +
             QStringLiteral("» در تاریخ ")},
        {"around it",
         [](Database &other) { other.exec(QStringLiteral("UPDATE shahr SET cod = 7")); },
         QStringLiteral("این رکورد پس از خواندن، توسط کاربر دیگری تغییر کرده است؛ ویرایش شما "
                        "ذخیره نشد")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        db().exec(QStringLiteral("DELETE FROM shahr"));
        db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (1, ?)"),
                  {QStringLiteral("اهواز")});
        RecordSet mine(db(), QStringLiteral("shahr"));
        mine.open();
        c.change(*m_test.connectAgain());

        mine.edit();
        mine.setValue(QStringLiteral("shahr"), QStringLiteral("آبادان"));
        try {
            mine.post();
            ADD_FAILURE() << "stored over another workstation's change";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().startsWith(c.told)) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("آن را بررسی و دوباره ثبت کنید")));
        }
        const auto stored = [&]() -> QString {
            QSqlQuery row = db().exec(QStringLiteral("SELECT cod, shahr FROM shahr"));
            EXPECT_TRUE(row.next());
            return QString::number(row.value(0).toInt()) + u' ' + row.value(1).toString();
        };
        EXPECT_EQ(stored(), QStringLiteral("7 اهواز"));
        EXPECT_EQ(mine.state(), RecordSet::State::Edit);
        EXPECT_EQ(mine.value(QStringLiteral("cod")).toInt(), 7);
        EXPECT_EQ(mine.value(QStringLiteral("shahr")).toString(), QStringLiteral("آبادان"));

        mine.post();
        EXPECT_EQ(stored(), QStringLiteral("7 آبادان"));
        mine.remove();
        EXPECT_EQ(count(QStringLiteral("shahr")), 0);
    }
}

// A store never waits on the other workstation's view of the row: one read and stored again,
// with nothing changed in between, goes through, and so does a change of the same values.
TEST_P(DatabaseSchemaTest, AStoreOverAnUnchangedRowGoesThrough)
{
    db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (1, NULL)"));
    RecordSet mine(db(), QStringLiteral("shahr"));
    mine.open();
    m_test.connectAgain()->exec(QStringLiteral("UPDATE shahr SET cod = 1, shahr = NULL"));
    for (const QString &name : {QStringLiteral("اهواز"), QStringLiteral("آبادان")}) {
        mine.edit();
        mine.setValue(QStringLiteral("shahr"), name);
        mine.post();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr")).toString(), name);
    }
}

TEST_P(DatabaseSchemaTest, ADeletedRowIsGoneOnEveryPath)
{
    const auto codes = [](const RecordSet &set) {
        const auto column = int(set.table().indexOf(u"cod"));
        QList<int> found;
        for (int row = 0; row < set.count(); ++row)
            found << set.value(row, column).toInt();
        return found;
    };
    const struct {
        const char *path;
        int deleted;
        std::function<void(RecordSet &)> act;
        QList<int> visible;
    } cases[] = {
        {"filter", 2, [](RecordSet &s) { s.setFilter(QStringLiteral("cod > 0")); }, {1, 3, 4}},
        {"filter, then clear it", 2,
         [](RecordSet &s) {
             s.setFilter(QStringLiteral("cod = 3"));
             s.setFilter({});
         },
         {1, 3, 4}},
        {"sort", 1, [](RecordSet &s) { s.setSort(QStringLiteral("cod DESC")); }, {4, 3, 2}},
        {"last row, then clear the filter", 4, [](RecordSet &s) { s.setFilter({}); }, {1, 2, 3}},
        {"new row cancelled", 3,
         [](RecordSet &s) {
             s.append();
             s.cancel();
         },
         {1, 2, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        db().exec(QStringLiteral("DELETE FROM shahr"));
        for (int code = 1; code <= 4; ++code)
            db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"),
                      {code, QString(QStringLiteral("شهر ") + QString::number(code))});
        RecordSet set(db(), QStringLiteral("shahr"));
        set.setSort(QStringLiteral("cod"));
        set.open();
        ASSERT_TRUE(set.locate(QStringLiteral("cod"), c.deleted));
        set.remove();
        c.act(set);
        EXPECT_EQ(codes(set), c.visible);
        EXPECT_FALSE(set.locate(QStringLiteral("cod"), c.deleted));

        // The rows loaded after the deleted one still store into their own row.
        set.last();
        const int edited = set.value(QStringLiteral("cod")).toInt();
        set.edit();
        set.setValue(QStringLiteral("shahr"), QStringLiteral("ویرایش شده"));
        set.post();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT cod FROM shahr WHERE shahr = ?"),
                              {QStringLiteral("ویرایش شده")})
                      .toInt(),
                  edited);
        EXPECT_EQ(count(QStringLiteral("shahr")), 3);
    }
}

// An edit whose row another workstation deleted is refused, not reported as stored.
TEST_P(DatabaseSchemaTest, AnEditOfARowDeletedElsewhereIsRefused)
{
    for (const auto &[code, name] : {std::pair{1, u"قم"}, {2, u"کاشان"}})
        db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"),
                  {code, QString::fromUtf16(name)});
    RecordSet set(db(), QStringLiteral("shahr"));
    set.open();
    ASSERT_TRUE(set.locate(QStringLiteral("cod"), 1));
    set.edit();
    set.setValue(QStringLiteral("shahr"), QStringLiteral("قم نو"));
    m_test.connectAgain()->exec(QStringLiteral("DELETE FROM shahr WHERE cod = 1"));
    try {
        set.post();
        ADD_FAILURE() << "the edit was reported as stored";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("این رکورد توسط کاربر دیگری حذف شده است"));
    }
    EXPECT_EQ(set.state(), RecordSet::State::Browse);
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(set.value(QStringLiteral("cod")).toInt(), 2);
    EXPECT_EQ(count(QStringLiteral("shahr")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr")).toString(), u"کاشان");
}

// A delete decided on what the screen read: a row another workstation changed meanwhile is kept,
// shown as it is now and deleted only when the clerk deletes it again; a row deleted meanwhile
// leaves the screen with the clerk told.
TEST_P(DatabaseSchemaTest, ADeleteOfARowChangedOrDeletedElsewhereIsRefused)
{
    const struct {
        const char *meanwhile;
        QString elsewhere;
        QString told;
        int rowsLeft;
    } cases[] = {
        {"changed", QStringLiteral("UPDATE shahr SET shahr = 'قم نو' WHERE cod = 1"),
         QStringLiteral("این رکورد پس از خواندن، توسط کاربر دیگری تغییر کرده است؛ حذف نشد. رکورد "
                        "دوباره خوانده شد؛ آن را بررسی و در صورت لزوم دوباره حذف کنید"),
         2},
        {"deleted", QStringLiteral("DELETE FROM shahr WHERE cod = 1"),
         QStringLiteral("این رکورد توسط کاربر دیگری حذف شده است"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        db().exec(QStringLiteral("DELETE FROM shahr"));
        for (const auto &[code, name] : {std::pair{1, u"قم"}, {2, u"کاشان"}})
            db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"),
                      {code, QString::fromUtf16(name)});
        RecordSet set(db(), QStringLiteral("shahr"));
        set.setSort(QStringLiteral("cod"));
        set.open();
        set.first();
        m_test.connectAgain()->exec(c.elsewhere);
        try {
            set.remove();
            ADD_FAILURE() << "deleted what the clerk never saw";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.told);
        }
        EXPECT_EQ(count(QStringLiteral("shahr")), c.rowsLeft);
        EXPECT_EQ(set.count(), c.rowsLeft);
        if (c.rowsLeft == 2) {
            EXPECT_EQ(set.value(QStringLiteral("shahr")).toString(), u"قم نو");
            set.remove();
            EXPECT_EQ(count(QStringLiteral("shahr")), 1);
        }
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr")).toString(), u"کاشان");
    }
}

TEST_P(DatabaseSchemaTest, CancelDiscardsAndNewRowDisappears)
{
    RecordSet set(db(), QStringLiteral("shahr"));
    set.open();
    set.append();
    set.setValue(QStringLiteral("cod"), 5);
    set.post();
    set.edit();
    set.setValue(QStringLiteral("cod"), 6);
    set.cancel();
    EXPECT_EQ(set.value(QStringLiteral("cod")).toInt(), 5);
    set.append();
    EXPECT_EQ(set.count(), 2);
    set.cancel();
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(count(QStringLiteral("shahr")), 1);
}

TEST_P(DatabaseSchemaTest, FilterSortLocateAndNarrowing)
{
    RecordSet set(db(), QStringLiteral("shahr"));
    set.open();
    const QList<std::pair<int, QString>> cities{
        {12, QStringLiteral("اهواز")}, {3, QStringLiteral("كرج")}, {7, QStringLiteral("شاهرود")}};
    for (const auto &[code, name] : cities) {
        set.append();
        set.setValue(QStringLiteral("cod"), code);
        set.setValue(QStringLiteral("shahr"), name);
        set.post();
    }
    set.setSort(QStringLiteral("cod DESC"));
    set.first();
    EXPECT_EQ(set.value(QStringLiteral("cod")).toInt(), 12);
    set.setSort(QStringLiteral("cod"));
    set.first();
    EXPECT_EQ(set.value(QStringLiteral("cod")).toInt(), 3);

    set.setFilter(QStringLiteral("Cod  ='12' and shahr like '*اه*'"));
    EXPECT_EQ(set.count(), 1);
    set.setFilter(QStringLiteral("shahr like '*کر*'")); // Persian kaf finds the Arabic one
    EXPECT_EQ(set.count(), 1);
    EXPECT_THROW(set.setFilter(QStringLiteral("cod = 12ab")), Error);
    EXPECT_EQ(set.filter(), u"shahr like '*کر*'");
    set.setFilter({});
    EXPECT_TRUE(set.locate(QStringLiteral("shahr"), QStringLiteral("شاهرود")));
    EXPECT_EQ(set.value(QStringLiteral("cod")).toInt(), 7);

    RecordSet narrowed(db(), QStringLiteral("shahr"));
    narrowed.setNarrowing(QStringLiteral("cod >= 7"));
    narrowed.open();
    EXPECT_EQ(narrowed.count(), 2);
}

// A record set loads into the cells one closed before it left behind: whatever table those held,
// it shows its own rows and only them.
TEST_P(DatabaseSchemaTest, ARecordSetShowsOnlyItsOwnRowsInCellsLeftBehind)
{
    const QString register_ = QStringLiteral("moshakhasat_ashkhas_1397");
    {
        RecordSet people(db(), register_);
        people.open();
        for (int ledger = 1; ledger <= 3; ++ledger) {
            people.append();
            people.setValue(QStringLiteral("sh_daftar_kol"), ledger);
            people.setValue(QStringLiteral("name"), QStringLiteral("نام%1").arg(ledger));
            people.post();
        }
    }
    {
        RecordSet cities(db(), QStringLiteral("shahr"));
        cities.open();
        cities.append();
        cities.setValue(QStringLiteral("cod"), 4);
        cities.post();
    }
    RecordSet cities(db(), QStringLiteral("shahr"));
    cities.open();
    ASSERT_EQ(cities.count(), 1);
    EXPECT_EQ(cities.value(QStringLiteral("cod")).toInt(), 4);
    EXPECT_TRUE(cities.value(QStringLiteral("shahr")).toString().isEmpty());
    RecordSet one(db(), register_);
    one.setNarrowing(QStringLiteral("sh_daftar_kol = 2"));
    one.open();
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(one.value(QStringLiteral("name")).toString(), u"نام2");
}

// A `like` filter typed again and again reads the rows' texts folded once; every change of the
// rows, on this set or elsewhere, is still seen by the next filter.
TEST_P(DatabaseSchemaTest, ALikeFilterFollowsEveryChangeOfTheRows)
{
    for (const auto &[code, name] : {std::pair{1, u"قم"}, {2, u"کاشان"}, {3, u"قزوين"}})
        db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"),
                  {code, QString::fromUtf16(name)});
    db().exec(QStringLiteral("INSERT INTO shahr (cod) VALUES (4)"));
    RecordSet set(db(), QStringLiteral("shahr"));
    set.setSort(QStringLiteral("cod"));
    set.open();
    const auto found = [&](const QString &pattern) {
        set.setFilter(QStringLiteral("shahr like '") + pattern + u'\'');
        QList<int> codes;
        for (int row = 0; row < set.count(); ++row)
            codes << set.value(row, int(set.table().indexOf(u"cod"))).toInt();
        return codes;
    };
    EXPECT_EQ(found(QStringLiteral("ق*")), (QList<int>{1, 3}));
    EXPECT_EQ(found(QStringLiteral("*ی*")), QList<int>{3}); // Arabic yeh read as Persian

    set.setFilter({});
    ASSERT_TRUE(set.locate(QStringLiteral("cod"), 2));
    set.edit();
    set.setValue(QStringLiteral("shahr"), QStringLiteral("قائم شهر"));
    set.post();
    EXPECT_EQ(found(QStringLiteral("ق*")), (QList<int>{1, 2, 3}));

    set.append();
    set.setValue(QStringLiteral("cod"), 5);
    set.setValue(QStringLiteral("shahr"), QStringLiteral("قشم"));
    set.post();
    EXPECT_EQ(found(QStringLiteral("ق*")), (QList<int>{1, 2, 3, 5}));

    ASSERT_TRUE(set.locate(QStringLiteral("cod"), 1));
    set.remove();
    EXPECT_EQ(found(QStringLiteral("ق*")), (QList<int>{2, 3, 5}));

    m_test.connectAgain()->exec(QStringLiteral("UPDATE shahr SET shahr = ? WHERE cod = 4"),
                                {QStringLiteral("قروه")});
    set.refresh();
    EXPECT_EQ(found(QStringLiteral("ق*")), (QList<int>{2, 3, 4, 5}));
}

// In code-point order پ چ ژ ک گ ی come after every Arabic letter, and ك ي before them; a sort
// that fell back to it, or to a database's "C" collation, would put this list out of order.
TEST_P(DatabaseSchemaTest, TextSortsInPersianAlphabeticalOrder)
{
    const QStringList persianOrder{
        QStringLiteral("آبان"),  QStringLiteral("احمد"),  QStringLiteral("بهرام"),
        QStringLiteral("پروین"), QStringLiteral("تقی"),   QStringLiteral("چنگیز"),
        QStringLiteral("حسن"),   QStringLiteral("ژاله"),  QStringLiteral("كامران"), // Arabic kaf
        QStringLiteral("کاوه"),  QStringLiteral("گلناز"), QStringLiteral("لیلا"),
        QStringLiteral("یاسر"),  QStringLiteral("يوسف"), // Arabic yeh
    };
    QStringList stored = persianOrder;
    std::reverse(stored.begin(), stored.end());
    std::rotate(stored.begin(), stored.begin() + 5, stored.end());
    for (qsizetype i = 0; i < stored.size(); ++i)
        db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"),
                  {int(i + 1), stored[i]});

    RecordSet set(db(), QStringLiteral("shahr"));
    set.open();
    const auto names = [&set] {
        QStringList found;
        const auto column = int(set.table().indexOf(u"shahr"));
        for (int row = 0; row < set.count(); ++row)
            found << set.value(row, column).toString();
        return found;
    };
    set.setSort(QStringLiteral("shahr"));
    EXPECT_EQ(names(), persianOrder);
    set.setSort(QStringLiteral("shahr DESC"));
    QStringList descending = persianOrder;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(names(), descending);
}

TEST_P(DatabaseSchemaTest, TransactionRollsBackUnlessCommitted)
{
    {
        Transaction transaction(db());
        db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"),
                  {1, QStringLiteral("قم")});
    }
    EXPECT_EQ(count(QStringLiteral("shahr")), 0);
    {
        Transaction transaction(db(), QStringLiteral("salary-1397-1"));
        db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"),
                  {1, QStringLiteral("قم")});
        transaction.commit();
    }
    EXPECT_EQ(count(QStringLiteral("shahr")), 1);
}

TEST_P(DatabaseSchemaTest, NewYearCopiesRegistersAndNamesTheNewYear)
{
    db().exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397 (name, sh_daftar_kol) VALUES (?, ?)"),
              {QStringLiteral("رضا"), 1001});
    db().exec(QStringLiteral("INSERT INTO zir_form_movazafin_1397 (name, sh_daftar_kol) VALUES (?, ?)"),
              {QStringLiteral("مريم"), 2001});
    createYear(db(), QStringLiteral("1398"), QStringLiteral("1397"));
    EXPECT_EQ(count(QStringLiteral("moshakhasat_ashkhas_1398")), 1);
    EXPECT_EQ(count(QStringLiteral("zir_form_movazafin_1398")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT sal FROM masolin_1398")).toString(), u"1398");
    EXPECT_THROW(createYear(db(), QStringLiteral("1398")), Error);
    EXPECT_EQ(count(QStringLiteral("masolin_1398")), 1);
    EXPECT_THROW(createYear(db(), QStringLiteral("1399"), QStringLiteral("1300")), Error);
    EXPECT_FALSE(db().tableExists(QStringLiteral("masolin_1399")));
}

PENSION_BACKEND_TESTS(DatabaseSchemaTest);

TEST(YearlyTableName, RefusesAnythingButFourDigits)
{
    EXPECT_EQ(yearlyTableName(QStringLiteral("Data_sabet"), QStringLiteral("1396")), u"Data_sabet_1396");
    for (const char *year : {"139", "13970", "", "13a7", "1397; DROP TABLE shahr", "۱۳۹۷"})
        EXPECT_THROW(yearlyTableName(QStringLiteral("masolin"), QString::fromUtf8(year)), Error) << year;
    EXPECT_THROW(yearlyTableName(QStringLiteral("shahr"), QStringLiteral("1397")), Error);
    EXPECT_THROW(Schema::instance().table(QStringLiteral("masolin_97")), Error);
    EXPECT_THROW(Schema::instance().table(QStringLiteral("nope")), Error);
    EXPECT_EQ(Schema::instance().table(QStringLiteral("farzandan_1397")).name, u"farzandan");
}

TEST(DatabaseOpen, ErrorsNameWhatIsMissing)
{
    const auto messageOf = [](const QString &url) {
        try {
            Database::open(url);
        } catch (const Error &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(messageOf(QStringLiteral("sqlite:/no/such/folder/x.db")).contains(u"/no/such/folder"));
    EXPECT_TRUE(messageOf(QStringLiteral("postgresql://nobody@127.0.0.1:1/x")).contains(u"127.0.0.1:1"));
    EXPECT_TRUE(messageOf(QStringLiteral("mysql://x")).contains(u"mysql://x"));
}

} // namespace
