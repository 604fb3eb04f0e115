/*
 * Drives the banks screen with key presses on a shown window and checks the bank table afterwards.
 * Prompts are collected in m_prompts instead of being shown. F5 starts a new row and F2 stores it.
 * The tests compare the stored columns with what the edit boxes and the grid show. Text reaches
 * the boxes by inserting at the focus, which lets Persian characters through.
 */
#include "list_screen_fixture.h"
#include "lists/screens/banks_screen.h"

#include "data/schema.h"

#include <QSqlQuery>
#include <QTableView>

namespace pension::lists {
namespace {

class BanksScreenTest : public testing::ListScreenTest {
protected:
    // Routes the screen's prompts to the fixture's recorder before showing and activating the
    // screen, so any prompt is captured rather than displayed.
    void open(BanksScreen &screen)
    {
        screen.setPrompts(m_prompts);
        showActive(screen);
    }
    static QLineEdit *box(const BanksScreen &screen, const QString &column)
    {
        // box() returns a plain widget, and the cast assumes every column used here is a line
        // edit.
        return static_cast<QLineEdit *>(screen.box(column));
    }
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->insert(text); // QTest types Latin keys only
    }
};

TEST_P(BanksScreenTest, StoresABankWithOnlyItsNameAndRefusesAnEmptyName)
{
    BanksScreen screen(m_session);
    open(screen);

    // F2 right after F5, with every box still empty, must fail and leave the screen in Edit mode
    // so the row can be completed.
    QTest::keyClick(&screen, Qt::Key_F5);
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(m_prompts.shown, QStringList{QStringLiteral("لطفآ تمامی فیلدها را کامل کنید")});
    EXPECT_EQ(screen.mode(), data::RecordScreen::Mode::Edit);

    auto *name = static_cast<QLineEdit *>(screen.box(QStringLiteral("onvan_bank")));
    name->setFocus();
    name->insert(QStringLiteral("بانک ملت"));
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(screen.mode(), data::RecordScreen::Mode::Browse);
    // Only the name was typed, so the stored row's sh_hesab is NULL, which is how the query finds
    // it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT onvan_bank FROM bank WHERE sh_hesab IS NULL"))
                  .toString(),
              QStringLiteral("بانک ملت"));
}

TEST_P(BanksScreenTest, NumbersTypedInPersianDigitsAreStoredInAscii)
{
    BanksScreen screen(m_session);
    open(screen);
    QTest::keyClick(&screen, Qt::Key_F5);
    type(box(screen, QStringLiteral("onvan_bank")), QStringLiteral("بانک ملی"));
    // Persian digits typed into sh_hesab, sh_shaba and cod_shobe are stored as ASCII. sh_hesab
    // keeps its leading zero as text, while cod_shobe 045 becomes the integer 45.
    type(box(screen, QStringLiteral("sh_hesab")), QStringLiteral("۰۱۲۳۴۵۶۷۸۹"));
    type(box(screen, QStringLiteral("sh_shaba")), QStringLiteral("IR۸۲۰۵۴۰۱۰۲۶۸۰۰۲۰۸۱۷۹۰۹۰۰۲"));
    type(box(screen, QStringLiteral("cod_shobe")), QStringLiteral("۰۴۵"));
    type(box(screen, QStringLiteral("onvan_shobe")), QStringLiteral("شعبه مرکزی اراک"));
    screenshot(screen, QStringLiteral("banks-new"));
    QTest::keyClick(&screen, Qt::Key_F2);
    ASSERT_EQ(screen.mode(), data::RecordScreen::Mode::Browse)
        << m_prompts.shown.join(u'|').toStdString();

    QSqlQuery stored = db().exec(QStringLiteral("SELECT sh_hesab, sh_shaba, cod_shobe FROM bank"));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("0123456789")) << "leading zero kept";
    EXPECT_EQ(stored.value(1).toString(), QStringLiteral("IR820540102680020817909002"));
    EXPECT_EQ(stored.value(2).toInt(), 45);

    // The account number is a text, shown as stored; the branch code a number.
    EXPECT_EQ(box(screen, QStringLiteral("sh_hesab"))->text(), QStringLiteral("0123456789"));
    // cod_shobe comes back as 45 in Persian digits while sh_hesab shows exactly as stored, so only
    // numeric columns are converted for display.
    EXPECT_EQ(box(screen, QStringLiteral("cod_shobe"))->text(), QStringLiteral("۴۵"));
    // In the grid's column order, column 1 holds sh_hesab and column 3 holds cod_shobe.
    const QAbstractItemModel *grid = screen.findChild<QTableView *>()->model();
    EXPECT_EQ(grid->index(0, 1).data().toString(), QStringLiteral("0123456789"));
    EXPECT_EQ(grid->index(0, 3).data().toString(), QStringLiteral("۴۵"));
    screenshot(screen, QStringLiteral("banks-list"));
}

TEST_P(BanksScreenTest, TextBoxesTakeTheirMaximumLengthFromTheSchema)
{
    BanksScreen screen(m_session);
    open(screen);
    QTest::keyClick(&screen, Qt::Key_F5);
    const data::TableDef &bank = data::Schema::instance().plainTable(QStringLiteral("bank"));
    // Each text box's maxLength equals its column's schema width. Typing five characters past it
    // is cut to exactly that width. cod_shobe is numeric and is left out.
    for (const char *column : {"onvan_bank", "sh_hesab", "sh_shaba", "onvan_shobe"}) {
        SCOPED_TRACE(column);
        const int width = bank.column(QString::fromLatin1(column))->width;
        QLineEdit *edit = box(screen, QString::fromLatin1(column));
        EXPECT_EQ(edit->maxLength(), width);
        type(edit, QString(width + 5, QLatin1Char('1')));
        EXPECT_EQ(edit->text().size(), width);
    }
}

PENSION_BACKEND_TESTS(BanksScreenTest);

} // namespace
} // namespace pension::lists
