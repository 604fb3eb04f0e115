/*
 * Drives the movazafin register screen through a parameterized fixture. Each test seeds case rows
 * in moshakhasat_movazafin and heir rows in zir_form_movazafin through the fixture's insert, then
 * shows the screen. It then acts through key presses (F2, F5, F6, F7, F9, Return, Escape), clicks
 * on the heirs panel's captioned buttons, and typing into boxes or grid cells. Results are read
 * three ways: from the screen's record sets and grid model, from the prompts the screen raised
 * into m_prompts, and from the stored rows read back with rows(). Every helper works on the same
 * m_screen, m_session and m_prompts, so prompts gathered early in a test still count in its later
 * expectations.
 */
#include "register_screen_fixture.h"

#include "people/screens/heirs_grid.h"
#include "people/screens/movazafin_screen.h"

#include <QDialog>
#include <QPushButton>
#include <QTableView>

namespace pension::people {
namespace {

using Mode = data::RecordScreen::Mode;

class MovazafinScreenTest : public testing::RegisterScreenTest {
protected:
    void SetUp() override
    {
        RegisterScreenTest::SetUp();
        // Prompts go to m_prompts so each test can compare the warnings and failures by their
        // exact text. The plan screens are then wired as in the running program, which the
        // loans-header tests below rely on.
        m_screen.setPrompts(m_prompts);
        payroll::connectPlanScreens(m_screen, m_session, m_prompts); // as the main menu does
    }

    QWidget *box(const char *column) const { return m_screen.box(QString::fromLatin1(column)); }
    // Inserts a case under the given ledger with a khales_hoghogh of 9,000,000, the figure the
    // division tests split: with three heirs kept, each gets 9,000,000 / 3 = 3,000,000. Every case
    // gets the same family and cod_meli, so tests tell cases apart by name or ledger.
    qint64 storedCase(const QString &name, qint64 ledger)
    {
        return insert("moshakhasat_movazafin",
                      {{QStringLiteral("sh_daftar_kol"), ledger},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("family"), QStringLiteral("نوری")},
                       {QStringLiteral("name_pedar"), QStringLiteral("جواد")},
                       {QStringLiteral("cod_meli"), QStringLiteral("0055")},
                       {QStringLiteral("khales_hoghogh"), qint64(9'000'000)},
                       {QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت")}});
    }
    // Inserts one heir of the given ledger with tabai_3_tedad 1 and returns its ID. Empty
    // relation, name or code are stored as given, which is how tests seed blank and incomplete
    // heirs.
    qint64 heir(qint64 ledger, const QString &relation, const QString &name, const QString &code)
    {
        return insert("zir_form_movazafin", {{QStringLiteral("sh_daftar_kol"), ledger},
                                             {QStringLiteral("noe"), relation},
                                             {QStringLiteral("name"), name},
                                             {QStringLiteral("cod_meli"), code},
                                             {QStringLiteral("vaziyat_hayati"), QStringLiteral("فعال")},
                                             {QStringLiteral("tabai_3_tedad"), 1}});
    }
    QList<Record> heirsOf(qint64 ledger)
    {
        QList<Record> found;
        // Reads every heir row and keeps those of the ledger here in C++, so a ledger with no
        // heirs gives an empty list rather than an error.
        for (const Record &row :
             rows("zir_form_movazafin", {QStringLiteral("sh_daftar_kol"), QStringLiteral("name"),
                                         QStringLiteral("hoghogh_nakhales"),
                                         QStringLiteral("tabai_3_mablagh")})) {
            if (row.value(QStringLiteral("sh_daftar_kol")).toLongLong() == ledger)
                found << row;
        }
        return found;
    }

    // A caption missing from the heirs panel is recorded as a test failure naming it, and the null
    // is still returned to the caller.
    QPushButton *heirButton(const QString &caption)
    {
        QPushButton *button = m_screen.heirs().button(caption);
        EXPECT_NE(button, nullptr) << caption.toStdString();
        return button;
    }
    QTableView *heirGrid() const { return m_screen.heirs().grid(); }
    // Clicks the heirs panel's loans button and returns the header of the plan window it opened.
    // Tests read the names in it to learn whose plans were shown, and an empty list where none
    // opened.
    QStringList heirLoansHeader()
    {
        return loansHeaderOpenedBy(heirButton(QStringLiteral("وام / کسر از حقوق")));
    }

    // Built on the fixture's session when the fixture is constructed, before SetUp wires its
    // prompts and plan screens.
    MovazafinScreen m_screen{m_session};
};

// An heir's account number shows whole in the heirs' grid, though the grid was laid out before
// the case's heirs were read.
TEST_P(MovazafinScreenTest, AnHeirsAccountNumberShowsWhole)
{
    storedCase(QStringLiteral("کریم"), 601);
    const qint64 id = heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    // The account number is written with a direct UPDATE after the insert helper, which sets no
    // sh_hesab, so the value only reaches the grid when the screen reads the case's heirs.
    db().exec(QStringLiteral("UPDATE zir_form_movazafin_1397 SET sh_hesab = ? WHERE ") +
                  db().quote(QStringLiteral("ID")) + QStringLiteral(" = ?"),
              {QStringLiteral("9876543210123"), id});
    showActive(m_screen);
    const auto *model = static_cast<const data::RecordTableModel *>(heirGrid()->model());
    const int section = model->sectionOf(QStringLiteral("sh_hesab"));
    ASSERT_GE(section, 0);
    const QString shown = model->index(0, section).data().toString();
    ASSERT_FALSE(shown.isEmpty());
    // The column must be at least as wide as the drawn text, so a cut-off number fails here and
    // prints the text that was cut.
    EXPECT_GE(heirGrid()->columnWidth(section), heirGrid()->fontMetrics().horizontalAdvance(shown))
        << shown.toStdString();
}

// The heirs' search opens with the focus in its name box: the name typed narrows the heirs, and
// the one found is shown in its case.
TEST_P(MovazafinScreenTest, TheHeirSearchTakesTheNameTypedAndShowsTheHeirsCase)
{
    // Two cases with one heir each, so finding the heir of 602 must move the register away from
    // 601, where the test starts it.
    storedCase(QStringLiteral("کریم"), 601);
    storedCase(QStringLiteral("رحیم"), 602);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    heir(602, QStringLiteral("فرزند پسر"), QStringLiteral("رضا"), QStringLiteral("12"));
    showActive(m_screen);
    ASSERT_TRUE(m_screen.records().locate(QStringLiteral("sh_daftar_kol"), 601));
    QString focusedIn;
    // The click on the search button opens a modal dialog and does not return until it closes. So
    // a 20 ms timer, firing inside that dialog's event loop, does the typing and the closing.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *search = QApplication::activeModalWidget();
        // Until the dialog exists there is nothing to drive; the timer keeps polling.
        if (!search)
            return;
        poll.stop();
        QApplication::setActiveWindow(search); // as the window manager does with a new window
        EXPECT_TRUE(QTest::qWaitForWindowActive(search));
        auto *name = qobject_cast<QLineEdit *>(search->focusWidget());
        // The name box is taken to be the first line edit of the dialog, so focus in any later box
        // is reported as another box.
        focusedIn = !name ? QStringLiteral("no box")
                    : search->findChildren<QLineEdit *>().indexOf(name) == 0
                        ? QStringLiteral("name")
                        : QStringLiteral("another box");
        // Without a focused box nothing can be typed, so the dialog is closed to let the click
        // return and the focus expectation fail.
        if (!name) {
            static_cast<QDialog *>(search)->reject();
            return;
        }
        name->insert(QStringLiteral("رضا"));
        // Clicking the show-record button is expected to take the one heir matched by the typed
        // name and close the dialog.
        for (QPushButton *button : search->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("نمایش رکورد"))
                button->click();
        }
        if (search->isVisible()) { // fail, never hang
            ADD_FAILURE() << "the heir was not taken";
            static_cast<QDialog *>(search)->reject();
        }
    });
    poll.start();
    heirButton(QStringLiteral("جستجو"))->click();
    EXPECT_EQ(focusedIn, QStringLiteral("name"));
    // Both the register and the heirs set must have moved: the case to ledger 602 and the current
    // heir to the one named.
    EXPECT_EQ(m_screen.records().value(QStringLiteral("sh_daftar_kol")).toLongLong(), 602);
    EXPECT_EQ(m_screen.heirs().rows().value(QStringLiteral("name")).toString(),
              QStringLiteral("رضا"));
}

TEST_P(MovazafinScreenTest, StoreDropsBlankHeirsDividesAndReportsIncompleteHeirsOnce)
{
    // Five heirs for one case: one complete, two wholly blank and two with a relation and name but
    // no national code.
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    heir(601, QString(), QString(), QString());
    heir(601, QStringLiteral("فرزند پسر"), QStringLiteral("رضا"), QString());
    heir(601, QStringLiteral("فرزند دختر"), QStringLiteral("سارا"), QString());
    heir(601, QString(), QString(), QString());
    showActive(m_screen);
    // Before storing, all five rows are held, blanks included.
    EXPECT_EQ(m_screen.heirs().rows().count(), 5);
    const auto *shownHeirs = static_cast<const data::RecordTableModel *>(heirGrid()->model());
    const auto shownCell = [&](const char *column) {
        return shownHeirs->index(0, shownHeirs->sectionOf(QString::fromLatin1(column))).data();
    };
    EXPECT_EQ(shownCell("noe"), QStringLiteral("همسر1")) << "a text keeps its digits";
    // Numbers are shown in Persian digits, unlike the relation text above.
    EXPECT_EQ(shownCell("tabai_3_tedad"), persian(QStringLiteral("1")));
    EXPECT_EQ(m_screen.panelColour(), QColor(0xC8, 0xC8, 0xC8));
    pension::testing::screenshot(m_screen, QStringLiteral("movazafin-browse"));

    // F6 enters the edit state and F2 stores. The two blank heirs are dropped. The two without a
    // code are kept but named once in a single warning with the count 2. The case's 9,000,000 is
    // split over the three kept heirs, 3,000,000 each.
    press(m_screen, Qt::Key_F6);
    pension::testing::screenshot(m_screen, QStringLiteral("movazafin-edit"));
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_EQ(m_prompts.warnings,
              QStringList{QStringLiteral(
                  "لطفا اطلاعات را تکمیل کنید: 2 وارث بدون نسبت یا کد ملی ثبت نشد")});
    const QList<Record> heirs = heirsOf(601);
    ASSERT_EQ(heirs.size(), 3);
    for (const Record &row : heirs)
        EXPECT_EQ(row.value(QStringLiteral("hoghogh_nakhales")).toLongLong(), 3'000'000);
    // The screen's own heirs set is reloaded to match the three stored rows.
    EXPECT_EQ(m_screen.heirs().rows().count(), 3);
}

TEST_P(MovazafinScreenTest, HeirsAreWrittenInTheEditStateOnly)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    // Data_sabet is emptied and given one tabai_3 of 9000, so that rate is the only one the heir
    // computation can find.
    db().exec(QStringLiteral("DELETE FROM ") + db().quote(table("Data_sabet")));
    insert("Data_sabet", {{QStringLiteral("tabai_3"), 9000}});
    showActive(m_screen);
    QTableView *grid = m_screen.heirs().grid();
    const int count = static_cast<data::RecordTableModel *>(grid->model())
                          ->sectionOf(QStringLiteral("tabai_3_tedad"));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, count));
    // Return on the count cell in the browse state must change nothing: the heirs set stays in
    // browse, tabai_3_mablagh stays empty and the store button stays disabled.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(m_screen.heirs().rows().state(), data::RecordSet::State::Browse);
    EXPECT_TRUE(m_screen.heirs().rows().value(QStringLiteral("tabai_3_mablagh")).isNull());
    EXPECT_FALSE(m_screen.heirs().button(QStringLiteral("ثبت"))->isEnabled());

    // The same keys after F6 fill tabai_3_mablagh with 9000 from the one rate and a count of 1.
    // The store button then writes it to the table with no failure.
    press(m_screen, Qt::Key_F6);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, count));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(m_screen.heirs().rows().value(QStringLiteral("tabai_3_mablagh")).toLongLong(), 9000);
    m_screen.heirs().button(QStringLiteral("ثبت"))->click();
    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'\n').toStdString();
    EXPECT_EQ(heirsOf(601).first().value(QStringLiteral("tabai_3_mablagh")).toLongLong(), 9000);
}

TEST_P(MovazafinScreenTest, AnHeirsCodeFailingItsCheckDigitIsWarnedOfAsTheCellTakesIt)
{
    storedCase(QStringLiteral("کریم"), 601);
    // The heir starts with a different code, so the typed one is a real change that the store must
    // write.
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("5260181591"));
    showActive(m_screen);
    press(m_screen, Qt::Key_F6);
    QTableView *grid = m_screen.heirs().grid();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // A code failing its check digit raises one warning naming the code, yet it is still stored
    // and no failure is raised.
    typeIntoCell(grid, QStringLiteral("cod_meli"), QStringLiteral("0012345678"));
    m_screen.heirs().button(QStringLiteral("ثبت"))->click();
    EXPECT_EQ(m_prompts.warnings,
              QStringList{
                  QStringLiteral("رقم کنترل کد ملی درست نیست؛ کد ملی «0012345678» را بررسی کنید")});
    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'\n').toStdString();
    const QList<Record> heirs = rows("zir_form_movazafin", {QStringLiteral("cod_meli")});
    ASSERT_EQ(heirs.size(), 1);
    EXPECT_EQ(heirs.first().value(QStringLiteral("cod_meli")).toString(),
              QStringLiteral("0012345678"));

    // A code written in Persian digits that passes its check raises no new warning, so the
    // warnings list keeps its single entry.
    typeIntoCell(grid, QStringLiteral("cod_meli"), QStringLiteral("۰۰۱۲۳۴۵۶۷۹"));
    m_screen.heirs().button(QStringLiteral("ثبت"))->click();
    EXPECT_EQ(m_prompts.warnings.size(), 1) << "a sound code passes in silence";
}

TEST_P(MovazafinScreenTest, HeirSearchMovesTheRegisterOrSaysTheCaseIsMissing)
{
    storedCase(QStringLiteral("کریم"), 601);
    storedCase(QStringLiteral("نادر"), 602);
    const qint64 second = heir(601, QStringLiteral("مادر"), QStringLiteral("مریم"), QStringLiteral("22"));
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    const qint64 orphan = heir(999, QStringLiteral("پدر"), QStringLiteral("یوسف"), QStringLiteral("33"));
    showActive(m_screen);
    // The screen opens on case 602, so a move to case 601 is visible by name.
    ASSERT_EQ(shown(box("name")), QStringLiteral("نادر"));

    // showHeir is given only the heir's ID and ledger, and both the register and the heirs set
    // must move to them.
    Record found{{QStringLiteral("ID"), second}, {QStringLiteral("sh_daftar_kol"), 601}};
    EXPECT_TRUE(m_screen.showHeir(found));
    EXPECT_EQ(shown(box("name")), QStringLiteral("کریم"));
    EXPECT_EQ(m_screen.heirs().rows().value(QStringLiteral("name")).toString(), QStringLiteral("مریم"));

    // Back on 602 before the failing search. A heir whose ledger 999 has no case returns false,
    // raises one failure and leaves the register where it was.
    m_screen.records().last();
    Record lost{{QStringLiteral("ID"), orphan}, {QStringLiteral("sh_daftar_kol"), 999}};
    EXPECT_FALSE(m_screen.showHeir(lost));
    EXPECT_EQ(m_prompts.failures.size(), 1);
    EXPECT_EQ(shown(box("name")), QStringLiteral("نادر")) << "the register stays on its case";
}

TEST_P(MovazafinScreenTest, DeleteIsRefusedWhileHeirsRemainAndTheHeirPlansNeedTheBrowseState)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    showActive(m_screen);
    // In the browse state the plan holder is the current heir, with the case's ledger and the
    // heir's name, relation and national code.
    const auto holder = m_screen.heirPlanHolder();
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->ledger, 601);
    EXPECT_EQ(holder->name, QStringLiteral("زهرا"));
    EXPECT_EQ(holder->relation, QStringLiteral("همسر1"));
    EXPECT_EQ(holder->nationalCode, QStringLiteral("11"));

    // F7 on a case that still has one heir is refused with a failure giving the count 1, and the
    // case row remains.
    press(m_screen, Qt::Key_F7);
    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral(
                  "این رکورد 1 وارث دارد و حذف نمی شود؛ ابتدا آنها را حذف کنید")});
    EXPECT_EQ(m_screen.records().count(), 1);

    // In the edit state neither the heir nor the case offers a plan holder.
    press(m_screen, Qt::Key_F6);
    EXPECT_FALSE(m_screen.heirPlanHolder().has_value());
    EXPECT_FALSE(m_screen.planHolder().has_value());
}

TEST_P(MovazafinScreenTest, RegisterSearchHasFourBoxesBuiltFromValues)
{
    storedCase(QStringLiteral("کریم"), 601);
    storedCase(QStringLiteral("نادر"), 602);
    showActive(m_screen);
    press(m_screen, Qt::Key_F9);
    // A quote typed into the cod_meli box is doubled in the filter, so the whole text stays one
    // literal and no case matches.
    type(m_screen.filterBox(2), QStringLiteral("0055' or '1'='1"));
    EXPECT_EQ(m_screen.filterString(), QStringLiteral("cod_meli = '0055'' or ''1''=''1'"));
    EXPECT_EQ(m_screen.records().count(), 0);
    type(m_screen.filterBox(2), QString());
    // With the code box cleared, ledger 601 in the fourth box narrows the register to the one
    // case.
    type(m_screen.filterBox(3), QStringLiteral("601"));
    EXPECT_EQ(m_screen.records().count(), 1);
    pension::testing::screenshot(m_screen, QStringLiteral("movazafin-search"));
    // F2 leaves the search and shows the chosen case in the browse state.
    press(m_screen, Qt::Key_F2); // show the record
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_EQ(shown(box("name")), QStringLiteral("کریم"));
}

TEST_P(MovazafinScreenTest, EnterRecomputesOnThePensionAndTheAddressLeadsIntoTheHeirs)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("فرزند پسر"), QStringLiteral("رضا"), QStringLiteral("11"));
    heir(601, QStringLiteral("فرزند دختر"), QStringLiteral("سارا"), QStringLiteral("12"));
    showActive(m_screen);
    press(m_screen, Qt::Key_F6);
    // Insurance is turned on before the pension is typed, so Return on the pension recomputes
    // bime_salamat. For 10,000,000 that is expected as 170,000.
    choose(box("ersal_bime"), QStringLiteral("بله"));
    type(box("khales_hoghogh"), QStringLiteral("10,000,000"));
    QTest::keyClick(box("khales_hoghogh"), Qt::Key_Return);
    EXPECT_EQ(shown(box("bime_salamat")), persian(QStringLiteral("170,000")));
    // tedad_olad comes out as 2, matching the two heirs stored for the case.
    EXPECT_EQ(shown(box("tedad_olad")), persian(QStringLiteral("2")));
    EXPECT_EQ(shown(box("name")), QStringLiteral("کریم")) << "typed boxes are kept";

    // Return on the address moves focus into the heirs grid without storing: the mode stays edit
    // and the stored bime_salamat is still empty.
    box("adres")->setFocus();
    QTest::keyClick(box("adres"), Qt::Key_Return);
    EXPECT_EQ(m_screen.mode(), Mode::Edit) << "Enter on the address does not store";
    EXPECT_TRUE(m_screen.heirs().grid()->hasFocus());
    EXPECT_EQ(m_screen.heirs().rows().count(), 2);
    EXPECT_TRUE(rows("moshakhasat_movazafin", {QStringLiteral("bime_salamat")})
                    .first()
                    .value(QStringLiteral("bime_salamat"))
                    .isNull());
}

// What a clerk typed into a heir's cells is stored however the clerk goes on, through the same
// save as "ثبت", and the case's division then counts it.
TEST_P(MovazafinScreenTest, ATypedHeirIsStoredWhenTheClerkMovesOnStoresOrAddsAnother)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    heir(601, QStringLiteral("مادر"), QStringLiteral("مریم"), QStringLiteral("12"));
    showActive(m_screen);
    // Reads the given column of the first heir row straight from the table, to see what each way
    // of moving on has written.
    const auto firstHeir = [&](const char *column) {
        return rows("zir_form_movazafin", {QString::fromLatin1(column)})
            .first()
            .value(QString::fromLatin1(column))
            .toString();
    };

    press(m_screen, Qt::Key_F6);
    // A cell typed then left by F2 on the case is stored with the case.
    typeIntoCell(heirGrid(), QStringLiteral("kasr_bime"), QStringLiteral("بله"));
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_EQ(firstHeir("kasr_bime"), QStringLiteral("بله")) << "F2 on the case";

    press(m_screen, Qt::Key_F6);
    // A typed cell is also stored when the clerk clicks another heir row.
    typeIntoCell(heirGrid(), QStringLiteral("sh_hesab"), QStringLiteral("4455"));
    clickRow(heirGrid(), 1);
    EXPECT_EQ(firstHeir("sh_hesab"), QStringLiteral("4455")) << "a click on the other heir";

    // Adding a new heir stores the typed row through the same save.
    heirButton(QStringLiteral("جدید"))->click();
    typeIntoCell(heirGrid(), QStringLiteral("noe"), QStringLiteral("فرزند پسر"));
    typeIntoCell(heirGrid(), QStringLiteral("name"), QStringLiteral("رضا"));
    typeIntoCell(heirGrid(), QStringLiteral("cod_meli"), QStringLiteral("13"));
    pension::testing::screenshot(m_screen, QStringLiteral("movazafin-edit-heirs"));
    // The second new heir is given a relation that only partly matches a list entry. Storing it is
    // refused with a failure naming the text and the list, and the relation is not filled in.
    heirButton(QStringLiteral("جدید"))->click();
    typeIntoCell(heirGrid(), QStringLiteral("noe"), QStringLiteral("فرزند"));
    heirButton(QStringLiteral("ثبت"))->click();
    EXPECT_EQ(m_prompts.failures.value(0), QStringLiteral("«فرزند» در فهرست «نسبت» نیست"))
        << "a relation is taken whole or refused";
    // F2 stores the case. The new heir with the refused relation is dropped as blank, leaving
    // three heirs over which 9,000,000 is split as 3,000,000 each.
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    const QList<Record> heirs =
        rows("zir_form_movazafin", {QStringLiteral("noe"), QStringLiteral("name"),
                                    QStringLiteral("cod_meli"), QStringLiteral("hoghogh_nakhales")});
    ASSERT_EQ(heirs.size(), 3) << "the blank new heir is dropped";
    EXPECT_EQ(heirs.last().value(QStringLiteral("noe")).toString(), QStringLiteral("فرزند پسر"));
    EXPECT_EQ(heirs.last().value(QStringLiteral("name")).toString(), QStringLiteral("رضا"));
    EXPECT_EQ(heirs.last().value(QStringLiteral("cod_meli")).toString(), QStringLiteral("13"));
    for (const Record &row : heirs)
        EXPECT_EQ(row.value(QStringLiteral("hoghogh_nakhales")).toLongLong(), 3'000'000);
}

// F5 shows no heirs: neither the previous case's nor those of a case whose number is typed.
TEST_P(MovazafinScreenTest, ANewCaseShowsNoOtherCasesHeirs)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    showActive(m_screen);
    ASSERT_EQ(m_screen.heirs().rows().count(), 1);

    // F5 starts a new case with an empty heirs set.
    press(m_screen, Qt::Key_F5);
    EXPECT_EQ(m_screen.heirs().rows().count(), 0);
    // Typing an existing ledger and passing through the address must still load none of that
    // case's heirs.
    type(box("sh_daftar_kol"), QStringLiteral("601"));
    QTest::keyClick(box("sh_daftar_kol"), Qt::Key_Return);
    box("adres")->setFocus();
    QTest::keyClick(box("adres"), Qt::Key_Return);
    EXPECT_EQ(m_screen.heirs().rows().count(), 0);
    // With no case stored yet, the edit, store and delete buttons change nothing. New raises the
    // one failure asking for all fields.
    for (const QString &caption :
         {QStringLiteral("ویرایش"), QStringLiteral("ثبت"), QStringLiteral("حذف")})
        heirButton(caption)->click();
    heirButton(QStringLiteral("جدید"))->click();
    EXPECT_EQ(m_prompts.failures, QStringList{QStringLiteral("لطفآ تمامی فیلدها را کامل کنید")});
    EXPECT_EQ(m_screen.heirs().rows().count(), 0);
    // Escape abandons the new case, and the stored case and its one heir remain as they were.
    press(m_screen, Qt::Key_Escape);

    const QList<Record> heirs = heirsOf(601);
    ASSERT_EQ(heirs.size(), 1);
    EXPECT_EQ(heirs.first().value(QStringLiteral("name")).toString(), QStringLiteral("زهرا"));
    EXPECT_EQ(rows("moshakhasat_movazafin", {}).size(), 1);
}

// The heirs panel opens the plans of the heir row itself: heir codes are neither required nor
// unique.
TEST_P(MovazafinScreenTest, HeirPlansOpenForTheHeirRowChosen)
{
    storedCase(QStringLiteral("کریم"), 601);
    const qint64 first = heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    const qint64 second = heir(601, QStringLiteral("مادر"), QStringLiteral("مریم"), QStringLiteral("22"));
    heir(601, QStringLiteral("پدر"), QStringLiteral("یوسف"), QString());
    // The first two heirs are given the same cod of 1, so plans must be found by the heir row and
    // not by that code.
    for (const qint64 id : {first, second})
        db().exec(QStringLiteral("UPDATE ") + db().quote(table("zir_form_movazafin")) +
                      QStringLiteral(" SET cod = 1 WHERE ") + db().quote(QStringLiteral("ID")) +
                      QStringLiteral(" = ?"),
                  {id});
    showActive(m_screen);

    // With the second heir current, the holder's heirId is that row and the loans header names
    // that heir and not the first.
    m_screen.heirs().rows().locateId(second);
    EXPECT_EQ(m_screen.heirPlanHolder()->heirId, second);
    const QStringList header = heirLoansHeader();
    EXPECT_TRUE(header.contains(QStringLiteral("مریم"))) << header.join(u'|').toStdString();
    EXPECT_FALSE(header.contains(QStringLiteral("زهرا"))) << header.join(u'|').toStdString();

    // The last heir has neither a cod nor a national code. Opening its plans shows nothing and
    // warns for the missing national code.
    m_screen.heirs().rows().last(); // no heir code and no national code
    EXPECT_TRUE(heirLoansHeader().isEmpty());
    EXPECT_EQ(m_prompts.warnings, QStringList{QStringLiteral("لطفا کد ملی را وارد کنید")});
}

TEST_P(MovazafinScreenTest, HeirsAreDeletedOnlyWithTheDeleteRight)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    // The session is signed in without the right to delete before the screen is shown.
    signInWithoutTheDeleteRight();
    showActive(m_screen);
    press(m_screen, Qt::Key_F6);
    // Deleting a heir is refused with the shared deleteRefused text, and the heir row remains.
    heirButton(QStringLiteral("حذف"))->click();
    EXPECT_EQ(m_prompts.failures, QStringList{data::deleteRefused});
    EXPECT_EQ(heirsOf(601).size(), 1);
}

// The TEST_P cases above need a parameter instantiation, and this line supplies it for the
// fixture.
PENSION_BACKEND_TESTS(MovazafinScreenTest);

} // namespace
} // namespace pension::people
