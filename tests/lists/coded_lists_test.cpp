/*
 * Exercises CityList and FundTypeList: the code proposed for a new row, the checks made on store,
 * and the cascade that carries an edited code and name into the tables that copy them. SetUp
 * creates a working year and a second year, each with its own suffixed tables. Helpers insert
 * cities, fund types, loans and people by SQL, then read every code-name pair back as "code name"
 * text, so counting one text shows how many copies hold it. messageOf gives a thrown error's
 * message, and tests expect QString() when a call should pass.
 */
#include "support/error_message.h"
#include "support/test_database.h"

#include "data/error.h"
#include "data/year_setup.h"
#include "lists/city_list.h"
#include "lists/fund_type_list.h"

#include <QVariantList>

using namespace pension;
using namespace pension::lists;

namespace {

// The working year that CityList is opened for and that the cascade must change.
const QString Year = QStringLiteral("1397");
// A second year whose copies must keep the old city through every edit.
const QString OtherYear = QStringLiteral("1396");

using pension::testing::messageOf;

class CodedListsTest : public pension::testing::DatabaseTest {
protected:
    // Only Year gets the full initialisation; OtherYear gets its suffixed tables through
    // createYear.
    void SetUp() override
    {
        data::initialiseDatabase(db(), Year);
        data::createYear(db(), OtherYear);
    }

    // The code is a QVariant so a test can insert a city with a null code.
    void addCity(const QVariant &code, const QString &name)
    {
        db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"), {code, name});
    }
    void addFundType(int code, const QString &title)
    {
        db().exec(QStringLiteral("INSERT INTO list_vam (cod_vam, onvan_vam) VALUES (?, ?)"),
                  {code, title});
    }
    void addLoan(int code, const QString &title)
    {
        db().exec(QStringLiteral("INSERT INTO vam_kasr (cod_vam, onvan_vam) VALUES (?, ?)"),
                  {code, title});
    }
    // A person living and serving in the city, in the register of `year`, with an heir and a
    // salary row of that year.
    void addPeople(const QString &year, int code, const QString &city)
    {
        // Each register gets one row whose city and service city are the same pair. With the heirs
        // row and the salary row, one call leaves six pairs for peopleCities to find: two per
        // register, one for heirs and one for salary.
        for (const char *base : {"moshakhasat_ashkhas", "moshakhasat_movazafin"})
            db().exec(QStringLiteral("INSERT INTO ") + QString::fromLatin1(base) +
                          QLatin1Char('_') + year +
                          QStringLiteral(" (cod_shahr, onvan_shahr, cod_shahr_khedmat, "
                                         "onvan_shahr_khedmat) VALUES (?, ?, ?, ?)"),
                      {code, city, code, city});
        db().exec(QStringLiteral("INSERT INTO zir_form_movazafin_") + year +
                      QStringLiteral(" (cod_shahr_khedmat, onvan_shahr_khedmat) VALUES (?, ?)"),
                  {code, city});
        // hoghogh_mahane is shared by all years and told apart by sal; this row is month 1.
        db().exec(QStringLiteral("INSERT INTO hoghogh_mahane (sal, mah, cod_shahr, onvan_shahr) "
                                 "VALUES (?, '1', ?, ?)"),
                  {year, code, city});
    }
    // Every code and name of the people of `year`, as "code name" texts.
    QStringList peopleCities(const QString &year)
    {
        QStringList found;
        // Appends the first two columns of every row of each query to found.
        auto read = [&](const QString &sql, const QVariantList &values = {}) {
            QSqlQuery query = db().exec(sql, values);
            while (query.next())
                found << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
        };
        for (const char *base : {"moshakhasat_ashkhas", "moshakhasat_movazafin"}) {
            const QString table = QString::fromLatin1(base) + QLatin1Char('_') + year;
            read(QStringLiteral("SELECT cod_shahr, onvan_shahr FROM ") + table);
            read(QStringLiteral("SELECT cod_shahr_khedmat, onvan_shahr_khedmat FROM ") + table);
        }
        read(QStringLiteral(
                 "SELECT cod_shahr_khedmat, onvan_shahr_khedmat FROM zir_form_movazafin_") +
             year);
        // Salary rows are filtered by sal, while the other tables are chosen by their year suffix.
        read(QStringLiteral("SELECT cod_shahr, onvan_shahr FROM hoghogh_mahane WHERE sal = ?"),
             {year});
        return found;
    }
    QStringList loans()
    {
        QStringList found;
        QSqlQuery query =
            db().exec(QStringLiteral("SELECT cod_vam, onvan_vam FROM vam_kasr ORDER BY \"ID\""));
        while (query.next())
            found << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
        return found;
    }
    // Edits the city of `code` to the new code and name and stores it.
    void editCity(CityList &cities, int code, const QVariant &newCode, const QString &newName)
    {
        // If the code is not found, ASSERT_TRUE ends only this helper, before any edit is begun.
        ASSERT_TRUE(cities.rows().locate(QStringLiteral("cod"), code));
        cities.beginEdit();
        cities.rows().setValue(QStringLiteral("cod"), newCode);
        cities.rows().setValue(QStringLiteral("shahr"), newName);
        cities.store();
    }
};

// proposedCode is the last row's code in the current list order plus one. Codes 1, 5, 2 sorted by
// code give 5 + 1 = 6. Filtered to ساوه (code 1) they give 2. Fund types 1, 2, 7 make beginNew
// write 8.
TEST_P(CodedListsTest, NewProposesTheLastCodeInListOrderPlusOne)
{
    CityList empty(db(), Year);
    EXPECT_EQ(empty.proposedCode(), 1);

    addCity(1, QStringLiteral("ساوه"));
    addCity(5, QStringLiteral("اراک"));
    addCity(2, QStringLiteral("کاشان"));
    CityList cities(db(), Year);
    EXPECT_EQ(cities.proposedCode(), 6) << "sorted by code";
    cities.sortByName();
    EXPECT_EQ(cities.proposedCode(), 3) << "sorted by name, the last name carries code 2";
    cities.setSearch({}, QStringLiteral("ساوه"));
    EXPECT_EQ(cities.proposedCode(), 2) << "the last row of the filtered list";

    // یزد with a null code, read as 0, makes the proposal 0 + 1 = 1.
    addCity(QVariant(), QStringLiteral("یزد"));
    CityList withoutCode(db(), Year);
    withoutCode.sortByName();
    EXPECT_EQ(withoutCode.proposedCode(), 1) << "an empty code reads as 0";

    for (int code : {1, 2, 7})
        addFundType(code, QStringLiteral("صندوق %1").arg(code));
    FundTypeList types(db());
    types.sortByCode();
    types.beginNew();
    EXPECT_EQ(types.rows().value(QStringLiteral("cod_vam")).toInt(), 8);
}

TEST_P(CodedListsTest, StoringANewCityChecksCodeNameAndDuplicates)
{
    addCity(4, QStringLiteral("اراک"));
    CityList cities(db(), Year);
    const QString missing = QStringLiteral("لطفا كد و نام شهرستان را وارد كنيد");
    const QString duplicate = QStringLiteral("كد شهرستان تكراري ميباشد");
    struct Case {
        QVariant code;
        QString name;
        QString message;
    };
    // A code of zero, a negative code, a non-numeric code and a blank name all give the
    // missing-value message. Code 4, already stored, gives the duplicate message.
    const Case refused[] = {{0, QStringLiteral("قم"), missing},
                            {-3, QStringLiteral("قم"), missing},
                            {QStringLiteral("abc"), QStringLiteral("قم"), missing},
                            {7, QStringLiteral("  "), missing},
                            {4, QStringLiteral("قم"), duplicate}};
    // After each refusal the row stays in Insert state; cancel clears it before the next beginNew.
    for (const Case &c : refused) {
        cities.beginNew();
        cities.rows().setValue(QStringLiteral("cod"), c.code);
        cities.rows().setValue(QStringLiteral("shahr"), c.name);
        EXPECT_EQ(messageOf([&] { cities.store(); }), c.message) << c.code.toString().toStdString();
        EXPECT_EQ(cities.rows().state(), data::RecordSet::State::Insert);
        if (c.message == duplicate)
            EXPECT_TRUE(cities.rows().value(QStringLiteral("shahr")).isNull())
                << "a duplicate starts the new row over";
        cities.rows().cancel();
    }
    // No refused case reached the table; only the city from the start remains.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM shahr")).toInt(), 1);

    cities.beginNew();
    // A code typed in display digits is stored as the number 7.
    cities.rows().setValue(QStringLiteral("cod"), QStringLiteral("۷"));
    cities.rows().setValue(QStringLiteral("shahr"), QStringLiteral("قم"));
    cities.store();
    EXPECT_EQ(cities.rows().state(), data::RecordSet::State::Browse);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr WHERE cod = 7")).toString(),
              QStringLiteral("قم"));
}

// The list is read before city 3 exists, so the refusal shows that the duplicate check also asks
// the database.
TEST_P(CodedListsTest, ADuplicateSeenOnlyInTheDatabaseIsRefusedToo)
{
    CityList cities(db(), Year);
    addCity(3, QStringLiteral("اراک")); // stored at another workstation after the list was read
    cities.beginNew();
    cities.rows().setValue(QStringLiteral("cod"), 3);
    cities.rows().setValue(QStringLiteral("shahr"), QStringLiteral("قم"));
    EXPECT_EQ(messageOf([&] { cities.store(); }), QStringLiteral("كد شهرستان تكراري ميباشد"));
}

TEST_P(CodedListsTest, RenameCascadeCarriesCodeAndNameIntoTheWorkingYear)
{
    struct Case {
        const char *what;
        int newCode;
        const char *newName;
        const char *expected;
    };
    // Each case edits city 4: code only, name only, both, or a name with a quote. In every case
    // all six copies in Year must take the new pair.
    const Case cases[] = {{"code only", 9, "اراک", "9 اراک"},
                          {"name only", 4, "اراک نو", "4 اراک نو"},
                          {"both", 9, "اراک نو", "9 اراک نو"},
                          {"a quote in the name", 4, "ار'اک", "4 ار'اک"}};
    // Each case starts from the same data: both years' tables are emptied and refilled with city 4
    // and city 5 in Year and city 4 in OtherYear.
    for (const Case &c : cases) {
        db().exec(QStringLiteral("DELETE FROM shahr"));
        for (const QString &year : {Year, OtherYear}) {
            for (const char *base :
                 {"moshakhasat_ashkhas", "moshakhasat_movazafin", "zir_form_movazafin"})
                db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(base) +
                          QLatin1Char('_') + year);
        }
        db().exec(QStringLiteral("DELETE FROM hoghogh_mahane"));
        addCity(4, QStringLiteral("اراک"));
        addCity(5, QStringLiteral("ساوه"));
        addPeople(Year, 4, QStringLiteral("اراک"));
        addPeople(Year, 5, QStringLiteral("ساوه"));
        addPeople(OtherYear, 4, QStringLiteral("اراک"));

        CityList cities(db(), Year);
        editCity(cities, 4, c.newCode, QString::fromUtf8(c.newName));

        const QString expected = QString::fromUtf8(c.expected);
        const QStringList working = peopleCities(Year);
        // Year has six copies each of city 4 and city 5. The six copies of city 5 and OtherYear's
        // six copies of city 4 must not change, and the shahr row must hold the new name under the
        // new code.
        EXPECT_EQ(working.count(expected), 6) << c.what;
        EXPECT_EQ(working.count(QStringLiteral("5 ساوه")), 6) << c.what << ": other cities kept";
        EXPECT_EQ(peopleCities(OtherYear).count(QStringLiteral("4 اراک")), 6)
            << c.what << ": other years kept";
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr WHERE cod = ?"), {c.newCode})
                      .toString(),
                  QString::fromUtf8(c.newName));
    }
}

// Once a month is approved its salary rows keep the city they were paid under; the registers
// and the months not yet approved follow the edit.
TEST_P(CodedListsTest, ACityIsEditedWhileAMonthIsApproved)
{
    // Month 1's salary row is approved through taid_nahai, and an unapproved month 2 row is added,
    // giving seven copies of "4 اراک" in Year.
    addCity(4, QStringLiteral("اراک"));
    addPeople(Year, 4, QStringLiteral("اراک")); // with a salary row of month 1
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET taid_nahai = 1 WHERE mah = '1'"));
    db().exec(QStringLiteral("INSERT INTO hoghogh_mahane (sal, mah, cod_shahr, onvan_shahr) "
                             "VALUES (?, '2', 4, ?)"),
              {Year, QStringLiteral("اراک")});
    const auto salaryCity = [&](const char *month) {
        QSqlQuery row = db().exec(QStringLiteral("SELECT cod_shahr, onvan_shahr FROM "
                                                 "hoghogh_mahane WHERE sal = ? AND mah = ?"),
                                  {Year, QString::fromLatin1(month)});
        return row.next() ? row.value(0).toString() + u' ' + row.value(1).toString() : QString();
    };

    CityList cities(db(), Year);
    // Storing unchanged values passes and leaves all seven copies as they were.
    EXPECT_EQ(messageOf([&] { editCity(cities, 4, 4, QStringLiteral("اراک")); }), QString())
        << "an edit that changes nothing";
    EXPECT_EQ(peopleCities(Year).count(QStringLiteral("4 اراک")), 7);

    // After recoding to 9, the approved month 1 keeps 4. The six copies that change are four in
    // the registers, one for heirs and one for month 2.
    EXPECT_EQ(messageOf([&] { editCity(cities, 4, 9, QStringLiteral("اراک نو")); }), QString());
    EXPECT_EQ(salaryCity("1"), QStringLiteral("4 اراک")) << "the approved month";
    EXPECT_EQ(salaryCity("2"), QStringLiteral("9 اراک نو"));
    EXPECT_EQ(peopleCities(Year).count(QStringLiteral("9 اراک نو")), 6)
        << "registers, heirs and month 2";
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr")).toString(),
              QStringLiteral("اراک نو"));
}

// Recoding city 4 to the taken code 5 is refused with the duplicate message. The row stays in Edit
// showing its stored values, none of the six copies changes, and code 5 still belongs to one city.
TEST_P(CodedListsTest, RecodingToATakenCodeChangesNothing)
{
    addCity(4, QStringLiteral("اراک"));
    addCity(5, QStringLiteral("ساوه"));
    addPeople(Year, 4, QStringLiteral("اراک"));
    CityList cities(db(), Year);
    EXPECT_EQ(messageOf([&] { editCity(cities, 4, 5, QStringLiteral("اراک نو")); }),
              QStringLiteral("كد شهرستان تكراري ميباشد"));
    // Still editing the same row, showing its stored values.
    EXPECT_EQ(cities.rows().state(), data::RecordSet::State::Edit);
    EXPECT_EQ(cities.rows().value(QStringLiteral("cod")).toInt(), 4);
    EXPECT_EQ(cities.rows().value(QStringLiteral("shahr")).toString(), QStringLiteral("اراک"));
    EXPECT_EQ(peopleCities(Year).count(QStringLiteral("4 اراک")), 6);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM shahr WHERE cod = 5")).toInt(), 1);
}

// An empty name is refused with the missing-value message, and the six copies keep "4 اراک".
TEST_P(CodedListsTest, AnEditedCityWithoutNameIsRefusedBeforeTheCascade)
{
    addCity(4, QStringLiteral("اراک"));
    addPeople(Year, 4, QStringLiteral("اراک"));
    CityList cities(db(), Year);
    EXPECT_EQ(messageOf([&] { editCity(cities, 4, 4, QString()); }),
              QStringLiteral("لطفا كد و نام شهرستان را وارد كنيد"));
    EXPECT_EQ(peopleCities(Year).count(QStringLiteral("4 اراک")), 6);
}

TEST_P(CodedListsTest, AFailingCascadeRollsEverythingBack)
{
    addCity(4, QStringLiteral("اراک"));
    addPeople(Year, 4, QStringLiteral("اراک"));
    // The heirs' table is updated after both registers; without it the cascade fails midway.
    db().exec(QStringLiteral("DROP TABLE zir_form_movazafin_") + Year);
    CityList cities(db(), Year);
    EXPECT_FALSE(messageOf([&] { editCity(cities, 4, 9, QStringLiteral("اراک نو")); }).isEmpty());
    EXPECT_EQ(cities.rows().state(), data::RecordSet::State::Edit) << "the edit stays pending";
    // Each register still holds the old pair in both columns, so the writes already made were
    // rolled back; shahr also keeps code 4.
    for (const char *table : {"moshakhasat_ashkhas_1397", "moshakhasat_movazafin_1397"})
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table) +
                            QStringLiteral(" WHERE cod_shahr = 4 AND onvan_shahr = ? AND "
                                           "cod_shahr_khedmat = 4 AND onvan_shahr_khedmat = ?"),
                        {QStringLiteral("اراک"), QStringLiteral("اراک")})
                .toInt(),
            1)
            << table;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT cod FROM shahr")).toInt(), 4);
}

// The loans hold code 3 twice, with the list's title and with another title, and code 4 once;
// saham holds code 3 with the list's title.
TEST_P(CodedListsTest, FundTypeRenameRewritesTheLoansOfTheOldValues)
{
    addFundType(3, QStringLiteral("وام مسکن"));
    addFundType(9, QStringLiteral("وام ازدواج"));
    addLoan(3, QStringLiteral("وام مسکن"));
    addLoan(3, QStringLiteral("وام قدیمی")); // title differs from the list's: keeps it
    addLoan(4, QStringLiteral("وام ضروری"));
    db().exec(QStringLiteral("INSERT INTO saham (cod_vam, onvan_vam) VALUES (3, ?)"),
              {QStringLiteral("وام مسکن")});

    FundTypeList types(db());
    auto edit = [&](int code, int newCode, const QString &title) {
        ASSERT_TRUE(types.rows().locate(QStringLiteral("cod_vam"), code));
        types.beginEdit();
        types.rows().setValue(QStringLiteral("cod_vam"), newCode);
        types.rows().setValue(QStringLiteral("onvan_vam"), title);
        types.store();
    };
    // Renaming type 3 rewrites the title only on the vam_kasr row whose code and title both match
    // the old values. The row with its own title and the code 4 row keep theirs.
    edit(3, 3, QStringLiteral("وام ضروری"));
    EXPECT_EQ(loans(), QStringList({QStringLiteral("3 وام ضروری"), QStringLiteral("3 وام قدیمی"),
                                    QStringLiteral("4 وام ضروری")}));

    // Recoding to 9, which is taken, is refused, and cancel drops the pending edit before the next
    // one.
    EXPECT_EQ(messageOf([&] { edit(3, 9, QStringLiteral("وام ضروری")); }),
              QStringLiteral("کد تکراری میباشد"));
    types.rows().cancel();
    EXPECT_EQ(loans().first(), QStringLiteral("3 وام ضروری")) << "a taken code rewrites nothing";

    // Recoding 3 to 12 moves the code of every loan with code 3, including the one with its own
    // title, whose title stays as it was.
    edit(3, 12, QStringLiteral("وام ضروری"));
    EXPECT_EQ(loans(), QStringList({QStringLiteral("12 وام ضروری"), QStringLiteral("12 وام قدیمی"),
                                    QStringLiteral("4 وام ضروری")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT onvan_vam FROM saham")).toString(),
              QStringLiteral("وام مسکن"))
        << "share plans keep theirs";
}

// A code of 0 or an empty title gives the missing-value message, and code 2, already stored, gives
// the duplicate message. Each case is cancelled, so only the first fund type remains.
TEST_P(CodedListsTest, NewFundTypeRefusesBadInput)
{
    addFundType(2, QStringLiteral("وام مسکن"));
    FundTypeList types(db());
    const QString missing = QStringLiteral("لطفا کد و عنوان وام را وارد کنید");
    for (const auto &[code, title, message] :
         {std::tuple{0, QStringLiteral("وام"), missing}, std::tuple{5, QString(), missing},
          std::tuple{2, QStringLiteral("وام"), QStringLiteral("کد تکراری میباشد")}}) {
        types.beginNew();
        types.rows().setValue(QStringLiteral("cod_vam"), code);
        types.rows().setValue(QStringLiteral("onvan_vam"), title);
        EXPECT_EQ(messageOf([&] { types.store(); }), message);
        types.rows().cancel();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM list_vam")).toInt(), 1);
}

// Registers the parameterised suite.
PENSION_BACKEND_TESTS(CodedListsTest);

} // namespace
