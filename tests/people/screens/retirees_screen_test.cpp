/*
 * Drives the retirees register screen by key presses, as a clerk would, over the fixture's freshly
 * built and signed-in year, and checks both what the screen shows and what lands in the yearly
 * tables. Each test first makes the screen the active window and then uses press(): F5 starts a
 * new record, F6 edits the current one, F2 stores, F7 deletes, F9 searches, F3 and F4 move, and
 * Escape leaves. Rows are often stored straight into the tables first, so the screen opens on
 * them. Refusals, warnings and questions are collected in m_prompts, whose answer field decides
 * each yes/no question.
 */
#include "register_screen_fixture.h"

#include "data/persian_text.h"
#include "data/schema.h"
#include "people/register_store.h"
#include "people/screens/detail_grid.h"
#include "people/screens/retirees_screen.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>

namespace pension::people {
namespace {

using Mode = data::RecordScreen::Mode;

// Adds to the shared fixture a retirees screen wired to the recording prompts and to the loan and
// share windows. It also offers helpers that either type a complete new retiree into the boxes or
// write rows directly into the yearly tables, bypassing the screen's checks.
class RetireesScreenTest : public testing::RegisterScreenTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first: it builds the year's tables and signs in a user with every
        // right before the prompts are attached.
        RegisterScreenTest::SetUp();
        // Routes the screen's messages and questions to m_prompts. The tests compare its
        // questions, failures and warnings lists afterwards.
        m_screen.setPrompts(m_prompts);
        // The plan tests rely on this link for F10, F11 and the loans button to bring up a
        // PlanScreen that planHeaderOpenedBy can read.
        payroll::connectPlanScreens(m_screen, m_session, m_prompts); // as the main menu does
    }

    // Looks up the screen's input widget for a column by its Latin name. Callers cast it to the
    // kind of box that column uses.
    QWidget *box(const char *column) const { return m_screen.box(QString::fromLatin1(column)); }
    // Every field the store requires, for a living retiree of ledger 501.
    void typeRetiree(const QString &ledger = QStringLiteral("501"))
    {
        // The ledger comes first and can be overridden, so a test can type a number that a stored
        // retiree already holds.
        type(box("sh_daftar_kol"), ledger);
        type(box("name"), QStringLiteral("علی"));
        type(box("family"), QStringLiteral("رضایی"));
        type(box("name_pedar"), QStringLiteral("حسن"));
        type(box("sh_sh"), QStringLiteral("12"));
        type(box("cod_meli"), QStringLiteral("0012345678"));
        type(box("t_tavalod"), QStringLiteral("1330/01/01"));
        // The pension is typed with thousands separators, the way it appears in the box.
        type(box("khales_hoghogh"), QStringLiteral("10,000,000"));
        // Choices go through choose(), which asserts that the item exists in the combo. A renamed
        // item therefore fails here rather than at a later comparison.
        choose(box("ersal_bime"), QStringLiteral("بله"));
        choose(box("vaziyat_jesmani"), QStringLiteral("عادی"));
        choose(box("vaziyat_hayati"), QStringLiteral("عادی"));
        // The place of issue comes from the city picker.
        m_screen.records().setValue(QStringLiteral("onvan_shahr"), QStringLiteral("تبریز"));
        // Both the record value and the box text are set. The record value is what a store reads;
        // the box text is what the screen shows and shown() returns.
        static_cast<QLineEdit *>(box("onvan_shahr"))->setText(QStringLiteral("تبریز"));
    }
    // Inserts a retiree straight into the yearly table and returns the new row's ID. Every such
    // retiree gets national code 0099, so a search on that code matches all of them.
    qint64 storedRetiree(const QString &name, qint64 ledger)
    {
        return insert("moshakhasat_ashkhas",
                      {{QStringLiteral("sh_daftar_kol"), ledger},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("family"), QStringLiteral("کاظمی")},
                       {QStringLiteral("cod_meli"), QStringLiteral("0099")},
                       {QStringLiteral("name_pedar"), QStringLiteral("حسن")},
                       {QStringLiteral("sh_sh"), 12},
                       {QStringLiteral("onvan_shahr"), QStringLiteral("تبریز")},
                       {QStringLiteral("t_tavalod"), QStringLiteral("1330/01/01")},
                       {QStringLiteral("vaziyat_jesmani"), QStringLiteral("عادی")},
                       {QStringLiteral("vaziyat_hayati"), QStringLiteral("عادی")}});
    }
    // Always hangs the dependant on ledger 501, the number most tests give their stored retiree.
    void storedDependant(const QString &relation, const QString &nationalCode)
    {
        insert("farzandan", {{QStringLiteral("sh_daftar_kol"), 501},
                             {QStringLiteral("noe"), relation},
                             {QStringLiteral("cod_meli"), nationalCode}});
    }
    // Uses EXPECT_NE rather than ASSERT_NE because gtest's ASSERT macros cannot be used in a
    // function that returns a value. A missing caption is reported, and the null pointer is still
    // returned.
    QPushButton *dependantButton(const QString &caption)
    {
        QPushButton *button = m_screen.dependants().button(caption);
        EXPECT_NE(button, nullptr) << caption.toStdString();
        return button;
    }

    // Built from the base fixture's m_session, which exists before it. As a member, the screen is
    // rebuilt for each test.
    RetireesScreen m_screen{m_session};
};

// A new retiree who is both janbaz and deceased: storing asks once about the copy to
// moshakhasat_movazafin, switches ersal_bime to the no choice and shows a zero bime_salamat. A
// second store with a changed name updates the single copy. A third store, as a living retiree,
// asks nothing and gets a non-zero fill back.
TEST_P(RetireesScreenTest, StoreAppliesTheJanbazRuleAndTheFillAndCopiesADeceasedToOneCase)
{
    showActive(m_screen);
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-browse-empty"));
    press(m_screen, Qt::Key_F5);
    // On an empty register, F5 must open a new record in the edit state; the rest of the test
    // types into it.
    ASSERT_EQ(m_screen.mode(), Mode::Edit);
    typeRetiree();
    choose(box("vaziyat_jesmani"), QStringLiteral("جانباز"));
    choose(box("vaziyat_hayati"), QStringLiteral("فوت"));
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-edit"));
    press(m_screen, Qt::Key_F2);
    // The joined messages are printed on failure, so a refusal that kept the screen in Edit is
    // visible in the output.
    ASSERT_EQ(m_screen.mode(), Mode::Browse) << m_prompts.shown.join(u'\n').toStdString();

    const QString copy = QStringLiteral("آيا رکورد مورد نظر به فرم موظفین اضافه شود ؟");
    EXPECT_EQ(m_prompts.questions, QStringList{copy});
    EXPECT_EQ(static_cast<QComboBox *>(box("ersal_bime"))->currentText(), QStringLiteral("خیر"));
    EXPECT_EQ(shown(box("bime_salamat")), persian(QStringLiteral("0")));
    EXPECT_EQ(m_screen.panelColour(), QColor(0x88, 0x88, 0x88));
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-browse-deceased"));

    // Stored again and copied again: the same case is updated.
    press(m_screen, Qt::Key_F6);
    type(box("name"), QStringLiteral("علیرضا"));
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_prompts.questions.size(), 2);
    const QList<Record> cases = rows("moshakhasat_movazafin", {QStringLiteral("name")});
    ASSERT_EQ(cases.size(), 1);
    EXPECT_EQ(cases.first().value(QStringLiteral("name")).toString(), QStringLiteral("علیرضا"));
    // The register itself also keeps a single row: F6 followed by F2 updates the stored retiree
    // rather than inserting another.
    EXPECT_EQ(rows("moshakhasat_ashkhas", {}).size(), 1);

    // A living one, answered nothing, is light blue and keeps insurance.
    press(m_screen, Qt::Key_F6);
    choose(box("vaziyat_jesmani"), QStringLiteral("عادی"));
    choose(box("vaziyat_hayati"), QStringLiteral("عادی"));
    choose(box("ersal_bime"), QStringLiteral("بله"));
    press(m_screen, Qt::Key_F2);
    // The count stays at the two questions from the earlier stores.
    EXPECT_EQ(m_prompts.questions.size(), 2);
    // With insurance back on, the fill gives bime_salamat a non-zero amount again, shown in
    // Persian digits.
    EXPECT_EQ(shown(box("bime_salamat")), persian(QStringLiteral("170,000")));
    EXPECT_EQ(m_screen.panelColour(), QColor(0xCA, 0xE4, 0xFF));
}

// The birth date typed as a clerk types it: Enter brings the focus to the masked box from the one
// before, the digits go in from the year on, and Enter then takes the date.
TEST_P(RetireesScreenTest, ADateBoxReachedByEnterTakesTheDigitsTyped)
{
    showActive(m_screen);
    press(m_screen, Qt::Key_F5);
    typeRetiree();
    auto *birth = static_cast<QLineEdit *>(box("t_tavalod"));
    // The date is cleared, so only the digits typed below can reach it.
    birth->clear();
    box("onvan_shahr")->setFocus();
    // Return on the box before the date must move the focus into the date box.
    QTest::keyClick(box("onvan_shahr"), Qt::Key_Return);
    ASSERT_TRUE(birth->hasFocus());
    QCoreApplication::processEvents(); // the cursor is placed once the focus change is done
    // Eight digits without slashes: the mask reads them as year, month and day, so 13300512 is
    // stored as 1330/05/12.
    QTest::keyClicks(birth, QStringLiteral("13300512"));
    QTest::keyClick(birth, Qt::Key_Return);
    // Return on a valid date must raise no warning.
    EXPECT_TRUE(m_prompts.warnings.isEmpty()) << m_prompts.warnings.join(u'|').toStdString();
    press(m_screen, Qt::Key_F2);
    ASSERT_EQ(m_screen.mode(), Mode::Browse) << m_prompts.shown.join(u'|').toStdString();
    EXPECT_EQ(rows("moshakhasat_ashkhas", {QStringLiteral("t_tavalod")})
                  .value(0)
                  .value(QStringLiteral("t_tavalod"))
                  .toString(),
              QStringLiteral("1330/05/12"));
}

TEST_P(RetireesScreenTest, ARefusedStoreStaysInTheEditStateWithWhatWasTyped)
{
    // Ledger 501 is taken beforehand, so the ledger typeRetiree types is a duplicate in every
    // case. Since each case expects exactly one failure, the empty field and the bad date must be
    // reported in place of the duplicate, not beside it.
    storedRetiree(QStringLiteral("مینا"), 501);
    showActive(m_screen);
    // In the last case, 13301340 is read as 1330/13/40, month 13 and day 40, and the failure
    // quotes it with slashes added.
    const struct {
        const char *what;
        std::function<void()> type;
        QString failure;
    } cases[] = {
        {"a required field empty", [&] { type(box("name_pedar"), QString()); },
         QStringLiteral("لطفآ تمامی فیلدها را کامل کنید")},
        {"a ledger number already used", [] {},
         QStringLiteral("شماره دفتر کل 501 قبلا برای «مینا کاظمی» ثبت شده است")},
        {"a date typed without slashes, in month 13",
         [&] { type(box("t_tavalod"), QStringLiteral("13301340")); },
         QStringLiteral("«1330/13/40» تاریخ معتبری برای «تاریخ تولد» نیست؛ بطور مثال 1396/02/15")},
    };
    for (const auto &c : cases) {
        // Failures are cleared per case, so each comparison sees only that case's message.
        m_prompts.failures.clear();
        press(m_screen, Qt::Key_F5);
        typeRetiree();
        c.type();
        press(m_screen, Qt::Key_F2);
        EXPECT_EQ(m_prompts.failures, QStringList{c.failure}) << c.what;
        EXPECT_EQ(m_screen.mode(), Mode::Edit) << c.what;
        EXPECT_EQ(shown(box("name")), QStringLiteral("علی")) << c.what;
        // The ledger box may show Persian digits, so its text is turned back into Latin digits
        // before comparing.
        EXPECT_EQ(data::latinDigits(shown(box("sh_daftar_kol"))), QStringLiteral("501")) << c.what;
        // Escape cancels the refused new record, so the next case's F5 starts from browse.
        press(m_screen, Qt::Key_Escape);
    }
    // Only the retiree stored at the start remains: none of the three refused records reached the
    // table.
    EXPECT_EQ(rows("moshakhasat_ashkhas", {}).size(), 1);

    // F2 in the browse state stores nothing.
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    // No question is asked either, since no store runs in browse.
    EXPECT_TRUE(m_prompts.questions.isEmpty());
}

// Two clerks on ledger 1606. A raises the pension from 26,417,000 to 27,000,000 and stores; B,
// who had the same retiree on screen, changes only the telephone. B's F2 writes nothing and names
// A; B's screen shows A's pension under the telephone typed, and B's next F2 keeps both.
TEST_P(RetireesScreenTest, AStoreOverARetireeAnotherClerkChangedKeepsBothChanges)
{
    // The pension is set by raw SQL because storedRetiree leaves khales_hoghogh out.
    const qint64 id = storedRetiree(QStringLiteral("مینا"), 1606);
    db().exec(QStringLiteral("UPDATE ") + table("moshakhasat_ashkhas") +
              QStringLiteral(" SET khales_hoghogh = 26417000"));
    showActive(m_screen);
    // Clerk B's screen holds the record as read before A's change, and B types only the telephone.
    press(m_screen, Qt::Key_F6);
    type(box("tel_1"), QStringLiteral("09121234567"));

    // A second connection to the same database stands for clerk A. Its user name is the one B's
    // refusal must quote.
    auto other = m_test.connectAgain();
    other->setUserName(QStringLiteral("احمدی"));
    QStringList columns = data::Schema::instance().table(table("moshakhasat_ashkhas")).columnNames();
    columns.removeAll(QStringLiteral("ID"));
    // A reads every column but ID, changes only the pension and saves through RegisterStore on its
    // own connection.
    Record a = readRows(*other, table("moshakhasat_ashkhas"), columns).first();
    a.insert(QStringLiteral("khales_hoghogh"), 27'000'000);
    RegisterStore(*other, Year).saveRetiree(a);

    // Reads the row by ID as "pension telephone". An empty telephone leaves a trailing blank, as
    // in "27000000 ".
    const auto stored = [&]() -> QString {
        const Record row = readRows(db(), table("moshakhasat_ashkhas"),
                                    {QStringLiteral("khales_hoghogh"), QStringLiteral("tel_1")},
                                    QStringLiteral("ID"), id)
                               .first();
        return row.value(QStringLiteral("khales_hoghogh")).toString() + u' ' +
               row.value(QStringLiteral("tel_1")).toString();
    };
    // B's first F2 must be refused and must write nothing, since A changed the row after B read
    // it.
    press(m_screen, Qt::Key_F2);
    ASSERT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_prompts.failures.first().startsWith(
        QStringLiteral("این رکورد را پس از خواندن، «احمدی» در ایستگاه")))
        << m_prompts.failures.first().toStdString();
    EXPECT_EQ(m_screen.mode(), Mode::Edit);
    // The screen now shows A's pension, while the telephone B typed stays in its box.
    EXPECT_EQ(shown(box("khales_hoghogh")), persian(QStringLiteral("27,000,000")));
    EXPECT_EQ(shown(box("tel_1")), QStringLiteral("09121234567"));
    // The table still holds A's pension with no telephone.
    EXPECT_EQ(stored(), QStringLiteral("27000000 "));

    // The second F2 stores over the row B now shows, so it passes and both changes end up stored.
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse) << m_prompts.shown.join(u'\n').toStdString();
    EXPECT_EQ(stored(), QStringLiteral("27000000 09121234567"));
}

// A stored retiree's ledger number changes only when the clerk confirms it, and never away from
// the dependants, loans and shares that hang on it.
TEST_P(RetireesScreenTest, ALedgerNumberChangesOnlyConfirmedAndNeverAwayFromItsDependants)
{
    // One dependant hangs on ledger 501, so moving the ledger is blocked until that dependant is
    // gone.
    storedRetiree(QStringLiteral("مینا"), 501);
    storedDependant(QStringLiteral("فرزند"), QStringLiteral("0011"));
    showActive(m_screen);
    const auto storedLedgers = [&] {
        QStringList ledgers;
        for (const Record &row : rows("moshakhasat_ashkhas", {QStringLiteral("sh_daftar_kol")}))
            ledgers << row.value(QStringLiteral("sh_daftar_kol")).toString();
        return ledgers;
    };
    const QString question = QStringLiteral("شماره دفتر کل از 501 به 13991700 تغییر کند ؟");

    press(m_screen, Qt::Key_F6);
    type(box("sh_daftar_kol"), QStringLiteral("13991700"));
    // Answering no refuses the change: nothing is stored, and the screen stays in Edit with the
    // new number typed.
    m_prompts.answer = false;
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_prompts.questions, QStringList{question});
    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral("شماره دفتر کل تغییر نکرد و رکورد ثبت نشد")});
    EXPECT_EQ(m_screen.mode(), Mode::Edit);
    EXPECT_EQ(storedLedgers(), QStringList{QStringLiteral("501")});

    // Answering yes passes the question, but the dependant check then refuses, which adds a second
    // failure.
    m_prompts.answer = true;
    press(m_screen, Qt::Key_F2);
    ASSERT_EQ(m_prompts.failures.size(), 2);
    EXPECT_EQ(m_prompts.failures.last(),
              QStringLiteral("شماره دفتر کل 501 1 فرد تحت تکفل دارد و به 13991700 تغییر نمی "
                             "کند؛ ابتدا آنها را حذف کنید"));
    EXPECT_EQ(storedLedgers(), QStringList{QStringLiteral("501")});

    // With the year's dependants deleted by raw SQL, the same F2 now stores the new ledger.
    db().exec(QStringLiteral("DELETE FROM farzandan_1397"));
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse) << m_prompts.shown.join(u'|').toStdString();
    EXPECT_EQ(storedLedgers(), QStringList{QStringLiteral("13991700")});
}

// F7 on a retiree with one dependant and one loan row is refused with a single message that counts
// both, and the record stays. Once both tables are emptied, F7 removes the record from the screen
// and from the table.
TEST_P(RetireesScreenTest, DeleteIsRefusedWhileDependantsOrPlansHangOnTheLedger)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    insert("farzandan", {{QStringLiteral("sh_daftar_kol"), 501},
                         {QStringLiteral("noe"), QStringLiteral("فرزند")}});
    // The loan row is written under the table's plain name, not through table(), and only its
    // ledger is given.
    storeRecord(db(), QStringLiteral("vam_kasr"), {{QStringLiteral("sh_daftar_kol"), 501}});
    showActive(m_screen);
    press(m_screen, Qt::Key_F7);
    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral(
                  "این رکورد 1 فرد تحت تکفل، 1 وام دارد و حذف نمی شود؛ ابتدا آنها را حذف کنید")});
    EXPECT_EQ(m_screen.records().count(), 1);

    db().exec(QStringLiteral("DELETE FROM vam_kasr"));
    db().exec(QStringLiteral("DELETE FROM ") + table("farzandan"));
    press(m_screen, Qt::Key_F7);
    EXPECT_EQ(m_screen.records().count(), 0);
    EXPECT_TRUE(rows("moshakhasat_ashkhas", {}).isEmpty());
}

TEST_P(RetireesScreenTest, CounterSearchAndTheWayBack)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    // The apostrophe in this name exercises the quoting of filter values.
    storedRetiree(QStringLiteral("O'Neil"), 502);
    storedRetiree(QStringLiteral("رضا"), 503);
    showActive(m_screen);
    // The counter shows position and total in Persian digits; the third row is current once the
    // screen is shown.
    EXPECT_EQ(m_screen.counterText(), persian(QStringLiteral("رکورد : 3   از : 3")));
    press(m_screen, Qt::Key_F4); // the keys the captions "F4 قبل" and "F3 بعد" promise
    press(m_screen, Qt::Key_F4);
    EXPECT_EQ(m_screen.counterText(), persian(QStringLiteral("رکورد : 1   از : 3")));
    press(m_screen, Qt::Key_F3);
    EXPECT_EQ(m_screen.counterText(), persian(QStringLiteral("رکورد : 2   از : 3")));
    // Moves to the third row without a key, so Escape from the search has a known record to return
    // to.
    m_screen.records().last();

    press(m_screen, Qt::Key_F9);
    ASSERT_EQ(m_screen.mode(), Mode::Search);
    type(m_screen.filterBox(0), QStringLiteral("O'N"));
    // The single quote is doubled, and the value is wrapped in asterisks for a like match.
    EXPECT_EQ(m_screen.filterString(), QStringLiteral("name like '*O''N*'"));
    EXPECT_EQ(m_screen.counterText(), persian(QStringLiteral("تعداد ركورد های یافت شده  :1 رکورد")));
    type(m_screen.filterBox(0), QString());
    type(m_screen.filterBox(2), QStringLiteral("0099"));
    // The national code is matched with "=" and kept as text.
    EXPECT_EQ(m_screen.filterString(), QStringLiteral("cod_meli = '0099'"));
    EXPECT_EQ(m_screen.records().count(), 3) << "the leading zeros are kept";
    // Filters combine: with the code still set, ledger 503 leaves one row, and 999 leaves none.
    type(m_screen.filterBox(3), QStringLiteral("503"));
    EXPECT_EQ(m_screen.records().count(), 1);
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-search"));
    type(m_screen.filterBox(3), QStringLiteral("999"));
    EXPECT_EQ(m_screen.records().count(), 0);

    press(m_screen, Qt::Key_Escape); // leave: back where the search started
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_EQ(m_screen.records().count(), 3);
    // The third record is current again, as set by last() before F9.
    EXPECT_EQ(shown(box("name")), QStringLiteral("رضا"));

    // A double click on a found row shows that record.
    press(m_screen, Qt::Key_F9);
    // Collects the visible button captions in search mode, which must include showing a record and
    // leaving.
    QStringList captions;
    for (const QPushButton *button : m_screen.findChildren<QPushButton *>()) {
        if (button->isVisible())
            captions << button->text();
    }
    EXPECT_TRUE(captions.contains(QStringLiteral("نمایش رکورد"))) << captions.join(u'|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("خروج"))) << captions.join(u'|').toStdString();
    type(m_screen.filterBox(3), QStringLiteral("501"));
    // The found rows are in the first QTableView findChild returns.
    QTableView *found = m_screen.findChild<QTableView *>();
    const QRect row = found->visualRect(found->model()->index(0, 0));
    // As the window system sends a double click: a press and release, then the second press.
    QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(found->viewport(), Qt::LeftButton, {}, row.center());
    // After the double click, the screen is back in Browse over all three records, with the
    // clicked ledger 501 current.
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_EQ(m_screen.records().count(), 3);
    EXPECT_EQ(shown(box("name")), QStringLiteral("مینا"));
}

TEST_P(RetireesScreenTest, DependantsAreEditedOnlyInTheEditStateAndCountTheChildren)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    storedDependant(QStringLiteral("فرزند"), QStringLiteral("1"));
    // This dependant belongs to ledger 777, which no stored retiree has, so the grid must leave it
    // out.
    insert("farzandan", {{QStringLiteral("sh_daftar_kol"), 777},
                         {QStringLiteral("noe"), QStringLiteral("فرزند")}});
    showActive(m_screen);
    DetailGrid &dependants = m_screen.dependants();
    EXPECT_EQ(dependants.rows().count(), 1) << "only the retiree's own";
    // In browse, all four grid buttons are disabled.
    for (const QString &caption : {QStringLiteral("جدید"), QStringLiteral("ویرایش"),
                                   QStringLiteral("ثبت"), QStringLiteral("حذف")})
        EXPECT_FALSE(dependantButton(caption)->isEnabled()) << caption.toStdString();
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-browse"));

    press(m_screen, Qt::Key_F6);
    // F6 enables them.
    ASSERT_TRUE(dependantButton(QStringLiteral("جدید"))->isEnabled());
    dependantButton(QStringLiteral("جدید"))->click();
    ASSERT_EQ(dependants.rows().state(), data::RecordSet::State::Insert);
    typeIntoCell(dependants.grid(), QStringLiteral("noe"), QStringLiteral("فرزند"));
    dependantButton(QStringLiteral("ثبت"))->click();
    // Only the relation has been typed, so the save is refused. Once cod_meli is typed as well,
    // the same button stores the row.
    EXPECT_EQ(m_prompts.failures, QStringList{QStringLiteral("لطفا اطلاعات را تکمیل کنید")});
    typeIntoCell(dependants.grid(), QStringLiteral("cod_meli"), QStringLiteral("2"));
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-edit-dependants"));
    dependantButton(QStringLiteral("ثبت"))->click();
    EXPECT_EQ(dependants.rows().count(), 2);
    // tedad_olad counts the children: the stored one plus the new one, both with the same
    // relation, give 2.
    EXPECT_EQ(shown(box("tedad_olad")), persian(QStringLiteral("2")));

    // A third, left half typed: Esc drops it, not the stored rows.
    dependantButton(QStringLiteral("جدید"))->click();
    typeIntoCell(dependants.grid(), QStringLiteral("cod_meli"), QStringLiteral("3"));
    press(m_screen, Qt::Key_Escape);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    // The table holds three rows: two for 501 and one for 777. The half-typed third was never
    // written.
    EXPECT_EQ(rows("farzandan", {}).size(), 3);
    EXPECT_EQ(dependants.rows().count(), 2);
    EXPECT_FALSE(dependants.isEditable());
}

// What a clerk typed into a dependant's cell is stored however the clerk goes on, through the
// same save as "ثبت".
TEST_P(RetireesScreenTest, ATypedDependantIsStoredWhenTheClerkMovesOnStoresOrAddsAnother)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    for (const char *code : {"1", "2"})
        storedDependant(QStringLiteral("فرزند"), QString::fromLatin1(code));
    showActive(m_screen);
    DetailGrid &dependants = m_screen.dependants();
    const struct {
        const char *path;
        std::function<void()> moveOn;
    } paths[] = {
        {"a click on the other row", [&] { clickRow(dependants.grid(), 1); }},
        {"F2 on the register", [&] { press(m_screen, Qt::Key_F2); }},
        {"another new row", [&] { dependantButton(QStringLiteral("جدید"))->click(); }},
    };
    // Each path starts from a fresh F6 and types a name into the first row's cell without
    // committing, then moves on its own way. No failure may appear, and the name must end up
    // stored.
    for (const auto &path : paths) {
        const QString name = QStringLiteral("زهرا ") + QString::fromLatin1(path.path);
        m_prompts.failures.clear();
        press(m_screen, Qt::Key_F6);
        // The first row is made current, so typeIntoCell edits it.
        dependants.grid()->setCurrentIndex(dependants.grid()->model()->index(0, 0));
        typeIntoCell(dependants.grid(), QStringLiteral("name_family"), name);
        path.moveOn();
        EXPECT_TRUE(m_prompts.failures.isEmpty()) << path.path;
        // Only some paths leave the register in Edit; Escape there must not undo the name already
        // saved.
        if (m_screen.mode() == Mode::Edit)
            press(m_screen, Qt::Key_Escape); // whatever is still open is cancelled
        ASSERT_EQ(m_screen.mode(), Mode::Browse) << path.path;
        const QList<Record> stored =
            rows("farzandan", {QStringLiteral("name_family"), QStringLiteral("sh_daftar_kol")});
        EXPECT_EQ(stored.size(), 2) << path.path << ": a blank new row is never stored";
        // The first stored row is the edited dependant and must hold the latest path's name.
        EXPECT_EQ(stored.first().value(QStringLiteral("name_family")).toString(), name)
            << path.path;
    }
}

TEST_P(RetireesScreenTest, ABlankDependantIsDroppedAndAnIncompleteOneKeepsTheCursor)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    storedDependant(QStringLiteral("همسر"), QStringLiteral("1"));
    showActive(m_screen);
    DetailGrid &dependants = m_screen.dependants();
    press(m_screen, Qt::Key_F6);
    dependantButton(QStringLiteral("جدید"))->click();
    // The second press adds no further blank row beside the stored spouse and the first blank one.
    dependantButton(QStringLiteral("جدید"))->click();
    EXPECT_EQ(dependants.rows().count(), 2) << "one blank row, not two";

    // A name without a relation: refused wherever the clerk goes, the row kept.
    typeIntoCell(dependants.grid(), QStringLiteral("name_family"), QStringLiteral("سارا"));
    // Clicking the stored row while the new row is incomplete keeps position 1 and the Insert
    // state.
    clickRow(dependants.grid(), 0);
    EXPECT_EQ(dependants.rows().position(), 1);
    EXPECT_EQ(dependants.rows().state(), data::RecordSet::State::Insert);
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Edit);
    // Two identical failures are recorded: one for the click and one for F2.
    EXPECT_EQ(m_prompts.failures, QStringList(2, QStringLiteral("لطفا اطلاعات را تکمیل کنید")));
    EXPECT_EQ(rows("farzandan", {}).size(), 1);

    typeIntoCell(dependants.grid(), QStringLiteral("noe"), QStringLiteral("فرزند"));
    typeIntoCell(dependants.grid(), QStringLiteral("cod_meli"), QStringLiteral("9"));
    // With relation and code typed, F2 stores the row under the register's ledger 501.
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    const QList<Record> stored = rows("farzandan", {QStringLiteral("sh_daftar_kol")});
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.last().value(QStringLiteral("sh_daftar_kol")).toLongLong(), 501);
    // tedad_olad is 1: of the two dependants only the child, not the spouse, is counted.
    EXPECT_EQ(rows("moshakhasat_ashkhas", {QStringLiteral("tedad_olad")})
                  .first()
                  .value(QStringLiteral("tedad_olad"))
                  .toInt(),
              1);
}

// A new record shows no dependants; its own are added only once it is stored, under the ledger
// number it was stored with.
TEST_P(RetireesScreenTest, ANewRetireeTakesDependantsOnlyOnceStored)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    storedDependant(QStringLiteral("فرزند"), QStringLiteral("1"));
    showActive(m_screen);
    DetailGrid &dependants = m_screen.dependants();
    ASSERT_EQ(dependants.rows().count(), 1);

    press(m_screen, Qt::Key_F5);
    EXPECT_EQ(dependants.rows().count(), 0) << "the previous retiree's rows are gone";
    // Delete and store on the empty grid of an unsaved record do nothing, and no question is
    // asked.
    dependantButton(QStringLiteral("حذف"))->click();
    dependantButton(QStringLiteral("ثبت"))->click();
    EXPECT_TRUE(m_prompts.questions.isEmpty());

    typeRetiree(QStringLiteral("501")); // another retiree's number
    // The duplicate ledger stops the register record from being stored, so no dependant row opens.
    dependantButton(QStringLiteral("جدید"))->click();
    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral("شماره دفتر کل 501 قبلا برای «مینا کاظمی» ثبت شده است")});
    EXPECT_EQ(dependants.rows().count(), 0);

    type(box("sh_daftar_kol"), QStringLiteral("502"));
    // With a free ledger, the same button stores the retiree, leaves the screen in Edit and opens
    // the row.
    dependantButton(QStringLiteral("جدید"))->click();
    EXPECT_EQ(m_screen.mode(), Mode::Edit);
    EXPECT_EQ(rows("moshakhasat_ashkhas", {}).size(), 2) << "stored before its first dependant";
    typeIntoCell(dependants.grid(), QStringLiteral("noe"), QStringLiteral("همسر"));
    typeIntoCell(dependants.grid(), QStringLiteral("cod_meli"), QStringLiteral("2"));
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    QList<qint64> ledgers;
    for (const Record &row : rows("farzandan", {QStringLiteral("sh_daftar_kol")}))
        ledgers << row.value(QStringLiteral("sh_daftar_kol")).toLongLong();
    // The old dependant keeps 501, and the new one takes 502.
    EXPECT_EQ(ledgers, (QList<qint64>{501, 502}));
}

TEST_P(RetireesScreenTest, DependantsAreDeletedOnlyWithTheDeleteRight)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    storedDependant(QStringLiteral("فرزند"), QStringLiteral("1"));
    // A clerk who may insert and read but not delete: the grid's delete gets the shared refusal,
    // with no confirming question, and the row stays.
    signInWithoutTheDeleteRight();
    showActive(m_screen);
    press(m_screen, Qt::Key_F6);
    dependantButton(QStringLiteral("حذف"))->click();
    EXPECT_EQ(m_prompts.failures, QStringList{data::deleteRefused});
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_EQ(rows("farzandan", {}).size(), 1);
}

TEST_P(RetireesScreenTest, EnterRunsTheFillOnItsFieldsAndDoesNothingOnTheLast)
{
    showActive(m_screen);
    press(m_screen, Qt::Key_F5);
    typeRetiree();
    box("khales_hoghogh")->setFocus();
    // Return on the pension runs the fill, which sets bime_salamat and moves focus to sh_bime.
    QTest::keyClick(box("khales_hoghogh"), Qt::Key_Return);
    EXPECT_EQ(shown(box("bime_salamat")), persian(QStringLiteral("170,000")));
    EXPECT_TRUE(box("sh_bime")->hasFocus());
    EXPECT_EQ(shown(box("name")), QStringLiteral("علی")) << "typed boxes are kept";

    // moavaghe_tabai_3 is the last field: Return there neither stores nor leaves Edit.
    box("moavaghe_tabai_3")->setFocus();
    QTest::keyClick(box("moavaghe_tabai_3"), Qt::Key_Return);
    EXPECT_EQ(m_screen.mode(), Mode::Edit);
    EXPECT_TRUE(rows("moshakhasat_ashkhas", {}).isEmpty());
}

TEST_P(RetireesScreenTest, ANationalCodeFailingItsCheckDigitIsWarnedOfAndStoredAllTheSame)
{
    showActive(m_screen);
    press(m_screen, Qt::Key_F5);
    typeRetiree(); // 0012345678: its check digit would be 9
    const QString warning =
        QStringLiteral("رقم کنترل کد ملی درست نیست؛ کد ملی «0012345678» را بررسی کنید");
    box("cod_meli")->setFocus();
    QTest::keyClick(box("cod_meli"), Qt::Key_Return);
    // Return on the code checks its check digit and warns once.
    EXPECT_EQ(m_prompts.warnings, QStringList{warning});
    EXPECT_TRUE(box("cod_meli")->hasFocus()) << "back on the code, to correct it";
    // The warning does not block storing: F2 stores the code as typed.
    press(m_screen, Qt::Key_F2);
    ASSERT_EQ(m_screen.mode(), Mode::Browse) << m_prompts.shown.join(u'\n').toStdString();
    const QList<Record> stored = rows("moshakhasat_ashkhas", {QStringLiteral("cod_meli")});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value(QStringLiteral("cod_meli")).toString(),
              QStringLiteral("0012345678"));

    // A sound code, typed in Persian digits, and an empty one pass in silence.
    press(m_screen, Qt::Key_F6);
    // The first code is 0012345679 in Persian digits, ending in the check digit given above; the
    // second is empty. Neither adds a warning, so the count stays at one.
    for (const QString &code : {QStringLiteral("۰۰۱۲۳۴۵۶۷۹"), QString()}) {
        type(box("cod_meli"), code);
        QTest::keyClick(box("cod_meli"), Qt::Key_Return);
    }
    EXPECT_EQ(m_prompts.warnings.size(), 1);
}

TEST_P(RetireesScreenTest, PlansBelongToAStoredRecordInTheBrowseStateOnly)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    showActive(m_screen);
    // planHolder gives the ledger, full name and national code of the current stored record in
    // browse. It gives nothing in Edit, whether the record is a stored one under F6 or a new one
    // under F5.
    const auto holder = m_screen.planHolder();
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->ledger, 501);
    EXPECT_EQ(holder->name, QStringLiteral("مینا کاظمی"));
    EXPECT_EQ(holder->nationalCode, QStringLiteral("0099"));
    press(m_screen, Qt::Key_F6);
    EXPECT_FALSE(m_screen.planHolder().has_value());
    press(m_screen, Qt::Key_Escape);
    press(m_screen, Qt::Key_F5);
    EXPECT_FALSE(m_screen.planHolder().has_value());
}

TEST_P(RetireesScreenTest, TheLoansButtonOpensTheStoredRetireesLoans)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    showActive(m_screen);
    QPushButton *loans = nullptr;
    // The loans button is found by its caption. loansHeaderOpenedBy then clicks it, reads the
    // modal plan window's header boxes and closes it.
    for (QPushButton *button : m_screen.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("F10 وام / کسر از حقوق"))
            loans = button;
    }
    ASSERT_NE(loans, nullptr);
    const QStringList header = loansHeaderOpenedBy(loans);
    EXPECT_TRUE(header.contains(QStringLiteral("مینا کاظمی"))) << header.join(u'|').toStdString();
    EXPECT_TRUE(m_prompts.warnings.isEmpty());
}

// The loans and shares are opened by their keys too, which F1 lists.
TEST_P(RetireesScreenTest, TheLoansAndSharesKeysOpenTheStoredRetireesPlans)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    showActive(m_screen);
    // pressF1 returns the help lines, which must list both captions.
    const QStringList help = pension::testing::pressF1(m_screen);
    for (const Qt::Key key : {Qt::Key_F10, Qt::Key_F11}) {
        const QString caption = key == Qt::Key_F10 ? QStringLiteral("F10 وام / کسر از حقوق")
                                                   : QStringLiteral("F11 سهام");
        EXPECT_TRUE(help.contains(caption)) << help.join(u'|').toStdString();
        // Each key must open a plan window whose header shows the retiree's full name.
        const QStringList header = planHeaderOpenedBy([&] { press(m_screen, key); });
        EXPECT_TRUE(header.contains(QStringLiteral("مینا کاظمی")))
            << caption.toStdString() << ": " << header.join(u'|').toStdString();
    }
    EXPECT_TRUE(m_prompts.warnings.isEmpty());
}

// The TEST_P tests above run only once they are instantiated; this macro does that for the
// fixture.
PENSION_BACKEND_TESTS(RetireesScreenTest);

} // namespace
} // namespace pension::people
