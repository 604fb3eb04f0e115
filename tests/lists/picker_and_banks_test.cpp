/*
 * Exercises the list pickers, searchFilter and the bank list against a database that SetUp
 * initialises for one working year. searchFilter is checked as a plain function that turns typed
 * search boxes into a filter string. The picker tests fill the shahr, bank and list_vam tables
 * with raw inserts, build a ListPicker over them and read back what it shows through the names
 * helper. The bank test drives BankList through beginNew, setValue and store, then checks the rows
 * in memory and in the table.
 */
#include "support/test_database.h"

#include "data/error.h"
#include "data/year_setup.h"
#include "lists/bank_list.h"
#include "lists/list_picker.h"
#include "lists/search_filter.h"

using namespace pension;
using namespace pension::lists;

namespace {

// Fixture whose SetUp gives every parameterised test a database initialised with the year text
// "1397". It adds helpers to insert rows and to list a picker's rows.
class PickersAndBanksTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override { data::initialiseDatabase(db(), QStringLiteral("1397")); }

    // The values bind in order to the ? placeholders of sql.
    void insert(const QString &sql, const QVariantList &values) { db().exec(sql, values); }

    // The names the picker shows, in order.
    static QStringList names(ListPicker &picker)
    {
        QStringList shown;
        // Walks the picker's own row cursor from first to last, so the picker is left on its last
        // row afterwards. The loop takes position() >= 0 to mean there is a current row, so an
        // empty result is expected to give an empty list.
        for (picker.rows().first(); picker.rows().position() >= 0;) {
            shown << picker.current()->name;
            // The count is checked before advancing, so next() is never called on the last row.
            if (picker.rows().position() + 1 >= picker.rows().count())
                break;
            picker.rows().next();
        }
        return shown;
    }
};

// The cases trace the rules. Terms join with "and". Equals gives col = 'v' and Contains gives col
// like '*v*'. A box holding only a space is dropped, and each single quote is doubled, so o'r
// becomes 'o''r'. A code that itself holds quotes and an operator stays inside one quoted literal.
TEST(SearchFilterTest, QuotesTypedTextAndSkipsBlankBoxes)
{
    using Kind = SearchTerm::Kind;
    EXPECT_EQ(searchFilter({{QStringLiteral("cod_vam"), QStringLiteral("5"), Kind::Equals},
                            {QStringLiteral("onvan_vam"), QStringLiteral("مسکن"), Kind::Contains}}),
              QStringLiteral("cod_vam = '5' and onvan_vam like '*مسکن*'"));
    EXPECT_EQ(searchFilter({{QStringLiteral("cod"), QStringLiteral(" "), Kind::Equals},
                            {QStringLiteral("shahr"), QStringLiteral("o'r"), Kind::Contains}}),
              QStringLiteral("shahr like '*o''r*'"));
    EXPECT_EQ(
        searchFilter({{QStringLiteral("cod"), QStringLiteral("1' or cod > '0"), Kind::Equals}}),
        QStringLiteral("cod = '1'' or cod > ''0'"));
    // A null text is treated like a blank box, so a single such term gives an empty filter.
    EXPECT_TRUE(searchFilter({{QStringLiteral("shahr"), QString()}}).isEmpty());
}

// The cities go in out of name order, and the picker lists them sorted by name. The fourth name
// holds a quote, which the name search must cope with.
TEST_P(PickersAndBanksTest, CityPickerSortsByNameAndNarrowsByCodeAndName)
{
    const QString sql = QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)");
    insert(sql, {1, QStringLiteral("ساوه")});
    insert(sql, {2, QStringLiteral("اراک")});
    insert(sql, {3, QStringLiteral("آستانه اراک")});
    insert(sql, {4, QStringLiteral("دلی'جان")});
    auto picker = ListPicker::cities(db());
    EXPECT_EQ(names(*picker), QStringList({QStringLiteral("آستانه اراک"), QStringLiteral("اراک"),
                                           QStringLiteral("دلی'جان"), QStringLiteral("ساوه")}));

    struct Case {
        QString code;
        QString name;
        QStringList shown;
    };
    // The code must match exactly and the name as a substring, and both must hold, as the 2 with
    // ساوه case shows with no rows. The Persian-digit code matches code 3, so typed codes are read
    // after digit conversion. A non-numeric code matches nothing.
    const Case cases[] = {
        {{}, QStringLiteral("اراک"), {QStringLiteral("آستانه اراک"), QStringLiteral("اراک")}},
        {QStringLiteral("2"), QStringLiteral("اراک"), {QStringLiteral("اراک")}},
        {QStringLiteral("۳"), {}, {QStringLiteral("آستانه اراک")}},
        {QStringLiteral("2"), QStringLiteral("ساوه"), {}},
        {{}, QStringLiteral("ی'ج"), {QStringLiteral("دلی'جان")}},
        {QStringLiteral("x"), {}, {}},
    };
    // Each case expects a result from the whole list, so setSearch replaces the previous search
    // instead of narrowing it further.
    for (const Case &c : cases) {
        picker->setSearch(c.code, c.name);
        EXPECT_EQ(names(*picker), c.shown) << c.code.toStdString() << " " << c.name.toStdString();
    }
    // A single code match becomes current(), and its code can be read as an int. A search that
    // leaves no rows makes current() empty.
    picker->setSearch(QStringLiteral("2"), {});
    const auto chosen = picker->current();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->code.toInt(), 2);
    EXPECT_EQ(chosen->name, QStringLiteral("اراک"));
    picker->setSearch(QStringLiteral("99"), {});
    EXPECT_FALSE(picker->current().has_value()) << "nothing to accept";
}

// The bank picker has no code column, so the code text given to setSearch is ignored and only the
// name narrows the list.
TEST_P(PickersAndBanksTest, BankAndFundTypePickersNarrowByName)
{
    const QString bank = QStringLiteral("INSERT INTO bank (onvan_bank) VALUES (?)");
    insert(bank, {QStringLiteral("بانک ملت")});
    insert(bank, {QStringLiteral("بانک ملی")});
    insert(bank, {QStringLiteral("صندوق رفاه")});
    auto banks = ListPicker::banks(db());
    EXPECT_FALSE(banks->hasCode());
    banks->setSearch(QStringLiteral("ignored"), QStringLiteral("مل"));
    EXPECT_EQ(names(*banks), QStringList({QStringLiteral("بانک ملت"), QStringLiteral("بانک ملی")}));
    // Arabic yeh typed, Persian yeh stored.
    banks->setSearch({}, QStringLiteral("ملي"));
    EXPECT_EQ(names(*banks), QStringList({QStringLiteral("بانک ملی")}));
    // With no code column, the chosen row's code is a null QString.
    EXPECT_TRUE(banks->current()->code.isNull());

    insert(QStringLiteral("INSERT INTO list_vam (cod_vam, onvan_vam) VALUES (?, ?)"),
           {7, QStringLiteral("وام مسکن")});
    auto types = ListPicker::fundTypes(db());
    types->setSearch({}, QStringLiteral("مسکن"));
    ASSERT_TRUE(types->current().has_value());
    EXPECT_EQ(types->current()->code.toInt(), 7);
    insert(QStringLiteral("INSERT INTO list_vam (cod_vam, onvan_vam) VALUES (?, ?)"),
           {8, QStringLiteral("وام مسکن دوم")});
    // reload re-reads list_vam and applies the current name search again, so the second title,
    // which also contains the searched word, makes two rows.
    types->reload();
    EXPECT_EQ(types->rows().count(), 2) << "types added meanwhile appear, the search kept";
}

// store on a fresh row with no name throws an Error that carries the prompt text. The record set
// stays in Insert state, so the same row can still be filled. The rethrow lets EXPECT_THROW see
// the Error after the message has been checked.
TEST_P(PickersAndBanksTest, BanksNeedOnlyANameAndMayRepeatIt)
{
    BankList banks(db());
    banks.beginNew();
    EXPECT_THROW(
        {
            try {
                banks.store();
            } catch (const Error &error) {
                EXPECT_EQ(error.message(), QStringLiteral("لطفآ تمامی فیلدها را کامل کنید"));
                throw;
            }
        },
        Error);
    EXPECT_EQ(banks.rows().state(), data::RecordSet::State::Insert);
    // Two banks with the same name and different sh_hesab both store, so names need not be unique.
    // beginNew is called only when store has left Insert state, since the first pass reuses the
    // row that failed.
    for (const char *account : {"200", "100"}) {
        if (banks.rows().state() != data::RecordSet::State::Insert)
            banks.beginNew();
        banks.rows().setValue(QStringLiteral("onvan_bank"), QStringLiteral("بانک ملت"));
        banks.rows().setValue(QStringLiteral("sh_hesab"), QString::fromLatin1(account));
        banks.store();
    }
    // Neither row set sh_shaba, so both hold NULL there.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM bank WHERE sh_shaba IS NULL")).toInt(), 2);

    banks.beginNew();
    banks.rows().setValue(QStringLiteral("onvan_bank"), QStringLiteral("بانک آینده"));
    banks.rows().setValue(QStringLiteral("sh_hesab"), QStringLiteral("150"));
    banks.store();
    // Reads one column of the in-memory record set in its current row order, looking up the
    // column's index in the table definition.
    auto column = [&](const char *name) {
        QStringList values;
        const auto c = int(banks.rows().table().indexOf(QString::fromLatin1(name)));
        for (int r = 0; r < banks.rows().count(); ++r)
            values << banks.rows().value(r, c).toString();
        return values;
    };
    // With three-digit values, the order 100, 150, 200 is the same whether sh_hesab compares as
    // text or as a number.
    banks.sortByAccountNumber();
    EXPECT_EQ(column("sh_hesab"),
              QStringList({QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200")}));
    banks.sortByName();
    EXPECT_EQ(column("onvan_bank").first(), QStringLiteral("بانک آینده"));
    // The name is matched as a substring, which keeps the two ملت rows out of three.
    banks.setSearch(QStringLiteral("ملت"));
    EXPECT_EQ(banks.rows().count(), 2);
}

PENSION_BACKEND_TESTS(PickersAndBanksTest);

} // namespace
