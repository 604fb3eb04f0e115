/*
 * Drives RecordScreen by its keys against a real database on each backend: F5 new, F6 edit, F7
 * delete, F9 search, F2 store or select, F12 print, Escape cancel or leave, and F1 help.
 * CityScreen sets up a screen on the shahr table with two boxes, two filter terms, a default sort,
 * sorting by title click, and Enter moving through the grid. DatedScreen puts a checked date box
 * first. The fixture creates shahr, list_vam and the history table, adds three cities with codes
 * 30, 12 and 20, and signs in a user with every right. open() attaches RecordingPrompts, which
 * records questions, failures, warnings and shown messages and answers each question with
 * m_prompts.answer.
 */
#include "data/screens/record_screen.h"

#include "data/error.h"
#include "data/history.h"
#include "data/screens/record_table_model.h"
#include "data/screens/screen_prompts.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace pension::data {
namespace {

using testing::Backend;

// The cities list in its plainest form.
class CityScreen : public RecordScreen {
public:
    explicit CityScreen(app::Session &session) : RecordScreen(session, nullptr)
    {
        // Each filter prefix is a raw condition fragment that buildFilterString puts in front of
        // the quoted text.
        setPlainTable(QStringLiteral("shahr"));
        setGridColumns({{QStringLiteral("cod"), QStringLiteral("كد")},
                        {QStringLiteral("shahr"), QStringLiteral("نام شهرستان")}});
        addField({QStringLiteral("cod"), QStringLiteral("كد"), FieldKind::Number});
        addField({QStringLiteral("shahr"), QStringLiteral("نام شهرستان")});
        // The prefix keeps its own spacing, so a filter reads Cod  ='12' with two spaces.
        addFilterTerm({QStringLiteral("Cod  ="), QStringLiteral("كد"), FilterKind::EqualsText});
        addFilterTerm(
            {QStringLiteral("shahr like "), QStringLiteral("نام"), FilterKind::Contains});
        // Sorting on cod makes code 12 the current row when the screen opens.
        setDefaultSort(QStringLiteral("cod"));
        enableTitleClickSort();
        enableGridEnterMoves();
    }

    // Run by validateBeforeStore; an Error thrown from it refuses the store.
    std::function<void()> validation;
    using RecordScreen::setReport;

protected:
    void validateBeforeStore() override
    {
        if (validation)
            validation();
    }
};

// A screen whose first box is a date box, to watch the check run on Enter.
class DatedScreen : public RecordScreen {
public:
    explicit DatedScreen(app::Session &session) : RecordScreen(session, nullptr)
    {
        setPlainTable(QStringLiteral("shahr"));
        setGridColumns({{QStringLiteral("shahr"), QStringLiteral("تاريخ")}});
        // The date box is checked by DateCheck::retireeDates, whose warnings the date test
        // expects.
        addField({QStringLiteral("shahr"), QStringLiteral("تاريخ"), FieldKind::Date,
                  &DateCheck::retireeDates});
        // cod comes second, so a good date moves the focus here.
        addField({QStringLiteral("cod"), QStringLiteral("كد"), FieldKind::Number});
    }
};

// The read right is always granted; insert and delete follow the arguments.
app::SignedInUser userWith(bool insert, bool remove)
{
    app::SignedInUser user;
    user.id = 1;
    user.name = QStringLiteral("ali");
    user.rights.mayInsert = insert;
    user.rights.mayDelete = remove;
    user.rights.mayRead = true;
    return user;
}

class RecordScreenTest : public testing::DatabaseTest {
protected:
    void SetUp() override
    {
        pension::testing::ensureApplication();
        // The tables come from the schema's definitions in the backend's dialect, so the column
        // widths are those the screen reads.
        for (const char *table : {"shahr", "list_vam"})
            db().exec(db().dialect().createTable(
                QString::fromLatin1(table),
                Schema::instance().plainTable(QString::fromLatin1(table))));
        createHistoryTable(db());
        // Inserted out of code order, so the default sort visibly reorders them to 12, 20, 30.
        for (const auto &[cod, name] : {std::pair{30, u"تهران"}, {12, u"اهواز"}, {20, u"شاهرود"}})
            db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)"),
                      {cod, QString::fromUtf16(name)});
        // Each test starts with every right; tests that need fewer replace the user.
        m_session.setUser(userWith(true, true));
    }

    template <typename Screen> void open(Screen &screen)
    {
        // Prompts are set before show, because opening may already prompt. The assertions end the
        // test if the window never becomes active or the records did not open.
        screen.setPrompts(m_prompts);
        screen.show();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        ASSERT_TRUE(screen.records().isOpen());
    }

    // QTest types only ASCII keys; Persian text goes in as the line edit receives typed text.
    static void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        // insert adds at the cursor, so text typed into a filled box is added to what is there.
        static_cast<QLineEdit *>(box)->insert(text);
    }

    QStringList storedNames()
    {
        // Reads straight from the database, ordered by code, without going through the screen's
        // data set.
        QSqlQuery query = db().exec(QStringLiteral("SELECT shahr FROM shahr ORDER BY cod"));
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
};

// Without the read right a screen of pensioners' data opens no rows and nothing is printed; a list
// without people (cities, banks) still opens.
TEST_P(RecordScreenTest, WithoutTheReadRightNothingOpensOrPrints)
{
    // Makes setHoldsNoPeople reachable, so this list can be marked as one that opens without the
    // read right.
    class CodedList : public CityScreen {
    public:
        using CityScreen::CityScreen;
        using RecordScreen::setHoldsNoPeople;
    };
    app::SignedInUser suspended = userWith(true, true);
    suspended.rights.mayRead = false;
    m_session.setUser(suspended);
    {
        CityScreen screen(m_session);
        screen.setPrompts(m_prompts);
        screen.show();
        // Opening is refused with readRefused, and the screen then closes itself, hence the wait.
        EXPECT_EQ(m_prompts.shown, QStringList{readRefused});
        EXPECT_FALSE(screen.recordsOpen());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.isVisible(); }));
    }
    m_prompts.shown.clear();
    CodedList list(m_session);
    list.setHoldsNoPeople();
    int printed = 0;
    list.setReport([&] { ++printed; });
    open(list);
    EXPECT_TRUE(m_prompts.shown.isEmpty());
    // Even a list that opens refuses to print without the read right.
    QTest::keyClick(&list, Qt::Key_F12);
    EXPECT_EQ(m_prompts.shown, QStringList{readRefused});
    EXPECT_EQ(printed, 0);

    m_session.setUser(userWith(false, false)); // read alone prints
    QTest::keyClick(&list, Qt::Key_F12);
    EXPECT_EQ(printed, 1);
}

// The close box during an edit asks before the typed row goes: No keeps it to be stored, Yes
// drops it and closes. In the browse state it closes without a question.
TEST_P(RecordScreenTest, CloseBoxDuringAnEditAsksFirst)
{
    const QStringList before = storedNames();
    // Run once from a new row and once from an edit of the current row.
    for (const Qt::Key start : {Qt::Key_F5, Qt::Key_F6}) {
        SCOPED_TRACE(start == Qt::Key_F5 ? "new row" : "edited row");
        CityScreen screen(m_session);
        open(screen);
        QTest::keyClick(&screen, start);
        ASSERT_EQ(screen.mode(), RecordScreen::Mode::Edit);
        type(screen.box(QStringLiteral("shahr")), QStringLiteral("typed"));

        m_prompts.questions.clear();
        m_prompts.answer = false;
        // Answered No, close returns false: the screen stays in edit with the typed text.
        EXPECT_FALSE(screen.close());
        EXPECT_EQ(m_prompts.questions, QStringList{dropEditQuestion});
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(screen.mode(), RecordScreen::Mode::Edit);
        EXPECT_TRUE(static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")))
                        ->text()
                        .endsWith(u"typed"));

        m_prompts.answer = true;
        EXPECT_TRUE(screen.close());
        // The second close asks again. Answered Yes, it closes the data set and stores nothing.
        EXPECT_EQ(m_prompts.questions.size(), 2);
        EXPECT_FALSE(screen.records().isOpen());
        EXPECT_EQ(storedNames(), before);
    }
    CityScreen screen(m_session);
    open(screen);
    m_prompts.questions.clear();
    // In browse, close asks nothing.
    EXPECT_TRUE(screen.close());
    EXPECT_TRUE(m_prompts.questions.isEmpty());
}

TEST_P(RecordScreenTest, OpensInBrowseStateWithCounterAndDefaultSort)
{
    CityScreen screen(m_session);
    open(screen);
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse);
    EXPECT_TRUE(screen.commandBarShown());
    // The browse background; edit turns it white.
    EXPECT_EQ(screen.palette().color(QPalette::Window), QColor(0xF2, 0xF0, 0xE3));
    EXPECT_FALSE(screen.box(QStringLiteral("cod"))->isEnabled());
    EXPECT_EQ(screen.counterText(), QStringLiteral("تعداد ركورد ها :۳"));
    // The default sort makes code 12 current, and its name fills the box.
    EXPECT_EQ(screen.records().value(QStringLiteral("cod")).toInt(), 12);
    EXPECT_EQ(static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")))->text(),
              QStringLiteral("اهواز"));
}

TEST_P(RecordScreenTest, CommandKeysWorkOnlyWithTheirBar)
{
    CityScreen screen(m_session);
    int printed = 0;
    screen.setReport([&] { ++printed; });
    open(screen);

    // F2 belongs to the edit bar, so in browse it does nothing and leaves no command pending.
    QTest::keyClick(&screen, Qt::Key_F2); // command bar shown: nothing
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse);
    EXPECT_EQ(screen.pendingCommand(), RecordScreen::Pending::None);

    // Moving to code 20 lets the cancel below show that the cursor goes back there.
    ASSERT_TRUE(screen.records().locate(QStringLiteral("cod"), 20)); // the clerk is on a row
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_EQ(screen.mode(), RecordScreen::Mode::Edit);
    EXPECT_EQ(screen.pendingCommand(), RecordScreen::Pending::New);
    EXPECT_EQ(screen.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(screen.box(QStringLiteral("cod"))->isEnabled());
    EXPECT_TRUE(screen.box(QStringLiteral("cod"))->hasFocus());
    // F5 appends a blank row, making four.
    EXPECT_EQ(screen.records().count(), 4);

    // While the edit bar is shown, the browse keys are ignored, F12 included, and nothing is asked
    // or printed.
    for (const Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F9, Qt::Key_F12}) {
        QTest::keyClick(&screen, key);
        EXPECT_EQ(screen.mode(), RecordScreen::Mode::Edit) << key;
        EXPECT_EQ(screen.pendingCommand(), RecordScreen::Pending::New) << key;
    }
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_EQ(printed, 0);

    QTest::keyClick(&screen, Qt::Key_Escape); // cancel: the appended row disappears
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.records().count(), 3);
    EXPECT_EQ(screen.records().value(QStringLiteral("cod")).toInt(), 20) << "back where it was";
    // The pending command stays New after the cancel.
    EXPECT_EQ(screen.pendingCommand(), RecordScreen::Pending::New);

    QTest::keyClick(&screen, Qt::Key_F12);
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(screen.records().isOpen());

    // Nothing was stored along the way: the table still has three rows.
    QTest::keyClick(&screen, Qt::Key_Escape); // browse: leaves and closes the data set
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(screen.records().isOpen());
    EXPECT_EQ(storedNames().size(), 3);
}

// The action behind the command bar's button with this caption.
QAction *barAction(const RecordScreen &screen, const QString &caption)
{
    // The first action of the button with exactly this text, or null when no button has it or the
    // button has no action.
    for (const QPushButton *button : screen.findChildren<QPushButton *>()) {
        if (button->text() == caption)
            return button->actions().value(0);
    }
    return nullptr;
}

TEST_P(RecordScreenTest, PrintIsDisabledWithoutReport)
{
    {
        CityScreen screen(m_session);
        open(screen);
        QAction *print = barAction(screen, QStringLiteral("F12 چاپ "));
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->shortcut(), QKeySequence(Qt::Key_F12));
        // Without setReport, the print action is disabled, and F12 neither changes the mode nor
        // reports a failure.
        EXPECT_FALSE(print->isEnabled());
        QTest::keyClick(&screen, Qt::Key_F12);
        EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse);
        EXPECT_TRUE(m_prompts.failures.isEmpty());
    }
    int printed = 0;
    CityScreen screen(m_session);
    screen.setReport([&] { ++printed; });
    open(screen);
    EXPECT_TRUE(barAction(screen, QStringLiteral("F12 چاپ "))->isEnabled());
    QTest::keyClick(&screen, Qt::Key_F12);
    EXPECT_EQ(printed, 1);
}

TEST_P(RecordScreenTest, FOneListsTheKeysOfTheBarShown)
{
    CityScreen screen(m_session);
    open(screen);
    const QStringList browse{QStringLiteral("F9 جستجو"), QStringLiteral("F6 ويرايش"),
                             QStringLiteral("F5 جديد"),  QStringLiteral("F7 حذف"),
                             QStringLiteral("Esc خروج"), QStringLiteral("F1 راهنما")};
    // The browse bar's keys are listed in bar order, key first, and the F1 line comes last.
    EXPECT_EQ(pension::testing::pressF1(screen, QStringLiteral("record-screen-help")), browse);
    QTest::keyClick(&screen, Qt::Key_F6);
    ASSERT_EQ(screen.mode(), RecordScreen::Mode::Edit);
    EXPECT_EQ(pension::testing::pressF1(screen),
              (QStringList{QStringLiteral("F2 ثبت"), QStringLiteral("Esc انصراف"),
                           QStringLiteral("F1 راهنما")}));
    // Showing the help does not leave the edit state.
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Edit);
    QTest::keyClick(&screen, Qt::Key_Escape);
    // After the cancel, F9 opens search, whose bar offers F2 to choose a record.
    QTest::keyClick(&screen, Qt::Key_F9);
    EXPECT_EQ(pension::testing::pressF1(screen),
              (QStringList{QStringLiteral("F2 انتخاب ركورد"), QStringLiteral("Esc انصراف"),
                           QStringLiteral("F1 راهنما")}));
}

TEST_P(RecordScreenTest, EnterChainEndsInStore)
{
    CityScreen screen(m_session);
    open(screen);
    QTest::keyClick(&screen, Qt::Key_F5);
    QWidget *code = screen.box(QStringLiteral("cod"));
    QWidget *name = screen.box(QStringLiteral("shahr"));
    // Persian digits typed into the number box are accepted.
    type(code, QStringLiteral("۲۵")); // Persian digits
    // Enter moves to the next box; Enter in the last box stores the row.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_TRUE(name->hasFocus());
    type(name, QStringLiteral("رشت"));
    QTest::keyClick(name, Qt::Key_Return);

    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'\n').toStdString();
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr WHERE cod = 25")).toString(),
              QStringLiteral("رشت"));
    EXPECT_EQ(screen.counterText(), QStringLiteral("تعداد ركورد ها :۴"));
    // After the store, the count is four and the new row is current.
    EXPECT_EQ(screen.records().value(QStringLiteral("cod")).toInt(), 25);
}

// Another workstation renumbers the current row after it was read: the store writes nothing and
// says so, the boxes show the new number with the name typed, and the next F2 keeps both.
TEST_P(RecordScreenTest, AStoreOverARowChangedElsewhereShowsItAndKeepsWhatWasTyped)
{
    CityScreen screen(m_session);
    open(screen);
    // A second connection plays the other workstation; its update lands after the screen has read
    // its rows.
    auto other = m_test.connectAgain();
    other->exec(QStringLiteral("UPDATE shahr SET cod = 13 WHERE cod = 12"));

    QTest::keyClick(&screen, Qt::Key_F6);
    ASSERT_EQ(screen.pendingCommand(), RecordScreen::Pending::Edit);
    auto *name = static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")));
    name->clear();
    type(name, QStringLiteral("اهواز جديد"));
    // The store finds the row's code changed since it was read, and writes nothing.
    QTest::keyClick(&screen, Qt::Key_F2);

    ASSERT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_prompts.failures.first().startsWith(
        QStringLiteral("این رکورد پس از خواندن، توسط کاربر دیگری تغییر کرده است")));
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Edit);
    // The code box shows the new code 13, while the typed name stays.
    EXPECT_EQ(static_cast<QLineEdit *>(screen.box(QStringLiteral("cod")))->text(),
              QStringLiteral("۱۳"));
    EXPECT_EQ(name->text(), QStringLiteral("اهواز جديد"));
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT cod FROM shahr WHERE shahr = ?"),
                             {QStringLiteral("اهواز جديد")})
                     .isValid());

    // The second F2 stores against the row as read again, so the name is saved under code 13.
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT cod FROM shahr WHERE shahr = ?"),
                          {QStringLiteral("اهواز جديد")})
                  .toInt(),
              13);
}

TEST_P(RecordScreenTest, AnEditOfARowDeletedElsewhereKeepsWhatWasTypedAndRereadsTheList)
{
    CityScreen screen(m_session);
    open(screen);
    QTest::keyClick(&screen, Qt::Key_F6); // the current row is اهواز
    auto *name = static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")));
    name->clear();
    type(name, QStringLiteral("اهواز جديد"));
    auto other = m_test.connectAgain();
    // The delete and the insert happen while the screen is in edit.
    other->exec(QStringLiteral("DELETE FROM shahr WHERE cod = 12"));
    other->exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (40, ?)"),
                {QStringLiteral("قم")});
    QTest::keyClick(&screen, Qt::Key_F2);

    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral("این رکورد توسط کاربر دیگری حذف شده است")});
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Edit);
    EXPECT_EQ(name->text(), QStringLiteral("اهواز جديد"));
    // Still three rows, 12 gone and 40 added, so the failed store read the list again.
    EXPECT_EQ(screen.counterText(), QStringLiteral("تعداد ركورد ها :۳")) << "the list was read again";
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("شاهرود"), QStringLiteral("تهران"),
                                          QStringLiteral("قم")}));

    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse);
    // After the cancel, the data set no longer has code 12 and does have 40.
    EXPECT_FALSE(screen.records().locate(QStringLiteral("cod"), 12));
    EXPECT_TRUE(screen.records().locate(QStringLiteral("cod"), 40));
}

TEST_P(RecordScreenTest, RefusedStoreKeepsTheEditState)
{
    CityScreen screen(m_session);
    open(screen);
    // One character more than the 50 the column allows.
    const QString tooLong(51, QLatin1Char('x'));
    const struct {
        const char *what;
        QString code, name;
        std::function<void()> validation;
        // With an empty failure, only the number of failures is checked.
        QString failure; // empty: any one failure
    } cases[] = {
        {"validation hook",
         QStringLiteral("40"),
         QStringLiteral("قم"),
         [] { throw Error(QStringLiteral("كد تكراري است")); },
         {}},
        // Typing stops at the width; a longer text (here past a raised limit) is still refused,
        // naming the box by its caption.
        {"text wider than its column",
         QStringLiteral("40"),
         tooLong,
         {},
         QStringLiteral("مقدار «نام شهرستان» بیش از ۵۰ نویسه است و ذخیره نشد")},
        {"letters in a number box", QStringLiteral("4x"), QStringLiteral("قم"), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_prompts.failures.clear();
        screen.validation = c.validation;
        QTest::keyClick(&screen, Qt::Key_F5);
        type(screen.box(QStringLiteral("cod")), c.code);
        // The box's limit is raised so the long text reaches the store's own width check.
        static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")))->setMaxLength(100);
        type(screen.box(QStringLiteral("shahr")), c.name);
        // Each case must leave the screen in edit, with exactly one failure and no row stored.
        QTest::keyClick(&screen, Qt::Key_F2);
        EXPECT_EQ(screen.mode(), RecordScreen::Mode::Edit);
        ASSERT_EQ(m_prompts.failures.size(), 1);
        if (!c.failure.isEmpty())
            EXPECT_EQ(m_prompts.failures.first(), c.failure);
        // Escape drops the appended row before the next case.
        QTest::keyClick(&screen, Qt::Key_Escape);
        EXPECT_EQ(storedNames().size(), 3);
    }
    EXPECT_EQ(screen.records().count(), 3);
}

// buildFilterString joins one term per non-empty text with and, in term order. EqualsText and
// Contains quote the value, Contains wraps it in *, and EqualsNumber keeps only the digits; for
// example, "۱2 or 1=1" keeps ۱, 2, 1, 1 and gives 1211.
TEST(FilterString, IsBuiltFromPrefixesAndKinds)
{
    const QList<FilterTerm> cities{{QStringLiteral("Cod  ="), {}, FilterKind::EqualsText},
                                   {QStringLiteral("shahr like "), {}, FilterKind::Contains}};
    const QList<FilterTerm> register_{
        {QStringLiteral("name like "), {}, FilterKind::Contains},
        {QStringLiteral("cod_meli = "), {}, FilterKind::EqualsNumber},
        {QStringLiteral("sh_hesab = "), {}, FilterKind::EqualsText}};
    // In 55' or name like '* each quote is doubled, so the whole text stays one value compared
    // with sh_hesab.
    const struct {
        const QList<FilterTerm> &terms;
        QStringList texts;
        QString expected;
    } cases[] = {
        {cities, {QStringLiteral("12"), QStringLiteral("اه")},
         QStringLiteral("Cod  ='12' and shahr like '*اه*'")},
        {cities, {QString(), QStringLiteral("اه")}, QStringLiteral("shahr like '*اه*'")},
        {cities, {QStringLiteral("12"), QString()}, QStringLiteral("Cod  ='12'")},
        {cities, {QString(), QString()}, QString()},
        // a typed quote is doubled in every quoted value, so it never ends the value
        {cities, {QStringLiteral("1'2"), QStringLiteral("o'k")},
         QStringLiteral("Cod  ='1''2' and shahr like '*o''k*'")},
        {register_, {QString(), QStringLiteral("0012"), QStringLiteral("55' or name like '*")},
         QStringLiteral("cod_meli = 0012 and sh_hesab = '55'' or name like ''*'")},
        // a number keeps its digits only (Persian ones read as Latin); no digit, no term
        {register_, {QString(), QStringLiteral("۱2 or 1=1"), QString()},
         QStringLiteral("cod_meli = 1211")},
        {register_, {QStringLiteral("a"), QStringLiteral(" or "), QString()},
         QStringLiteral("name like '*a*'")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(buildFilterString(c.terms, c.texts), c.expected) << c.expected.toStdString();
}

TEST_P(RecordScreenTest, SearchFiltersAsTypedAndSelectReturnsToFullList)
{
    CityScreen screen(m_session);
    open(screen);
    QTest::keyClick(&screen, Qt::Key_F9);
    ASSERT_EQ(screen.mode(), RecordScreen::Mode::Search);
    EXPECT_TRUE(screen.filterBox(0)->hasFocus());
    EXPECT_EQ(screen.pendingCommand(), RecordScreen::Pending::Search);
    EXPECT_EQ(screen.palette().color(QPalette::Window), QColor(0xF2, 0xF0, 0xE3));

    // Each keystroke filters again: this letter is in two of the three names.
    type(screen.filterBox(1), QStringLiteral("ر"));
    EXPECT_EQ(screen.filterString(), QStringLiteral("shahr like '*ر*'"));
    EXPECT_EQ(screen.records().count(), 2);
    // Code 20 narrows the list to one row, the two terms joined with and.
    type(screen.filterBox(0), QStringLiteral("20"));
    EXPECT_EQ(screen.filterString(), QStringLiteral("Cod  ='20' and shahr like '*ر*'"));
    ASSERT_EQ(screen.records().count(), 1);

    // F2 picks the found row, clears the filter and goes back to the full list with that row
    // current.
    QTest::keyClick(&screen, Qt::Key_F2); // select
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse);
    EXPECT_TRUE(screen.filterString().isEmpty());
    EXPECT_EQ(screen.records().count(), 3);
    EXPECT_EQ(screen.records().value(QStringLiteral("shahr")).toString(),
              QStringLiteral("شاهرود"));
    EXPECT_EQ(screen.pendingCommand(), RecordScreen::Pending::Search);
}

// Typing into a filter box entered again replaces the last search instead of extending it.
TEST_P(RecordScreenTest, FilterBoxEnteredAgainHasItsTextSelected)
{
    CityScreen screen(m_session);
    open(screen);
    QTest::keyClick(&screen, Qt::Key_F9);
    QTest::keyClicks(screen.filterBox(0), QStringLiteral("12"));
    ASSERT_EQ(screen.records().count(), 1);
    QTest::keyClick(&screen, Qt::Key_F2);
    ASSERT_EQ(screen.mode(), RecordScreen::Mode::Browse);

    QTest::keyClick(&screen, Qt::Key_F9);
    EXPECT_TRUE(screen.filterBox(0)->hasFocus());
    // Entering search again selects the last text, so typing 20 replaces 12.
    EXPECT_EQ(screen.filterBox(0)->selectedText(), u"12");
    QTest::keyClicks(screen.filterBox(0), QStringLiteral("20"));
    EXPECT_EQ(screen.filterBox(0)->text(), u"20");
    ASSERT_EQ(screen.records().count(), 1);
    EXPECT_EQ(screen.records().value(QStringLiteral("shahr")).toString(), u"شاهرود");
}

// A quote typed into a box is part of the value searched for: it can neither break the filter
// nor add a condition to it.
TEST_P(RecordScreenTest, ATypedQuoteIsSearchedForAndNeverBreaksTheFilter)
{
    CityScreen screen(m_session);
    open(screen);
    QTest::keyClick(&screen, Qt::Key_F9);
    type(screen.filterBox(1), QStringLiteral("اهو"));
    ASSERT_EQ(screen.records().count(), 1);
    // The quotes are doubled, so the whole text is sought as a code and matches no row.
    type(screen.filterBox(0), QStringLiteral("' or '1'='1"));
    EXPECT_TRUE(m_prompts.failures.isEmpty());
    EXPECT_EQ(screen.filterString(),
              QStringLiteral("Cod  =''' or ''1''=''1' and shahr like '*اهو*'"));
    EXPECT_EQ(screen.records().count(), 0);

    QTest::keyClick(&screen, Qt::Key_Escape); // cancel clears the filter
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse);
    EXPECT_EQ(screen.records().count(), 3);
}

// A delete asks first, and deletes only the row as the clerk saw it.
TEST_P(RecordScreenTest, DeleteAsksFirstAndTakesOnlyTheRowAsSeen)
{
    CityScreen screen(m_session);
    open(screen);
    // Answered No, the row stays.
    m_prompts.answer = false;
    QTest::keyClick(&screen, Qt::Key_F7);
    EXPECT_EQ(m_prompts.questions, QStringList{QStringLiteral("آيا رکورد فعلي حذف شود ؟")});
    EXPECT_EQ(storedNames().size(), 3);

    // Changed on another workstation since it was read: kept and shown as it is now.
    m_test.connectAgain()->exec(QStringLiteral("UPDATE shahr SET shahr = ? WHERE cod = 12"),
                                {QStringLiteral("اهواز نو")});
    m_prompts.answer = true;
    // The delete compares the row as read with the row now stored. After a change elsewhere, it
    // refuses and shows the current values.
    QTest::keyClick(&screen, Qt::Key_F7);
    ASSERT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_prompts.failures.first().contains(QStringLiteral("؛ حذف نشد.")));
    EXPECT_EQ(storedNames().size(), 3);
    EXPECT_EQ(static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")))->text(),
              QStringLiteral("اهواز نو"));

    // The second F7 acts on the row as now shown, so it deletes.
    QTest::keyClick(&screen, Qt::Key_F7);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("شاهرود"), QStringLiteral("تهران")}));
    EXPECT_EQ(screen.counterText(), QStringLiteral("تعداد ركورد ها :۲"));
}

TEST_P(RecordScreenTest, RightsAreEnforced)
{
    // Each case says whether F5 and F6 should reach edit and whether F7 should ask. rights.all and
    // maintenance each grant both.
    const struct {
        const char *who;
        app::SignedInUser user;
        bool mayInsert, mayDelete;
    } cases[] = {
        {"read only", userWith(false, false), false, false},
        {"insert only", userWith(true, false), true, false},
        {"delete only", userWith(false, true), false, true},
        {"all",
         [] {
             app::SignedInUser user = userWith(false, false);
             user.rights.all = true;
             return user;
         }(),
         true, true},
        {"maintenance",
         [] {
             app::SignedInUser user;
             user.maintenance = true;
             return user;
         }(),
         true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        m_session.setUser(c.user);
        // Fresh prompts for each case, so the previous user's failures do not count.
        m_prompts = pension::testing::RecordingPrompts{};
        CityScreen screen(m_session);
        open(screen);

        QTest::keyClick(&screen, Qt::Key_F5);
        EXPECT_EQ(screen.mode() == RecordScreen::Mode::Edit, c.mayInsert);
        EXPECT_EQ(m_prompts.failures.contains(insertRefused), !c.mayInsert);
        if (c.mayInsert)
            QTest::keyClick(&screen, Qt::Key_Escape); // back to browse

        // Editing an existing row needs the right to add one.
        QTest::keyClick(&screen, Qt::Key_F6);
        EXPECT_EQ(screen.mode() == RecordScreen::Mode::Edit, c.mayInsert);
        EXPECT_EQ(m_prompts.failures.contains(editRefused), !c.mayInsert);
        // A refused F6 must not leave the boxes enabled.
        EXPECT_FALSE(screen.box(QStringLiteral("shahr"))->isEnabled() && !c.mayInsert);
        if (c.mayInsert)
            QTest::keyClick(&screen, Qt::Key_Escape);

        // Answered No, even an allowed delete leaves all three rows.
        m_prompts.answer = false;
        QTest::keyClick(&screen, Qt::Key_F7);
        EXPECT_EQ(m_prompts.questions.size(), c.mayDelete ? 1 : 0);
        EXPECT_EQ(m_prompts.failures.contains(deleteRefused), !c.mayDelete);
        EXPECT_EQ(storedNames().size(), 3);
    }
}

TEST_P(RecordScreenTest, TitleClickTogglesAscendingAndDescending)
{
    CityScreen screen(m_session);
    open(screen);
    auto *header = screen.findChild<QTableView *>()->horizontalHeader();
    // A second click on the same title flips to DESC, and a new title starts ascending. By name,
    // ascending starts at code 12 and descending at code 20.
    const struct {
        int section;
        QString sort;
        int firstCode;
    } clicks[] = {{0, QStringLiteral("cod"), 12},
                  {0, QStringLiteral("cod DESC"), 30},
                  {1, QStringLiteral("shahr"), 12},
                  {1, QStringLiteral("shahr DESC"), 20}};
    for (const auto &click : clicks) {
        Q_EMIT header->sectionClicked(click.section);
        EXPECT_EQ(screen.records().sort(), click.sort);
        screen.records().first();
        EXPECT_EQ(screen.records().value(QStringLiteral("cod")).toInt(), click.firstCode);
    }
}

TEST_P(RecordScreenTest, EnterWalksTheGridCells)
{
    CityScreen screen(m_session);
    open(screen);
    auto *grid = screen.findChild<QTableView *>();
    grid->setFocus();
    // From cell (0,0), Enter moves right and wraps to the next row's first cell. Shift+Enter moves
    // back and stops at the first cell.
    const struct {
        Qt::KeyboardModifiers modifiers;
        int row, column; // where the cursor ends
    } steps[] = {
        {Qt::NoModifier, 0, 1},    {Qt::NoModifier, 1, 0},    {Qt::NoModifier, 1, 1},
        {Qt::ShiftModifier, 1, 0}, {Qt::ShiftModifier, 0, 1}, {Qt::ShiftModifier, 0, 0},
        {Qt::ShiftModifier, 0, 0}, // nothing before the first cell
    };
    for (const auto &step : steps) {
        QTest::keyClick(grid, Qt::Key_Return, step.modifiers);
        EXPECT_EQ(grid->currentIndex().row(), step.row);
        EXPECT_EQ(grid->currentIndex().column(), step.column);
        // The data set's position follows the grid's row.
        EXPECT_EQ(screen.records().position(), step.row);
    }
}

TEST_P(RecordScreenTest, DateIsCheckedOnEnterAfterTheFocusMovesOn)
{
    DatedScreen screen(m_session);
    open(screen);
    // A bad date warns and keeps the focus; a good one moves to cod with no warning. Persian
    // digits are checked like Latin ones, and day 30 of month 12 passes in 1399 but not in 1397.
    const struct {
        QString date;
        QString warning;
    } cases[] = {
        {QStringLiteral("1405/01/01"), QStringLiteral("سال 05 خارج از محدوده است ")},
        {QStringLiteral("1397/07/31"), QStringLiteral("روز 31 با اين ماه مطابقت نميكند")},
        {QStringLiteral("۱۳۹۷/۰۷/۳۱"), QStringLiteral("روز 31 با اين ماه مطابقت نميكند")},
        {QStringLiteral("۱۳۹۹/۱۲/۳۰"), QString()}, // a leap year
        {QStringLiteral("0000/00/00"), QString()},
        {QStringLiteral("1397/12/30"), QStringLiteral("روز 30 با اين ماه مطابقت نميكند")},
    };
    QTest::keyClick(&screen, Qt::Key_F5);
    auto *date = static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toStdString());
        m_prompts.warnings.clear();
        // The text is set and then focused, because the check runs when Enter tries to move the
        // focus on.
        date->setText(c.date);
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Return);
        EXPECT_EQ(m_prompts.warnings,
                  c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        EXPECT_EQ(date->hasFocus(), !c.warning.isEmpty());
        EXPECT_EQ(screen.box(QStringLiteral("cod"))->hasFocus(), c.warning.isEmpty());
    }
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Edit);
}

// F5 puts the focus in the first box, here a masked date box: what is typed goes in from the year.
TEST_P(RecordScreenTest, ADateBoxFocusedByNewTakesTheDigitsTyped)
{
    DatedScreen screen(m_session);
    open(screen);
    QTest::keyClick(&screen, Qt::Key_F5);
    auto *date = static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")));
    ASSERT_TRUE(date->hasFocus());
    // Lets pending events run, so the box has settled at its start before the keys arrive.
    QCoreApplication::processEvents();
    // Eight digits fill the mask as 1330/05/12.
    QTest::keyClicks(date, QStringLiteral("13300512"));
    QTest::keyClick(date, Qt::Key_Return);
    QTest::keyClicks(screen.box(QStringLiteral("cod")), QStringLiteral("5"));
    QTest::keyClick(screen.box(QStringLiteral("cod")), Qt::Key_Return);
    EXPECT_EQ(screen.mode(), RecordScreen::Mode::Browse) << m_prompts.shown.join(u'|').toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr WHERE cod = 5")).toString(),
              QStringLiteral("1330/05/12"));
}

TEST_P(RecordScreenTest, DigitsAreShownInPersianAndStoredInAscii)
{
    CityScreen screen(m_session);
    open(screen);
    const auto *grid = screen.findChild<QTableView *>();
    auto *code = static_cast<QLineEdit *>(screen.box(QStringLiteral("cod")));
    // Code 12 shows in Persian digits, both in the box and in the grid.
    EXPECT_EQ(code->text(), QStringLiteral("۱۲"));
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("۱۲"));

    QTest::keyClick(&screen, Qt::Key_F6);
    auto *name = static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")));
    name->selectAll();
    // Mixed Persian and Latin digits are stored as Latin.
    type(name, QStringLiteral("اهواز ۲ و 3"));
    QTest::keyClick(&screen, Qt::Key_F2);
    ASSERT_EQ(screen.mode(), RecordScreen::Mode::Browse)
        << m_prompts.failures.join(u'\n').toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT shahr FROM shahr WHERE cod = 12")).toString(),
              QStringLiteral("اهواز 2 و 3"));
    // A text shows its digits as stored: in "همسر1" a Persian one would read as alef.
    EXPECT_EQ(name->text(), QStringLiteral("اهواز 2 و 3"));
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("اهواز 2 و 3"));

    // The search boxes take either style too.
    QTest::keyClick(&screen, Qt::Key_F9);
    // A Persian 30 finds the code stored as 30.
    type(screen.filterBox(0), QStringLiteral("۳۰"));
    EXPECT_EQ(screen.records().count(), 1);
    EXPECT_EQ(screen.records().value(QStringLiteral("shahr")).toString(), QStringLiteral("تهران"));
}

TEST_P(RecordScreenTest, TextBoxesStopTypingAtTheColumnWidth)
{
    CityScreen screen(m_session);
    open(screen);
    auto *name = static_cast<QLineEdit *>(screen.box(QStringLiteral("shahr")));
    // maxLength comes from the schema's column width, 50 here.
    EXPECT_EQ(name->maxLength(),
              Schema::instance().plainTable(QStringLiteral("shahr")).column(u"shahr")->width);
    QTest::keyClick(&screen, Qt::Key_F5);
    type(name, QString(60, QChar(0x0628)));
    EXPECT_EQ(name->text().size(), 50);

    // A longer value (a row stored before the limit) is shown whole, never cut unseen.
    QTest::keyClick(&screen, Qt::Key_Escape);
    screen.records().edit();
    // Setting the value through the data set puts in a 55-character name, as an older stored row
    // could have.
    screen.records().setValue(QStringLiteral("shahr"), QString(55, QChar(0x0628)));
    EXPECT_EQ(name->text().size(), 55);
    // cancel drops the edit, so nothing is stored.
    screen.records().cancel();
}

TEST_P(RecordScreenTest, WindowOpensAtTheSizeItWasClosedAt)
{
    const QSize chosen(700, 500); // inside the test platform's 800x600 screen
    {
        CityScreen screen(m_session);
        open(screen);
        screen.resize(chosen);
        // Closing with reject is enough for the next screen to open at the same size.
        screen.reject();
    }
    CityScreen again(m_session);
    open(again);
    EXPECT_EQ(again.size(), chosen);
}

TEST_P(RecordScreenTest, GridModelStripesAndFormatsMoney)
{
    db().exec(QStringLiteral("INSERT INTO list_vam (cod_vam, onvan_vam, r_kol_vam) VALUES "
                             "(1, 'a', 1234567), (2, 'b', NULL), (3, 'c', -5000)"));
    RecordSet records(db(), QStringLiteral("list_vam"));
    // The model reads from the RecordSet it is given, with r_kol_vam shown as money.
    RecordTableModel model(records, {{QStringLiteral("onvan_vam"), QStringLiteral("عنوان")},
                                     {QStringLiteral("r_kol_vam"), QStringLiteral("مبلغ"),
                                      GridColumn::Display::Money}});
    records.open();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("مبلغ"));
    // Money shows in Persian digits with a thousands separator; EditRole keeps the plain number.
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("۱٬۲۳۴٬۵۶۷"));
    EXPECT_EQ(model.index(0, 1).data(Qt::EditRole).toLongLong(), 1234567);
    // A null amount shows as empty.
    EXPECT_TRUE(model.index(1, 1).data().toString().isEmpty());
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("-۵٬۰۰۰"));
    // Rows alternate between white and light grey, starting with white.
    EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFFFFFF));
    EXPECT_EQ(model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xF3F3F3));
    EXPECT_EQ(model.index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFFFFFF));
    EXPECT_EQ(model.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    records.setPosition(2);
    records.edit();
    records.setValue(QStringLiteral("r_kol_vam"), 7000);
    // One setValue emits one dataChanged, and the cell shows the new amount.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("۷٬۰۰۰"));
    // A filter on the records changes the model's row count too: only codes 2 and 3 remain.
    records.setFilter(QStringLiteral("cod_vam > 1"));
    EXPECT_EQ(model.rowCount(), 2);
}

PENSION_BACKEND_TESTS(RecordScreenTest);

} // namespace
} // namespace pension::data
