/*
 * Tests the shares screen, where share plans of a retiree or an heir are entered and stored. The
 * PlanScreenTest fixture supplies the session, the people, the recorded prompts and the share
 * tables. Tests drive the screen by keys (F6 on a stored plan, F5 for a new one, F2 or Enter in
 * the last field to store) and read the stored row back. One test checks that the type chosen
 * opens or closes the amount fields and how the stored total follows from them. The other opens
 * the screen through openShares for a retiree and an heir, then for an heir that opens nothing.
 */
#include "plan_screen_fixture.h"

#include "payroll/screens/plan_screens.h"
#include "payroll/screens/shares_screen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

namespace pension::payroll::testing {
namespace {

using Mode = data::RecordScreen::Mode;

class SharesScreenTest : public PlanScreenTest {
protected:
    // A paid instalment for month 1 of Year against plan `identifier`; the tests sum these into
    // the expected totals.
    void addPaid(qint64 ledger, const QVariant &code, qint64 identifier, qint64 amount)
    {
        insert(shareTables.instalments, {{"sh_daftar_kol", ledger},
                                         {"cod_meli", code},
                                         {"shnase_vam", identifier},
                                         {"mablagh", amount},
                                         {"mah", u"1"_s},
                                         {"sal", Year}});
    }
    static QComboBox *type(const SharesScreen &screen)
    {
        // The type box is taken to be a combo box; the cast is not checked.
        return static_cast<QComboBox *>(screen.box(u"noe_saham"_s));
    }
    // Where Enter in `column` sends the focus.
    static QString nextAfter(const SharesScreen &screen, const QString &column)
    {
        // The name of the widget holding focus after Return, or empty when nothing has focus.
        screen.box(column)->setFocus();
        QTest::keyClick(screen.box(column), Qt::Key_Return);
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }
};

TEST_P(SharesScreenTest, TypeRuleOpensTheAmountsForSharesAndClearsThemForMiscellaneous)
{
    // A shares plan with two instalments of 50,000 paid against it, 100,000 in all.
    const qint64 id = insert(shareTables.plans, {{"sh_daftar_kol", 5},
                                                 {"cod_meli", 11223344},
                                                 {"shnase_vam", 1},
                                                 {"tarikh", u"1397/01/01"_s},
                                                 {"noe_saham", u"سهام"_s},
                                                 {"onvan_vam", u"سهام عدالت"_s},
                                                 {"mablagh_vam", 1'000'000},
                                                 {"mablagh_ghest", 50'000},
                                                 {"mande_kol", 1'000'000}});
    addPaid(5, 11223344, 1, 50'000);
    addPaid(5, 11223344, 1, 50'000);
    SharesScreen screen(m_session, retiree());
    screen.setPrompts(m_prompts);
    showActive(screen);

    QTest::keyClick(&screen, Qt::Key_F6);
    QWidget *initial = screen.box(u"mablagh_vam"_s);
    QWidget *total = screen.box(u"mande_kol"_s);
    EXPECT_TRUE(initial->isEnabled());
    EXPECT_TRUE(total->isEnabled());
    EXPECT_TRUE(edit(screen, u"mande_kol"_s)->isReadOnly()) << "the total is never typed";
    EXPECT_EQ(nextAfter(screen, u"onvan_vam"_s), u"mablagh_vam"_s);
    EXPECT_EQ(nextAfter(screen, u"mablagh_ghest"_s), u"mande_kol"_s);

    type(screen)->setFocus();
    // Down moves from the first type to the next entry, which the check below confirms is the
    // miscellaneous one.
    QTest::keyClick(type(screen), Qt::Key_Down); // to "متفرقه"
    EXPECT_EQ(type(screen)->currentText(), u"متفرقه"_s);
    EXPECT_FALSE(initial->isEnabled());
    EXPECT_FALSE(total->isEnabled());
    // Disabled amount fields are painted with a grey base.
    EXPECT_EQ(initial->palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
    EXPECT_TRUE(edit(screen, u"mablagh_vam"_s)->text().isEmpty()) << "cleared on the switch";
    // With the amount disabled, Enter after the title skips straight to the instalment.
    EXPECT_EQ(nextAfter(screen, u"onvan_vam"_s), u"mablagh_ghest"_s);
    pension::testing::screenshot(screen, u"shares-miscellaneous"_s);
    // Enter in the instalment field stores the plan and brings the screen back to browsing.
    nextAfter(screen, u"mablagh_ghest"_s); // stores
    EXPECT_EQ(screen.mode(), Mode::Browse);
    QVariantMap stored = row(shareTables.plans, id);
    EXPECT_TRUE(stored.value(u"mablagh_vam"_s).isNull());
    // A miscellaneous plan stores no initial amount, and its total is what was paid: 2 × 50,000 =
    // 100,000.
    EXPECT_EQ(stored.value(u"mande_kol"_s).toLongLong(), 100'000) << "what was paid";

    QTest::keyClick(&screen, Qt::Key_F6);
    // Editing a stored miscellaneous plan opens with the amount still disabled.
    EXPECT_FALSE(initial->isEnabled()) << "a stored miscellaneous plan";
    type(screen)->setFocus();
    QTest::keyClick(type(screen), Qt::Key_Up); // back to "سهام"
    EXPECT_TRUE(initial->isEnabled());
    retype(screen, u"mablagh_vam"_s, u"1,000,000"_s);
    QTest::keyClick(&screen, Qt::Key_F2);
    stored = row(shareTables.plans, id);
    EXPECT_EQ(stored.value(u"noe_saham"_s).toString(), u"سهام"_s);
    // Back to shares with 1,000,000 typed, the stored total is 1,100,000: the 1,000,000 plus the
    // 100,000 paid.
    EXPECT_EQ(stored.value(u"mande_kol"_s).toLongLong(), 1'100'000);
}

TEST_P(SharesScreenTest, SharesOpenThroughTheEntryPointAndStoreWithTheOwnersCode)
{
    // A plan with identifier 4 under ledger 7 and a different code. Neither person may see it, and
    // new plans must get identifiers above 4.
    insert(shareTables.plans, {{"sh_daftar_kol", 7},
                               {"cod_meli", 87654321},
                               {"shnase_vam", 4},
                               {"tarikh", u"1397/01/01"_s},
                               {"noe_saham", u"سهام"_s}});
    struct Case {
        PlanPerson person;
        qint64 ownerCode;
        const char *shot;
    };
    // Each case gives the person, the code the stored plan must carry (HeirCode for the heir) and
    // the screenshot name.
    for (const Case &c :
         {Case{retiree(), 11223344, "shares-retiree"}, Case{heir(), HeirCode, "shares-heir"}}) {
        // Returns whether a SharesScreen opened at all; the second callback runs while it is
        // shown.
        const bool opened = whileOpen<SharesScreen>(
            [&] { openShares(m_session, c.person, m_prompts, nullptr); },
            [&](SharesScreen &shown) {
                EXPECT_EQ(shown.records().count(), 0) << "the other heir's plan is not shown";
                EXPECT_EQ(bool(shown.heirStrip()), bool(c.person.heir));
                QTest::keyClick(&shown, Qt::Key_F5);
                retype(shown, u"tarikh"_s, u"1397/03/01"_s);
                enter(shown, u"tarikh"_s);
                EXPECT_TRUE(type(shown)->hasFocus());
                QTest::keyClick(type(shown), Qt::Key_Down);
                takeFundTypeWhenAsked();
                // The entry chosen through the picker becomes the plan's title, checked below as
                // onvan_vam.
                shown.pickerButton()->click();
                activate(shown);
                retype(shown, u"mablagh_vam"_s, u"2000000"_s);
                retype(shown, u"mablagh_ghest"_s, u"50000"_s);
                pension::testing::screenshot(shown, QString::fromLatin1(c.shot) + u"-new"_s);
                QTest::keyClick(&shown, Qt::Key_F2);
                EXPECT_EQ(shown.mode(), Mode::Browse);
                EXPECT_EQ(shown.records().count(), 1);
                pension::testing::screenshot(shown, QString::fromLatin1(c.shot));
            });
        ASSERT_TRUE(opened) << c.shot;
        const QVariantMap stored = row(shareTables.plans, lastId(shareTables.plans));
        EXPECT_EQ(stored.value(u"sh_daftar_kol"_s).toLongLong(), c.person.ledger);
        EXPECT_EQ(stored.value(u"cod_meli"_s).toLongLong(), c.ownerCode);
        EXPECT_EQ(stored.value(u"onvan_vam"_s).toString(), u"وام مسکن"_s);
        // With no instalments paid, the total equals the 2,000,000 typed.
        EXPECT_EQ(stored.value(u"mande_kol"_s).toLongLong(), 2'000'000);
        EXPECT_GT(stored.value(u"shnase_vam"_s).toLongLong(), 4);
    }
    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'\n').toStdString();

    // heir(3) opens no screen and leaves one warning in the prompts.
    EXPECT_FALSE(whileOpen<SharesScreen>(
        [&] { openShares(m_session, heir(3), m_prompts, nullptr); }, [](SharesScreen &) {}));
    EXPECT_EQ(m_prompts.warnings, QStringList{u"لطفا کد ملی را وارد کنید"_s});
}

PENSION_BACKEND_TESTS(SharesScreenTest);

} // namespace
} // namespace pension::payroll::testing
