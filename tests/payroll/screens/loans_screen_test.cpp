/*
 * Tests the loans screen and its paid-instalments panel on top of the shared plan-screen fixture.
 * Loans are entered through the screen's Enter chain, from the date to the instalment count to the
 * paid count. The screen derives the instalment count, the balance, the owner's national code and
 * a fresh loan identifier. The helpers insert loans and paid instalments directly, so each test
 * starts from a known ledger. Later checks cover editing rights, red marking of paid-off loans and
 * the panel's refusal to change an approved month's instalments. The last test opens the screen
 * through its entry point for a retiree and for an heir.
 */
#include "plan_screen_fixture.h"

#include "payroll/screens/loans_screen.h"
#include "payroll/screens/paid_instalments_panel.h"
#include "payroll/screens/plan_screens.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace pension::payroll::testing {
namespace {

using Mode = data::RecordScreen::Mode;

class LoansScreenTest : public PlanScreenTest {
protected:
    // Inserts a loan directly into the plans table with consistent amounts (4 instalments of
    // 250,000 make 1,000,000), no instalments paid and the given balance; returns the new row's
    // ID.
    qint64 addLoan(qint64 ledger, const QVariant &code, qint64 identifier, const QVariant &balance)
    {
        return insert(loanTables.plans, {{"sh_daftar_kol", ledger},
                                         {"cod_meli", code},
                                         {"shnase_vam", identifier},
                                         {"tarikh", u"1397/01/01"_s},
                                         {"onvan_vam", u"وام مسکن"_s},
                                         {"mablagh_vam", 1'000'000},
                                         {"mablagh_ghest", 250'000},
                                         {"tedad_ghest", 4},
                                         {"ghest_pardakht_shode", 0},
                                         {"mande_kol", balance}});
    }
    // Inserts one paid instalment of 250,000 for the given loan in the given month of the working
    // year.
    qint64 addPaid(qint64 ledger, const QVariant &code, qint64 identifier, const QString &month)
    {
        return insert(loanTables.instalments, {{"sh_daftar_kol", ledger},
                                               {"cod_meli", code},
                                               {"shnase_vam", identifier},
                                               {"mablagh", 250'000},
                                               {"mah", month},
                                               {"sal", Year}});
    }
    // Types a new loan through the Enter chain, up to the instalment.
    void typeLoan(LoansScreen &screen, const QString &total, const QString &instalment)
    {
        // F5 starts a new record. The fund-type picker is scheduled to be accepted before Enter is
        // pressed on the date, because that Enter opens the picker modally and only returns once
        // it closes.
        QTest::keyClick(&screen, Qt::Key_F5);
        retype(screen, u"tarikh"_s, u"1397/02/01"_s);
        takeFundTypeWhenAsked();
        enter(screen, u"tarikh"_s);
        // Once the picker closes, the screen is made active again, so that the following key
        // presses reach it.
        activate(screen);
        enter(screen, u"onvan_vam"_s);
        retype(screen, u"mablagh_vam"_s, total);
        enter(screen, u"mablagh_vam"_s);
        retype(screen, u"mablagh_ghest"_s, instalment);
        enter(screen, u"mablagh_ghest"_s);
    }
    static QAction *paidMenu(const LoansScreen &screen)
    {
        // The paid-count box's first action opens the prompt for the paid count; value(0) gives
        // null if the box has no action.
        return screen.box(u"ghest_pardakht_shode"_s)->actions().value(0);
    }
};

TEST_P(LoansScreenTest, LoanEnteredThroughTheScreenGetsCountBalanceAndOwner)
{
    // A loan with identifier 40 belongs to another ledger; new loans must still get an identifier
    // above it and stay out of this person's list.
    addLoan(9, 1, 40, 5); // another person's loan stored last in the table
    struct Case {
        PlanPerson person;
        qint64 ownerCode;
    };
    for (const Case &c : {Case{retiree(), 11223344}, Case{heir(), HeirCode}}) {
        LoansScreen screen(m_session, c.person);
        screen.setPrompts(m_prompts);
        showActive(screen);
        // 1,000,000 in instalments of 300,000 is 3.33 instalments, which the screen rounds up to
        // 4.
        typeLoan(screen, u"1,000,000"_s, u"300000"_s);
        EXPECT_EQ(edit(screen, u"onvan_vam"_s)->text(), u"وام مسکن"_s) << "picked on the date";
        EXPECT_EQ(edit(screen, u"tedad_ghest"_s)->text(), u"۴"_s) << "rounded up";
        EXPECT_TRUE(screen.box(u"tedad_ghest"_s)->hasFocus());

        // The queued answer 3 is consumed by the paid-count prompt the menu action opens.
        m_prompts.typed = QStringList{u"3"_s};
        paidMenu(screen)->trigger();
        EXPECT_EQ(m_prompts.asked.last(), u"ثبت تعهداد قسط های پرداخت شده تاکنون|: تعداد قسط"_s);
        enter(screen, u"tedad_ghest"_s);
        enter(screen, u"ghest_pardakht_shode"_s); // the end of the chain stores
        EXPECT_EQ(screen.mode(), Mode::Browse);
        EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'\n').toStdString();

        const QVariantMap stored = row(loanTables.plans, lastId(loanTables.plans));
        EXPECT_EQ(stored.value(u"tedad_ghest"_s).toInt(), 4);
        EXPECT_EQ(stored.value(u"ghest_pardakht_shode"_s).toInt(), 3);
        // The expected balance is 1,000,000 − 3 × 300,000 = 100,000.
        EXPECT_EQ(stored.value(u"mande_kol"_s).toLongLong(), 100'000);
        // The fund code 3 comes from the only list row the fixture adds, taken by the picker.
        EXPECT_EQ(stored.value(u"cod_vam"_s).toInt(), 3);
        EXPECT_EQ(stored.value(u"sh_daftar_kol"_s).toLongLong(), c.person.ledger);
        // The owner is the retiree's national code, or the heir's own code for an heir; leading
        // zeros are dropped in the number.
        EXPECT_EQ(stored.value(u"cod_meli"_s).toLongLong(), c.ownerCode);
        EXPECT_GT(stored.value(u"shnase_vam"_s).toLongLong(), 40) << "after the table's last";
        EXPECT_EQ(screen.records().count(), 1) << "only the person's loans";
        screen.reject();
    }
}

TEST_P(LoansScreenTest, InstalmentOfZeroKeepsTheFocusAndStoresNothing)
{
    LoansScreen screen(m_session, retiree());
    screen.setPrompts(m_prompts);
    showActive(screen);
    typeLoan(screen, u"1000000"_s, u"0"_s);
    // A zero instalment is refused at the instalment box; the focus stays there and nothing is
    // inserted.
    EXPECT_EQ(m_prompts.failures, QStringList{u"مبلغ هر قسط باید بیشتر از صفر باشد"_s});
    EXPECT_TRUE(screen.box(u"mablagh_ghest"_s)->hasFocus());
    // F2 cannot store the half-typed loan, so the screen stays in Edit and the table keeps no row
    // (lastId reads 0 on an empty table).
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(screen.mode(), Mode::Edit);
    EXPECT_EQ(lastId(loanTables.plans), 0);
}

TEST_P(LoansScreenTest, PaidInstalmentsAreSetInTheEditStateOnlyToAWholeNumberUpToTheCount)
{
    const qint64 id = addLoan(5, 11223344, 1, 1'000'000);
    LoansScreen screen(m_session, retiree());
    screen.setPrompts(m_prompts);
    showActive(screen);

    m_prompts.typed = QStringList{u"2"_s};
    // In the browse state the menu only warns; the prompt is never shown.
    paidMenu(screen)->trigger();
    EXPECT_EQ(m_prompts.warnings, QStringList{u"برای تغییرات در رکورد اول کلید ویرایش را بزنید"_s});
    EXPECT_TRUE(m_prompts.asked.isEmpty()) << "nothing asked in the browse state";

    QTest::keyClick(&screen, Qt::Key_F6);
    // Each input is refused against a count of 4: "abc" is not a number, 5 is above the count, −1
    // is below zero and 2.5 is not whole. The box keeps showing 0.
    for (const QString &typed : {u"abc"_s, u"5"_s, u"-1"_s, u"2.5"_s}) {
        m_prompts.typed = QStringList{typed};
        paidMenu(screen)->trigger();
        EXPECT_EQ(edit(screen, u"ghest_pardakht_shode"_s)->text(), u"۰"_s) << typed.toStdString();
    }
    EXPECT_EQ(m_prompts.failures.size(), 4);
    EXPECT_EQ(m_prompts.failures.value(0), u"تعداد قسط باید عددی صحیح از ۰ تا ۴ باشد"_s);

    // Persian digits are accepted; 2 paid instalments of 250,000 leave a balance of 500,000 once
    // F2 stores.
    m_prompts.typed = QStringList{u"۲"_s};
    paidMenu(screen)->trigger();
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(screen.mode(), Mode::Browse);
    const QVariantMap stored = row(loanTables.plans, id);
    EXPECT_EQ(stored.value(u"ghest_pardakht_shode"_s).toInt(), 2);
    EXPECT_EQ(stored.value(u"mande_kol"_s).toLongLong(), 500'000) << "the balance follows";
}

TEST_P(LoansScreenTest, PaidOffLoansAreRedAndTheBoxesReadOnly)
{
    addLoan(5, 11223344, 1, 0);
    addLoan(5, 11223344, 2, QVariant());
    addLoan(5, 11223344, 3, 250'000);
    LoansScreen screen(m_session, retiree());
    screen.setPrompts(m_prompts);
    showActive(screen);
    QAbstractItemModel *model = screen.findChild<QTableView *>()->model();
    const QColor red(255, 128, 128);
    // Only a balance of exactly 0 marks a row red; a NULL balance and a positive one do not.
    EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), red);
    EXPECT_NE(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), red) << "empty";
    EXPECT_NE(model->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), red);

    // The picker button follows the edit state: disabled while browsing, enabled after F6.
    EXPECT_FALSE(screen.pickerButton()->isEnabled());
    QTest::keyClick(&screen, Qt::Key_F6);
    EXPECT_TRUE(screen.pickerButton()->isEnabled());
    for (const QString column :
         {u"onvan_vam"_s, u"tedad_ghest"_s, u"mande_kol"_s, u"ghest_pardakht_shode"_s})
        EXPECT_TRUE(edit(screen, column)->isReadOnly()) << column.toStdString();
    const QColor green(128, 255, 128);
    EXPECT_TRUE(screen.box(u"tarikh"_s)->hasFocus());
    // The focused box is painted green; once the focus moves on, the previous box goes back to
    // white.
    EXPECT_EQ(screen.box(u"tarikh"_s)->palette().color(QPalette::Base), green);
    enter(screen, u"onvan_vam"_s);
    EXPECT_EQ(screen.box(u"mablagh_vam"_s)->palette().color(QPalette::Base), green);
    EXPECT_EQ(screen.box(u"tarikh"_s)->palette().color(QPalette::Base), QColor(Qt::white));
    pension::testing::screenshot(screen, u"loans-edit"_s);
}

TEST_P(LoansScreenTest, LoanWithPaidInstalmentsIsNotDeleted)
{
    const qint64 paid = addLoan(5, 11223344, 1, 750'000);
    addPaid(5, 11223344, 1, u"1"_s);
    const qint64 unpaid = addLoan(5, 11223344, 2, 1'000'000);
    LoansScreen screen(m_session, retiree());
    screen.setPrompts(m_prompts);
    showActive(screen);
    // F7 on the first loan is refused because a paid instalment points at it, and the row stays.
    QTest::keyClick(&screen, Qt::Key_F7);
    EXPECT_EQ(m_prompts.failures, QStringList{u"این رکورد اقساط پرداخت شده دارد و حذف نمی شود"_s});
    EXPECT_FALSE(row(loanTables.plans, paid).isEmpty());
    screen.records().last();
    // The second loan has no paid instalment, so F7 deletes it and one loan is left.
    QTest::keyClick(&screen, Qt::Key_F7);
    EXPECT_TRUE(row(loanTables.plans, unpaid).isEmpty());
    EXPECT_EQ(screen.records().count(), 1);
}

TEST_P(LoansScreenTest, PaidInstalmentsPanelShowsTheLoansRowsAndChangesThemInTheEditStateOnly)
{
    LoansScreen screen(m_session, retiree());
    screen.setPrompts(m_prompts);
    showActive(screen);
    // With no loans for the person, the panel shows only a warning and the screen is closed before
    // the data is added.
    screen.showInstalments();
    EXPECT_EQ(m_prompts.warnings, QStringList{u"رکوردی برای نمایش وجود ندارد"_s});
    screen.reject();
    m_prompts.warnings.clear();

    // Month 2 is approved.
    insert(u"hoghogh_mahane"_s, {{"mah", u"2"_s}, {"sal", Year}, {"taid_nahai", 1}});
    addLoan(5, 11223344, 1, 500'000);
    addPaid(5, 11223344, 1, u"2"_s);
    const qint64 last = addPaid(5, 11223344, 1, u"3"_s);
    addPaid(5, 11223344, 2, u"3"_s); // another loan
    addPaid(5, HeirCode, 1, u"3"_s); // another person's loan 1
    showActive(screen);
    screen.showInstalments();
    PaidInstalmentsPanel &panel = screen.instalmentsPanel();
    ASSERT_TRUE(panel.isVisible());
    // Only loan 1 of this person is listed: month 2 and month 3. The other loan's row and the
    // heir's row are excluded, and the cursor starts on the last row.
    ASSERT_EQ(panel.rows()->count(), 2);
    EXPECT_EQ(panel.rows()->id().toLongLong(), last) << "on the last row";
    // The approved month's row is painted grey.
    EXPECT_EQ(panel.grid()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(219, 219, 219));
    pension::testing::screenshot(screen, u"loans-paid-instalments"_s);

    // In the browse state both edit and delete only warn, and the panel stays read-only.
    panel.editRows();
    panel.deleteRow();
    EXPECT_EQ(m_prompts.warnings, (QStringList{u"برای تغییرات در رکورد اول کلید ویرایش را بزنید"_s,
                                               u"برای حذف رکورد اول کلید ویرایش را بزنید"_s}));
    EXPECT_FALSE(panel.isEditable());

    QTest::keyClick(&screen, Qt::Key_F6);
    panel.editRows();
    EXPECT_TRUE(panel.isEditable());
    // A change dropped by closing the panel.
    QAbstractItemModel *model = panel.grid()->model();
    // The change is still pending when the panel closes, so it is dropped and the stored amount
    // stays at 250,000.
    ASSERT_TRUE(model->setData(model->index(1, 2), 1));
    panel.closePanel();
    EXPECT_EQ(row(loanTables.instalments, last).value(u"mablagh"_s).toLongLong(), 250'000);

    // The approved month's row is neither changed nor deleted; the open month's is.
    QTest::keyClick(&screen, Qt::Key_Escape);
    screen.showInstalments();
    QTest::keyClick(&screen, Qt::Key_F6);
    panel.editRows();
    panel.rows()->first();
    panel.deleteRow();
    ASSERT_TRUE(model = panel.grid()->model());
    ASSERT_TRUE(model->setData(model->index(0, 2), 1));
    // The pending change to the approved row cannot be stored; the failed delete and the failed
    // store each give the same failure, two in all.
    EXPECT_FALSE(panel.storePending());
    EXPECT_EQ(m_prompts.failures, QStringList(2, u"اقساط ماه تایید شده قابل تغییر یا حذف نیست"_s));
    panel.rows()->last();
    ASSERT_TRUE(model->setData(model->index(1, 2), 200'000));
    // The open month's row takes the new amount of 200,000, which is written to the database.
    EXPECT_TRUE(panel.storePending());
    EXPECT_EQ(row(loanTables.instalments, last).value(u"mablagh"_s).toLongLong(), 200'000);

    // Deleting a paid instalment takes the delete right, as deleting any row does.
    const app::SignedInUser administrator = m_session.user();
    app::SignedInUser clerk;
    clerk.rights.mayInsert = true;
    // A user with only the insert right is refused the delete, and the row remains until the full
    // user is restored.
    m_session.setUser(clerk);
    panel.deleteRow();
    EXPECT_EQ(m_prompts.failures.last(), data::deleteRefused);
    EXPECT_FALSE(row(loanTables.instalments, last).isEmpty());
    m_session.setUser(administrator);

    panel.deleteRow();
    EXPECT_TRUE(row(loanTables.instalments, last).isEmpty());
    // After the delete only the approved month's row is left in the panel.
    EXPECT_EQ(panel.rows()->count(), 1);
}

TEST_P(LoansScreenTest, HeirsLoansOpenThroughTheEntryPointWithTheHeirStrip)
{
    addLoan(7, HeirCode, 1, 100);
    addLoan(7, 87654321, 2, 100); // another heir's
    // The retiree's loan has a zero balance, and it is still listed.
    addLoan(5, 11223344, 3, 0);
    struct Case {
        PlanPerson person;
        int loans;
        const char *shot;
    };
    // Each person sees one loan. For the heir that is only the loan under their own national code,
    // not the other heir's.
    for (const Case &c : {Case{retiree(), 1, "loans-retiree"}, Case{heir(), 1, "loans-heir"}}) {
        const bool opened = whileOpen<LoansScreen>(
            [&] { openLoans(m_session, c.person, m_prompts, nullptr); },
            [&](LoansScreen &shown) {
                EXPECT_EQ(shown.records().count(), c.loans);
                EXPECT_EQ(shown.headerBox(u"نام و نام خانوادگی"_s)->text(), c.person.name);
                // The heir strip exists only when the person is an heir.
                EXPECT_EQ(bool(shown.heirStrip()), bool(c.person.heir));
                if (c.person.heir) {
                    EXPECT_EQ(shown.headerBox(u"نام و نام خانوادگی - ورثه"_s, true)->text(),
                              u"مریم کریمی"_s);
                    // Codes keep their digits, as the registers show them.
                    EXPECT_EQ(shown.headerBox(u"کد ملی"_s, true)->text(), u"0012345678"_s);
                    EXPECT_EQ(shown.headerBox(u"نسبت"_s, true)->text(), u"همسر1"_s);
                }
                // A search and a cancelled edit leave the person's loans shown.
                QTest::keyClick(&shown, Qt::Key_F9);
                // A filter text no loan contains empties the list; Escape, then an edit that is
                // cancelled, brings back exactly the person's loans.
                shown.filterBox(0)->setText(u"هیچ"_s);
                EXPECT_EQ(shown.records().count(), 0);
                QTest::keyClick(&shown, Qt::Key_Escape);
                QTest::keyClick(&shown, Qt::Key_F6);
                QTest::keyClick(&shown, Qt::Key_Escape);
                EXPECT_EQ(shown.records().count(), c.loans);
                pension::testing::screenshot(shown, QString::fromLatin1(c.shot));
                pension::testing::pressF1(shown,
                                          QString::fromLatin1(c.shot) + QStringLiteral("-help"));
            });
        EXPECT_TRUE(opened) << c.shot;
    }
    EXPECT_TRUE(m_prompts.warnings.isEmpty());

    // An heir without a national code: the warning, and no screen.
    EXPECT_FALSE(whileOpen<LoansScreen>([&] { openLoans(m_session, heir(3), m_prompts, nullptr); },
                                        [](LoansScreen &) {}));
    EXPECT_EQ(m_prompts.warnings, QStringList{u"لطفا کد ملی را وارد کنید"_s});
}

PENSION_BACKEND_TESTS(LoansScreenTest);

} // namespace
} // namespace pension::payroll::testing
