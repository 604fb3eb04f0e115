/*
 * Tests the two coded list screens, cities over shahr and fund types over list_vam. They share one
 * session, and SetUp gives them one prompt recorder. Each test opens a screen and presses its keys
 * (F5 new, F6 edit, F2 store, F9 search, F12 preview, Escape cancel). It then checks the mode, the
 * boxes, the prompts and the database. Helpers add rows to moshakhasat_ashkhas_1397 and read back
 * their city columns, so a city edit can be seen spreading to rows that copy its code and name.
 * Boxes show codes in Persian digits, which is why the expected box texts use them.
 */
#include "list_screen_fixture.h"
#include "lists/screens/cities_screen.h"
#include "lists/screens/fund_types_screen.h"

#include "reports/screens/report_preview.h"

#include <QAction>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

namespace pension::lists {
namespace {

using Mode = data::RecordScreen::Mode;

class CodedListScreensTest : public testing::ListScreenTest {
protected:
    // The base SetUp runs first. Then both screens' prompts are redirected before any test shows
    // them.
    void SetUp() override
    {
        ListScreenTest::SetUp();
        m_cities.setPrompts(m_prompts);
        m_fundTypes.setPrompts(m_prompts);
    }

    QString text(data::RecordScreen &screen, const char *column)
    {
        return static_cast<QLineEdit *>(screen.box(QString::fromLatin1(column)))->text();
    }
    // An ASSERT inside a void helper only returns from the helper. The calling test goes on after
    // a failed locate, with the cursor where it was.
    void locate(data::RecordScreen &screen, const char *column, int code)
    {
        ASSERT_TRUE(screen.records().locate(QString::fromLatin1(column), code));
    }
    // The context-menu command with this caption.
    static void runCommand(data::RecordScreen &screen, const QString &caption)
    {
        for (QAction *action : screen.findChild<QTableView *>()->actions()) {
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no command " << caption.toStdString();
    }
    // A retiree living and serving in the city, and a salary row of the working year.
    void addRetiree(int code, const QString &city)
    {
        db().exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397 (cod_shahr, onvan_shahr, "
                                 "cod_shahr_khedmat, onvan_shahr_khedmat) VALUES (?, ?, ?, ?)"),
                  {code, city, code, city});
    }
    // Rows come back in ID order, each as "cod_shahr onvan_shahr/cod_shahr_khedmat
    // onvan_shahr_khedmat".
    QStringList retireeCities()
    {
        QStringList found;
        QSqlQuery query = db().exec(
            QStringLiteral("SELECT cod_shahr, onvan_shahr, cod_shahr_khedmat, onvan_shahr_khedmat "
                           "FROM moshakhasat_ashkhas_1397 ORDER BY \"ID\""));
        while (query.next()) {
            found << query.value(0).toString() + u' ' + query.value(1).toString() + u'/' +
                         query.value(2).toString() + u' ' + query.value(3).toString();
        }
        return found;
    }
    int count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Both screens are built with the fixture, before SetUp redirects their prompts.
    CitiesScreen m_cities{m_session};
    FundTypesScreen m_fundTypes{m_session};
};

// The proposed code is one more than the code of the last row in the current order. An empty list
// gives 1, and codes 1, 2, 5 in code order give 6. After sorting by name the last row is نراق with
// code 2, giving 3. Fund types 1, 7, 2 give 8, so the fund list's order puts 7 last.
TEST_P(CodedListScreensTest, NewProposesTheNextCodeOfTheListInItsCurrentOrder)
{
    showActive(m_cities);
    QTest::keyClick(&m_cities, Qt::Key_F5);
    EXPECT_EQ(text(m_cities, "cod"), QStringLiteral("۱")) << "empty list";
    // Escape drops the proposed row, and reject closes the screen, so the next showActive opens it
    // again over the three cities added below.
    QTest::keyClick(&m_cities, Qt::Key_Escape);
    m_cities.reject();

    addCity(1, QStringLiteral("ساوه"));
    addCity(2, QStringLiteral("نراق"));
    addCity(5, QStringLiteral("اراک"));
    showActive(m_cities);
    QTest::keyClick(&m_cities, Qt::Key_F5);
    EXPECT_EQ(m_cities.mode(), Mode::Edit);
    EXPECT_EQ(text(m_cities, "cod"), QStringLiteral("۶"));
    EXPECT_TRUE(m_cities.box(QStringLiteral("cod"))->hasFocus());
    QTest::keyClick(&m_cities, Qt::Key_Escape);
    EXPECT_EQ(m_cities.records().count(), 3) << "the proposed row is discarded";

    runCommand(m_cities, QStringLiteral("&مرتب سازي براساس - نام شهرستان         "));
    QTest::keyClick(&m_cities, Qt::Key_F5);
    EXPECT_EQ(text(m_cities, "cod"), QStringLiteral("۳")) << "the last name, نراق, has code 2";
    QTest::keyClick(&m_cities, Qt::Key_Escape);
    runCommand(m_cities, QStringLiteral("&مرتب سازي براساس - كد  "));
    // The code sort command sets the record set's sort to the plain cod column.
    EXPECT_EQ(m_cities.records().sort(), QStringLiteral("cod"));

    addFundType(1, QStringLiteral("وام مسکن"));
    addFundType(7, QStringLiteral("وام ضروری"));
    addFundType(2, QStringLiteral("قرض الحسنه"));
    showActive(m_fundTypes);
    QTest::keyClick(&m_fundTypes, Qt::Key_F5);
    EXPECT_EQ(text(m_fundTypes, "cod_vam"), QStringLiteral("۸"));
    screenshot(m_fundTypes, QStringLiteral("fund-types-new"));
}

// Enter in cod moves to shahr, and Enter in shahr stores. A duplicate code shows the prompt and
// then starts a fresh, empty row with focus on cod rather than keeping the typed values. shahr
// still has only one row.
TEST_P(CodedListScreensTest, NewCityIsStoredThroughTheEnterChainAndADuplicateStartsOver)
{
    addCity(1, QStringLiteral("ساوه"));
    showActive(m_cities);

    QTest::keyClick(&m_cities, Qt::Key_F5);
    retype(m_cities.box(QStringLiteral("cod")), QStringLiteral("1"));
    QTest::keyClick(m_cities.box(QStringLiteral("cod")), Qt::Key_Return);
    retype(m_cities.box(QStringLiteral("shahr")), QStringLiteral("اراک"));
    QTest::keyClick(m_cities.box(QStringLiteral("shahr")), Qt::Key_Return);
    EXPECT_EQ(m_prompts.shown, QStringList{QStringLiteral("كد شهرستان تكراري ميباشد")});
    EXPECT_EQ(m_cities.mode(), Mode::Edit);
    EXPECT_EQ(text(m_cities, "cod"), QString()) << "a fresh row, the typed values gone";
    EXPECT_EQ(text(m_cities, "shahr"), QString());
    EXPECT_TRUE(m_cities.box(QStringLiteral("cod"))->hasFocus());
    EXPECT_EQ(count(QStringLiteral("shahr")), 1);

    m_prompts.shown.clear();
    // Code 0 counts as missing, and the name box was emptied by the fresh row, so F2 gives the
    // prompt for both fields and stays in Edit.
    retype(m_cities.box(QStringLiteral("cod")), QStringLiteral("0"));
    QTest::keyClick(&m_cities, Qt::Key_F2);
    EXPECT_EQ(m_prompts.shown,
              QStringList{QStringLiteral("لطفا كد و نام شهرستان را وارد كنيد")});
    EXPECT_EQ(m_cities.mode(), Mode::Edit);

    m_prompts.shown.clear();
    // A code typed in Persian digits is accepted and stored as 4.
    retype(m_cities.box(QStringLiteral("cod")), QStringLiteral("۴"));
    QTest::keyClick(m_cities.box(QStringLiteral("cod")), Qt::Key_Return);
    retype(m_cities.box(QStringLiteral("shahr")), QStringLiteral("اراک"));
    QTest::keyClick(m_cities.box(QStringLiteral("shahr")), Qt::Key_Return);
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'|').toStdString();
    EXPECT_EQ(m_cities.mode(), Mode::Browse);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr WHERE cod = 4")).toString(),
              QStringLiteral("اراک"));
    // The counter shows the two records, numbered in Persian digits.
    EXPECT_EQ(m_cities.counterText(), QStringLiteral("تعداد ركورد ها :۲"));
}

// Storing an edited city rewrites both city pairs of every register row that holds the old code.
// The first edit changes only the name. The second changes the code and carries the new name
// along. Rows with code 5 are untouched.
TEST_P(CodedListScreensTest, EditedCityCarriesItsNewNameAndCodeIntoTheRegister)
{
    addCity(4, QStringLiteral("اراک"));
    addCity(5, QStringLiteral("ساوه"));
    addRetiree(4, QStringLiteral("اراک"));
    addRetiree(5, QStringLiteral("ساوه"));
    showActive(m_cities);

    locate(m_cities, "cod", 4);
    QTest::keyClick(&m_cities, Qt::Key_F6);
    retype(m_cities.box(QStringLiteral("shahr")), QStringLiteral("اراک نو"));
    QTest::keyClick(&m_cities, Qt::Key_F2);
    EXPECT_EQ(m_cities.mode(), Mode::Browse);
    EXPECT_EQ(retireeCities(), QStringList({QStringLiteral("4 اراک نو/4 اراک نو"),
                                            QStringLiteral("5 ساوه/5 ساوه")}));

    locate(m_cities, "cod", 4);
    QTest::keyClick(&m_cities, Qt::Key_F6);
    retype(m_cities.box(QStringLiteral("cod")), QStringLiteral("9"));
    QTest::keyClick(&m_cities, Qt::Key_F2);
    EXPECT_EQ(retireeCities(), QStringList({QStringLiteral("9 اراک نو/9 اراک نو"),
                                            QStringLiteral("5 ساوه/5 ساوه")}));
    EXPECT_TRUE(m_prompts.shown.isEmpty());
}

// Changing code 4 to the taken 5 is refused. The prompt shows, and the screen stays in Edit with
// Edit still pending. The boxes return to the stored code 4 and its name, and the register rows
// are unchanged.
TEST_P(CodedListScreensTest, EditToATakenCodeIsRefusedAndChangesNothing)
{
    addCity(4, QStringLiteral("اراک"));
    addCity(5, QStringLiteral("ساوه"));
    addRetiree(4, QStringLiteral("اراک"));
    showActive(m_cities);

    locate(m_cities, "cod", 4);
    QTest::keyClick(&m_cities, Qt::Key_F6);
    retype(m_cities.box(QStringLiteral("cod")), QStringLiteral("5"));
    retype(m_cities.box(QStringLiteral("shahr")), QStringLiteral("اراک نو"));
    QTest::keyClick(&m_cities, Qt::Key_F2);
    EXPECT_EQ(m_prompts.shown, QStringList{QStringLiteral("كد شهرستان تكراري ميباشد")});
    EXPECT_EQ(m_cities.mode(), Mode::Edit);
    EXPECT_EQ(m_cities.pendingCommand(), data::RecordScreen::Pending::Edit);
    EXPECT_EQ(text(m_cities, "cod"), QStringLiteral("۴")) << "the stored values again";
    EXPECT_EQ(text(m_cities, "shahr"), QStringLiteral("اراک"));
    EXPECT_EQ(retireeCities(), QStringList{QStringLiteral("4 اراک/4 اراک")});

    // Still editing the same row: a free code now goes through, with the cascade.
    retype(m_cities.box(QStringLiteral("shahr")), QStringLiteral("اراک نو"));
    QTest::keyClick(&m_cities, Qt::Key_F2);
    EXPECT_EQ(m_cities.mode(), Mode::Browse);
    EXPECT_EQ(retireeCities(), QStringList{QStringLiteral("4 اراک نو/4 اراک نو")});
    // Code 5 still has one row, so the refused edit neither copied nor replaced it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM shahr WHERE cod = 5")).toInt(), 1);
}

// F9 opens search mode, and each filter box narrows the records as it is typed. filterString uses
// the screen's own form, with a capitalised Cod and two spaces before =, unlike searchFilter. F2
// leaves search, brings back all three rows and keeps the matched row current.
TEST_P(CodedListScreensTest, SearchBuildsTheListsFilterStringsAndSelectsARow)
{
    addCity(12, QStringLiteral("شاهرود"));
    addCity(13, QStringLiteral("ماهشهر"));
    addCity(14, QStringLiteral("ساوه"));
    showActive(m_cities);
    screenshot(m_cities, QStringLiteral("cities-list"));
    QTest::keyClick(&m_cities, Qt::Key_F9);
    EXPECT_EQ(m_cities.mode(), Mode::Search);
    // The Persian name goes in through insert, since key clicks carry only Latin keys. The digits
    // in the code box are typed as key clicks.
    m_cities.filterBox(1)->insert(QStringLiteral("اه"));
    EXPECT_EQ(m_cities.records().count(), 2);
    QTest::keyClicks(m_cities.filterBox(0), QStringLiteral("13"));
    EXPECT_EQ(m_cities.filterString(), QStringLiteral("Cod  ='13' and shahr like '*اه*'"));
    ASSERT_EQ(m_cities.records().count(), 1);
    screenshot(m_cities, QStringLiteral("cities-search"));
    QTest::keyClick(&m_cities, Qt::Key_F2);
    EXPECT_EQ(m_cities.mode(), Mode::Browse);
    EXPECT_EQ(m_cities.records().count(), 3);
    EXPECT_EQ(m_cities.records().value(QStringLiteral("shahr")).toString(),
              QStringLiteral("ماهشهر"));

    addFundType(5, QStringLiteral("وام مسکن"));
    addFundType(6, QStringLiteral("مسکن مهر"));
    showActive(m_fundTypes);
    QTest::keyClick(&m_fundTypes, Qt::Key_F9);
    QTest::keyClicks(m_fundTypes.filterBox(0), QStringLiteral("5"));
    m_fundTypes.filterBox(1)->insert(QStringLiteral("مسکن"));
    EXPECT_EQ(m_fundTypes.filterString(),
              QStringLiteral("Cod_vam  ='5' and onvan_vam like '*مسکن*'"));
    EXPECT_EQ(m_fundTypes.records().count(), 1);
}

// A rename rewrites onvan_vam in vam_kasr only where it equals the old title exactly, so the
// longer title that contains it keeps its text. First, moving the code to the taken 9 is refused
// with the fund screen's own prompt, and the boxes go back to code 3. Retyping the title then
// stores through Enter in onvan_vam, and the loans keep code 3.
TEST_P(CodedListScreensTest, FundTypeRenameRewritesTheLoansOfTheOldTitleOnly)
{
    addFundType(3, QStringLiteral("وام مسکن"));
    addFundType(9, QStringLiteral("وام ضروری"));
    const QString loan = QStringLiteral("INSERT INTO vam_kasr (cod_vam, onvan_vam) VALUES (?, ?)");
    db().exec(loan, {3, QStringLiteral("وام مسکن")});
    db().exec(loan, {3, QStringLiteral("وام مسکن ویژه")});
    showActive(m_fundTypes);

    locate(m_fundTypes, "cod_vam", 3);
    QTest::keyClick(&m_fundTypes, Qt::Key_F6);
    retype(m_fundTypes.box(QStringLiteral("cod_vam")), QStringLiteral("9"));
    QTest::keyClick(&m_fundTypes, Qt::Key_F2);
    EXPECT_EQ(m_prompts.shown, QStringList{QStringLiteral("کد تکراری میباشد")});
    EXPECT_EQ(m_fundTypes.mode(), Mode::Edit);

    m_prompts.shown.clear();
    retype(m_fundTypes.box(QStringLiteral("onvan_vam")), QStringLiteral("وام اضطراری"));
    QTest::keyClick(m_fundTypes.box(QStringLiteral("onvan_vam")), Qt::Key_Return);
    EXPECT_EQ(m_fundTypes.mode(), Mode::Browse);
    QStringList loans;
    QSqlQuery query =
        db().exec(QStringLiteral("SELECT cod_vam, onvan_vam FROM vam_kasr ORDER BY \"ID\""));
    while (query.next())
        loans << query.value(0).toString() + u' ' + query.value(1).toString();
    EXPECT_EQ(loans,
              QStringList({QStringLiteral("3 وام اضطراری"), QStringLiteral("3 وام مسکن ویژه")}));
    EXPECT_TRUE(m_prompts.shown.isEmpty());
}

TEST_P(CodedListScreensTest, F12PreviewsTheListReport)
{
    addCity(1, QStringLiteral("ساوه"));
    showActive(m_cities);
    bool previewed = false;
    // The preview opens as a modal dialog whose event loop holds up keyClick. This zero-delay
    // timer fires inside that loop, finds the preview as the active modal widget and rejects it,
    // which lets the key press return.
    QTimer::singleShot(0, &m_cities, [&] {
        if (auto *preview =
                qobject_cast<reports::ReportPreview *>(QApplication::activeModalWidget())) {
            previewed = true;
            preview->reject();
        }
    });
    QTest::keyClick(&m_cities, Qt::Key_F12);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'|').toStdString();
    // After the preview the record set is still open with its one row, so printing the report does
    // not close or empty the list.
    EXPECT_TRUE(m_cities.records().isOpen());
    EXPECT_EQ(m_cities.records().count(), 1);
}

PENSION_BACKEND_TESTS(CodedListScreensTest);

} // namespace
} // namespace pension::lists
