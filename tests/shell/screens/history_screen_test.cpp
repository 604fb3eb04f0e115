/*
 * Checks HistoryScreen, a grid of recorded changes that shows each changed column's old and new
 * values. Tables and columns appear by Persian caption with their names in the tooltips, and
 * numbers in Persian digits. Each filter box is applied on Enter, which then moves the focus to
 * the next box; text that holds no valid filter is refused, keeping both the focus and the listed
 * rows. Dates may use either digits; F1 shows the help and Esc closes. The fixture records changes
 * under one user's name: two retirees inserted with net pay 1000, then the last one posted edited
 * to 2500.
 */
#include "shell/screens/history_screen.h"

#include "data/record_set.h"
#include "data/year_setup.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace pension::app {
namespace {

const QString kRetirees = QStringLiteral("moshakhasat_ashkhas_1397");

// Grid columns.
constexpr int kTable = 4;
constexpr int kLedger = 6;
constexpr int kColumn = 8;
constexpr int kBefore = 9;
constexpr int kAfter = 10;

class HistoryScreenTest : public testing::DatabaseTest {
protected:
    void SetUp() override
    {
        pension::testing::ensureApplication();
        data::initialiseDatabase(db(), QStringLiteral("1397"));
        // Changes are recorded under this name, which the User filter matches against.
        db().setUserName(QStringLiteral("مریم"));
        data::RecordSet retirees(db(), kRetirees);
        retirees.open();
        for (const qint64 ledger : {101, 202}) {
            retirees.append();
            retirees.setValue(QStringLiteral("name"), QStringLiteral("علی"));
            retirees.setValue(QStringLiteral("sh_daftar_kol"), ledger);
            retirees.setValue(QStringLiteral("khales_hoghogh"), qint64(1000));
            retirees.post();
        }
        // edit() acts on the record posted last, ledger 202, as the later checks expect.
        retirees.edit();
        retirees.setValue(QStringLiteral("khales_hoghogh"), qint64(2500));
        retirees.post();
    }

    // The screen has to be the active window for key clicks and focus checks to work.
    void open(HistoryScreen &screen)
    {
        screen.show();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    }

    // DisplayRole gives the caption shown; ToolTipRole holds the plain table or column name.
    static QString cell(const HistoryScreen &screen, int row, int column,
                        int role = Qt::DisplayRole)
    {
        const QAbstractItemModel &model = *screen.grid().model();
        return model.data(model.index(row, column), role).toString();
    }

    static QStringList columnOf(const HistoryScreen &screen, int column)
    {
        QStringList texts;
        for (int row = 0; row < screen.grid().model()->rowCount(); ++row)
            texts << cell(screen, row, column);
        return texts;
    }

    // Types into a filter box and presses Enter there, as the user does.
    static void enter(HistoryScreen &screen, HistoryScreen::Filter box, const QString &text)
    {
        // Focus is set first, so Return reaches the box as the user's key would.
        QLineEdit &edit = screen.filterBox(box);
        edit.setFocus();
        edit.setText(text);
        QTest::keyClick(&edit, Qt::Key_Return);
    }

    pension::testing::RecordingPrompts m_prompts;
};

TEST_P(HistoryScreenTest, ShowsOldAndNewValuesSideBySideAndALedgerNarrowsThem)
{
    HistoryScreen screen(db(), m_prompts, nullptr);
    open(screen);

    // The edit of ledger 202: its one changed column, old and new, in Persian digits; the table
    // and the column by their captions, their names in the tooltips.
    const QStringList columns = columnOf(screen, kColumn);
    // lastIndexOf takes the last row captioned "حقوق"; the checks below require it to be the edit
    // from 1000 to 2500.
    const int edited = int(columns.lastIndexOf(QStringLiteral("حقوق")));
    ASSERT_GE(edited, 0);
    EXPECT_EQ(cell(screen, edited, kColumn, Qt::ToolTipRole), u"khales_hoghogh");
    EXPECT_EQ(cell(screen, edited, kTable), u"مشخصات بازنشستگان ۱۳۹۷");
    EXPECT_EQ(cell(screen, edited, kTable, Qt::ToolTipRole), kRetirees);
    EXPECT_EQ(cell(screen, edited, kBefore), u"۱۰۰۰");
    EXPECT_EQ(cell(screen, edited, kAfter), u"۲۵۰۰");
    EXPECT_EQ(cell(screen, edited, kLedger), u"۲۰۲");
    const QStringList ledgers = columnOf(screen, kLedger);
    EXPECT_TRUE(ledgers.contains(QStringLiteral("۱۰۱")));
    // Row numbers would show in Latin digits, so the row header is hidden.
    EXPECT_FALSE(screen.grid().verticalHeader()->isVisible()) << "no Latin row numbers";
    pension::testing::screenshot(screen, QStringLiteral("history"));

    // The ledger is given in Persian digits.
    enter(screen, HistoryScreen::Ledger, QStringLiteral("۲۰۲"));
    const QStringList narrowed = columnOf(screen, kLedger);
    ASSERT_FALSE(narrowed.isEmpty());
    // Fewer rows than before, every one of them for ledger 202, the edit still among them.
    EXPECT_LT(narrowed.size(), ledgers.size());
    EXPECT_EQ(narrowed.count(QStringLiteral("۲۰۲")), narrowed.size());
    EXPECT_TRUE(columnOf(screen, kAfter).contains(QStringLiteral("۲۵۰۰")));
    // Enter moved on to the next box.
    EXPECT_EQ(QApplication::focusWidget(), &screen.filterBox(HistoryScreen::Table));
    // No prompt of any kind appeared while filtering.
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'\n').toStdString();

    // Every change was recorded under the fixture's user, so another name leaves no rows.
    enter(screen, HistoryScreen::User, QStringLiteral("someone else"));
    EXPECT_EQ(screen.grid().model()->rowCount(), 0);
}

TEST_P(HistoryScreenTest, ABoxThatHoldsNoValidFilterIsRefusedAndKeepsTheFocus)
{
    struct Case {
        HistoryScreen::Filter box;
        QString text;
    };
    // Each case breaks one box: a letter in a ledger number, an unknown table, month 13, and text
    // after a date.
    const Case cases[] = {
        {HistoryScreen::Ledger, QStringLiteral("۱۰x")},
        {HistoryScreen::Table, QStringLiteral("no_such_table")},
        {HistoryScreen::Since, QStringLiteral("1397/13/01")},
        {HistoryScreen::Until, QStringLiteral("2018/05/01x")},
    };
    HistoryScreen screen(db(), m_prompts, nullptr);
    open(screen);
    const int listed = screen.grid().model()->rowCount();
    ASSERT_GT(listed, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        m_prompts.failures.clear();
        enter(screen, c.box, c.text);
        // Each bad box gives exactly one failure, keeps the focus and leaves the rows as listed.
        EXPECT_EQ(m_prompts.failures.size(), 1);
        EXPECT_EQ(QApplication::focusWidget(), &screen.filterBox(c.box));
        EXPECT_EQ(screen.grid().model()->rowCount(), listed);
        // Cleared so the next case starts with this box empty.
        screen.filterBox(c.box).clear();
    }
}

TEST_P(HistoryScreenTest, ADateRangeIsReadInEitherDigitsAndEscCloses)
{
    HistoryScreen screen(db(), m_prompts, nullptr);
    open(screen);
    const int listed = screen.grid().model()->rowCount();
    // All recorded changes come after 1300/01/01, so nothing is removed.
    enter(screen, HistoryScreen::Since, QStringLiteral("۱۳۰۰/۰۱/۰۱"));
    EXPECT_EQ(screen.grid().model()->rowCount(), listed);
    // With Since still set, an end on 1300/01/02 written in Latin digits leaves no rows.
    enter(screen, HistoryScreen::Until, QStringLiteral("1300/01/02"));
    EXPECT_EQ(screen.grid().model()->rowCount(), 0);
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'\n').toStdString();

    // F1 shows the help under the given screenshot name and returns its lines.
    EXPECT_EQ(pension::testing::pressF1(screen, QStringLiteral("history-help")),
              (QStringList{QStringLiteral("Enter نمایش"), QStringLiteral("Esc بستن"),
                           QStringLiteral("F1 راهنما")}));
    // Esc goes to the focused widget and closes the whole screen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
}

PENSION_BACKEND_TESTS(HistoryScreenTest);

} // namespace
} // namespace pension::app
