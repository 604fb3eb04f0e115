/*
 * Drives the salary list screen end to end on SalaryTest's database. SetUp sets the management
 * password, an organisation and an all-permission user, adds two retirees, a deceased with one
 * heir, and a loan, then shows the screen and waits until it is the active window. Helpers find
 * buttons and menu items by caption, read grid cells by column title and read stored month-1 rows.
 * Tests move between the pages List, EditableList and Search (or no page while a panel covers the
 * grid), queueing passwords and yes/no answers on RecordingPrompts, and then check the grid, the
 * prompts and the hoghogh_mahane rows.
 */
#include "payroll/screens/salary_list_screen.h"

#include "data/digits.h"
#include "data/money.h"
#include "data/screens/line_grid.h"
#include "payroll/month_check.h"
#include "payroll/salary_list_operations.h"
#include "payroll/screens/life_insurance_file_panel.h"
#include "payroll/screens/month_check_panel.h"
#include "payroll/screens/month_year_boxes.h"
#include "payroll/screens/salary_file_panel.h"
#include "payroll/screens/salary_list_dialog.h"
#include "payroll/screens/salary_list_search.h"
#include "payroll/screens/salary_reports_menu.h"
#include "reports/screens/export_path_box.h"
#include "salary_fixture.h"
#include "session/management_password.h"
#include "support/screen_testing.h"
#include "support/signed_in_user.h"
#include "support/spreadsheet_reading.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace pension::payroll::testing {
namespace {

using Page = SalaryListScreen::Page;

// SetUp stores this as the management password. Editing, new rows and approval are checked against
// it.
const QString kPassword = QStringLiteral("guard-1397");
// The warning every test expects after a wrong password.
const QString kWrong = QStringLiteral("رمز عبور اشتباه میباشد");
// The whole question is compared at once, so the two sentences must be joined by exactly 33
// spaces.
const QString kApproveQuestion = QStringLiteral("آیا از تائید نهایی لیست حقوق اطمینان دارد ؟") +
                                 QString(33, u' ') +
                                 QStringLiteral("در صورت تائید امکان ویرایش لیست وحود ندارد");

// Formats the amount with separators, then converts it to display digits; for example persian(3)
// is the record count shown by the screen. Grid text and totals then compare exactly.
QString persian(qint64 amount)
{
    return data::displayDigits(data::formatMoney(amount));
}

class SalaryListScreenTest : public SalaryTest {
protected:
    void SetUp() override
    {
        pension::testing::ensureApplication();
        SalaryTest::SetUp();
        app::ManagementPassword(db()).set(kPassword);
        // The organisation points at the 1397 table of the fixture's working year.
        m_session.setOrganisation({.table = QStringLiteral("masolin_1397"), .workingYear = year});
        m_session.setUser(pension::testing::userWithAll(true));
        // Retiree 101's net pension is 20,000,000 with a supplementary insurance of 300,000. The
        // tests expect a received amount of 19,700,000, that is 20,000,000 − 300,000. The kanon1
        // of 0 is what shows as an empty cell.
        addRetiree(101, {{QStringLiteral("name"), QStringLiteral("علی")},
                         {QStringLiteral("khales_hoghogh"), 20'000'000},
                         {QStringLiteral("bime_takmili"), 300'000},
                         {QStringLiteral("bime_salamat"), 340'000},
                         {QStringLiteral("bime_omr"), 60'000},
                         {QStringLiteral("kanon1"), 0}});
        addRetiree(102, {{QStringLiteral("name"), QStringLiteral("رضا")},
                         {QStringLiteral("family"), QStringLiteral("کریمی")},
                         {QStringLiteral("khales_hoghogh"), 12'000'000}});
        addDeceased(201, QStringLiteral("حسن"), QStringLiteral("رضایی"));
        addHeir(201, QStringLiteral("مریم"), QStringLiteral("0011111111"));
        // Retiree 102 gets a loan, so building a month involves an instalment, which the dialog
        // test looks for in the creation message.
        addLoan(102, 1, 1'000'000, 250'000);
        m_screen = std::make_unique<SalaryListScreen>(m_session, m_prompts);
        m_screen->show();
        // Key clicks such as F9, F12 and Esc reach the screen only while it is active. Asserting
        // here stops the test if it never activates.
        QApplication::setActiveWindow(m_screen.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
    }

    void TearDown() override
    {
        // The screen is destroyed before the base fixture tears down the database it reads.
        m_screen.reset();
        SalaryTest::TearDown();
    }

    // Picking a month in the screen's month/year box reloads the grid, as the tests that call
    // choose(2) rely on.
    void choose(int month) { m_screen->monthYear().setSelection({month, year}); }

    // Month 1 built by the engine and shown.
    void showBuiltMonth()
    {
        // Month 1 yields three rows: the two retirees, then the heir. The deceased adds none of
        // its own.
        create(QStringLiteral("1"));
        choose(1);
        ASSERT_EQ(m_screen->rows().count(), 3);
    }

    QPushButton *command(const QString &caption) { return commandIn(*m_screen, caption); }

    // Matches the caption exactly and returns the first button found. When none matches it records
    // a non-fatal failure and returns nullptr.
    static QPushButton *commandIn(QWidget &window, const QString &caption)
    {
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            if (button->text() == caption)
                return button;
        }
        ADD_FAILURE() << "no command " << caption.toStdString();
        return nullptr;
    }

    // The menu's item with this caption, in it or in one of its submenus.
    static QAction *menuAction(QMenu &menu, const QString &caption)
    {
        // findChildren searches recursively, so actions held in submenus are found too.
        for (QAction *action : menu.findChildren<QAction *>()) {
            if (action->text() == caption)
                return action;
        }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
        return nullptr;
    }

    QAbstractItemModel &grid() { return *m_screen->grid().model(); }

    // The column is found by its header title, so the tests do not depend on column order. A
    // missing title fails the test and yields an empty string.
    QString cell(int row, const QString &title)
    {
        for (int column = 0; column < grid().columnCount(); ++column) {
            if (grid().headerData(column, Qt::Horizontal).toString() == title)
                return grid().index(row, column).data().toString();
        }
        ADD_FAILURE() << "no column " << title.toStdString();
        return {};
    }

    // Returns the stored month-1 row for the ledger. An empty map means no row exists, which the
    // delete checks rely on.
    QVariantMap stored(qint64 ledger) { return listRow(QStringLiteral("1"), ledger); }

    // Final approval as the clerk gives it: the command shows the month's check, whose own
    // command approves.
    void approveFromCheck()
    {
        // approve shows the check panel over the grid, so page() is empty. Only the panel's own
        // command goes on to the password and the question.
        m_screen->approve();
        ASSERT_FALSE(m_screen->page()) << "the check lies over the grid";
        QTest::mouseClick(commandIn(m_screen->checkPanel(), QStringLiteral("تائید نهایی")),
                          Qt::LeftButton);
    }

    bool onLedger(qint64 ledger)
    {
        // Moves the current row to the ledger and returns whether that row was found.
        return m_screen->rows().locate(QStringLiteral("sh_daftar_kol"), ledger);
    }

    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
    std::unique_ptr<SalaryListScreen> m_screen;
};

// Month 2 is approved before month 1 is shown, so the same grid is seen both unapproved (white)
// and approved (grey on black). At the start the month box is empty and has focus.
TEST_P(SalaryListScreenTest, ShowsTheMonthInListOrderWithItsFormatsAndApprovedRowsGrey)
{
    EXPECT_EQ(m_screen->windowTitle(), QStringLiteral("لیست حقوق"));
    EXPECT_EQ(m_screen->monthYear().monthBox()->currentText(), QString());
    EXPECT_TRUE(m_screen->monthYear().monthBox()->hasFocus());
    create(QStringLiteral("2"));
    approveSalaryList(db(), SalaryMonth::parse(QStringLiteral("2"), year));
    showBuiltMonth();

    EXPECT_EQ(m_screen->rowCount()->text(), QStringLiteral("تعداد رکورد : ") + persian(3));
    QStringList titles;
    for (int column = 0; column < grid().columnCount(); ++column)
        titles << grid().headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles.size(), 29);
    EXPECT_EQ(titles.first(), QStringLiteral("شماره دفتر کل"));
    EXPECT_EQ(titles.at(9), QStringLiteral("بیمه عمر - دستگاه"));
    EXPECT_EQ(titles.last(), QStringLiteral("جمع مانده اقساط"));
    EXPECT_EQ(cell(2, QStringLiteral("نام")), QStringLiteral("مریم")); // heirs after retirees
    EXPECT_EQ(cell(0, QStringLiteral("حقوق")), persian(20'000'000));
    EXPECT_EQ(cell(0, QStringLiteral("دریافتی از سازمان")), persian(19'700'000));
    EXPECT_EQ(cell(0, QStringLiteral("کانون 1")), QString()); // a zero amount is empty
    // The employee life insurance shows plain digits until totals are computed; the search test
    // sees it grouped afterwards.
    EXPECT_EQ(cell(0, QStringLiteral("بیمه عمر - کارمند")),
              data::displayDigits(QStringLiteral("60000")));
    EXPECT_EQ(grid().index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(m_screen->grid().selectionBehavior(), QAbstractItemView::SelectRows);
    pension::testing::screenshot(*m_screen, QStringLiteral("salary-list"));

    choose(2);
    EXPECT_EQ(grid().index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(211, 211, 211));
    EXPECT_EQ(grid().index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
}

// Rows in list order carry pensions of 20,000,000, 12,000,000 and the heir's 4,000,000. Ascending
// by pension puts the heir first. The next click sorts descending even though it is on the ledger
// column, which still puts the heir (201) first and 101 last.
TEST_P(SalaryListScreenTest, ATitleClickSortsOneWayThenTheOtherWhateverTheColumn)
{
    showBuiltMonth();
    QHeaderView *header = m_screen->grid().horizontalHeader();
    const auto firstName = [&] { return cell(0, QStringLiteral("نام")); };
    Q_EMIT header->sectionClicked(6); // حقوق ascending
    EXPECT_EQ(firstName(), QStringLiteral("مریم"));
    // A sort records the shown rows in the selection, so later commands act on the grid in its
    // shown order. A reload clears them again.
    ASSERT_TRUE(m_screen->selection().shownRows);
    EXPECT_EQ(m_screen->selection().shownRows->size(), 3);
    Q_EMIT header->sectionClicked(0); // the next click, on another column, descending
    EXPECT_EQ(firstName(), QStringLiteral("مریم"));
    EXPECT_EQ(cell(2, QStringLiteral("نام")), QStringLiteral("علی"));
    choose(2);
    EXPECT_FALSE(m_screen->selection().shownRows); // a reload is back in list order
}

TEST_P(SalaryListScreenTest, TheDialogBuildsTheMonthAsksBeforeReplacingAndHandsItOver)
{
    SalaryListDialog &dialog = m_screen->creationDialog();
    EXPECT_FALSE(dialog.ledgerBox()->isEnabled());
    dialog.monthYear().setSelection({3, year});
    // Month 3 has no list yet, so create asks nothing and builds one row per person.
    dialog.create();
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("mah = '3'")), 3);
    ASSERT_EQ(m_prompts.informed.size(), 1);
    EXPECT_TRUE(
        m_prompts.informed.first().startsWith(QStringLiteral("لیست حقوق با موفقیت ایجاد شد\n")));
    EXPECT_TRUE(m_prompts.informed.first().contains(QStringLiteral("قسط وام")))
        << m_prompts.informed.first().toStdString();

    // No keeps the month as it is.
    const QString before = snapshot();
    // Answering no to the replace question must leave the month's rows unchanged, as the snapshot
    // compare shows.
    m_prompts.answer = false;
    dialog.create();
    EXPECT_EQ(
        m_prompts.questions,
        QStringList{QStringLiteral("لیست حقوق در این ماه وجود دارد , آیا اطلاعات جایگزین شود ؟")});
    EXPECT_EQ(snapshot(), before);

    // Ledger mode replaces that retiree's row only.
    dialog.ledgerMode()->setChecked(true);
    EXPECT_TRUE(dialog.ledgerBox()->isEnabled());
    // The ledger is typed in display digits and still accepted.
    dialog.ledgerBox()->setText(data::displayDigits(QStringLiteral("102")));
    db().exec(QStringLiteral("UPDATE moshakhasat_ashkhas_1397 SET khales_hoghogh = 13000000 "
                             "WHERE sh_daftar_kol = 102"));
    m_prompts.answer = true;
    dialog.create();
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("mah = '3' AND noe_list = 1")),
              2);
    EXPECT_EQ(listRow(QStringLiteral("3"), 102).value(QStringLiteral("hoghogh")).toLongLong(),
              13'000'000);
    EXPECT_EQ(listRow(QStringLiteral("3"), 101).value(QStringLiteral("hoghogh")).toLongLong(),
              20'000'000);
    dialog.show();
    pension::testing::screenshot(dialog, QStringLiteral("salary-list-creation"));
    dialog.hide();
    // Unchecking ledger mode clears the ledger box and disables it.
    dialog.ledgerMode()->setChecked(false);
    EXPECT_TRUE(dialog.ledgerBox()->text().isEmpty());
    EXPECT_FALSE(dialog.ledgerBox()->isEnabled());

    // "خروج" hands the month to the screen, and the dialog keeps it for its next opening.
    QTimer::singleShot(0, &dialog, [&] { commandIn(dialog, QStringLiteral("خروج"))->click(); });
    m_screen->createList();
    EXPECT_EQ(m_screen->selection().month.month, QStringLiteral("3"));
    EXPECT_EQ(m_screen->rows().count(), 3);
    // A new dialog on the same session proposes month 3, so the choice outlives the dialog that
    // made it.
    SalaryListDialog later(m_session, m_prompts);
    EXPECT_EQ(later.monthYear().selection()->month, 3);
}

// Approving one heir row is enough to refuse insert, delete and edit on the whole month. Three
// passwords and a yes answer are queued, so a command that got as far as prompting would succeed;
// empty questions and password prompts show that each was refused before asking.
TEST_P(SalaryListScreenTest, AnApprovedRowAnywhereInTheMonthRefusesNewDeleteAndEdit)
{
    showBuiltMonth();
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET taid_nahai = 1 WHERE sh_daftar_kol = 201"));
    ASSERT_TRUE(onLedger(101)); // the current row itself is not approved
    const QString before = snapshot();
    m_prompts.passwords = {kPassword, kPassword, kPassword};

    m_screen->newRow();
    m_prompts.answer = true;
    m_screen->deleteRow();
    m_screen->editRecord();

    EXPECT_EQ(
        m_prompts.warnings,
        (QStringList{QStringLiteral("لیست حقوق تائید نهایی شده است و امکان درج رکورد وجود ندارد"),
                     QStringLiteral("لیست حقوق تائید نهایی شده است و امکان حذف رکورد وجود ندارد"),
                     QStringLiteral("لیست حقوق تائید نهایی شده است لذا امکان ویرایش وجود ندارد")}));
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_TRUE(m_prompts.passwordPrompts.isEmpty());
    EXPECT_EQ(m_screen->page(), Page::List);
    EXPECT_EQ(snapshot(), before);
}

// A wrong password warns and stays on List. The right one opens an editable grid with one column
// fewer than the read-only grid. Raising the pension to 25,000,000 makes received 24,700,000 (less
// the 300,000). Deductions become 340,000 + 60,000 + the typed 1,000 + vam_2.
TEST_P(SalaryListScreenTest, EditingNeedsThePasswordAndAnEditedRowsTotalsAreRecomputed)
{
    showBuiltMonth();
    ASSERT_TRUE(onLedger(101));
    m_prompts.passwords = {QStringLiteral("wrong")};
    m_screen->editRecord();
    EXPECT_EQ(m_prompts.warnings, QStringList{kWrong});
    EXPECT_EQ(m_screen->page(), Page::List);

    m_prompts.passwords = {kPassword};
    m_screen->editRecord();
    ASSERT_EQ(m_screen->page(), Page::EditableList);
    QAbstractItemModel &editable = *m_screen->editableGrid().model();
    EXPECT_EQ(editable.columnCount(), 28);
    EXPECT_EQ(editable.headerData(8, Qt::Horizontal).toString(), QStringLiteral("بیمه عمر"));
    // vam_2 is read from what the engine stored, so the deduction total checked later does not
    // depend on its value.
    const qint64 vam2 = stored(101).value(QStringLiteral("vam_2")).toLongLong();
    const int row = m_screen->rows().position();
    // Typed as on a Persian keyboard, with separators.
    ASSERT_TRUE(editable.setData(editable.index(row, 6),
                                 data::displayDigits(QStringLiteral("25,000,000"))));
    ASSERT_TRUE(editable.setData(editable.index(row, 19), QStringLiteral("1000"))); // kanon_1
    pension::testing::screenshot(*m_screen, QStringLiteral("salary-list-editable"));
    m_screen->store();

    const QVariantMap row101 = stored(101);
    EXPECT_EQ(row101.value(QStringLiteral("hoghogh")).toLongLong(), 25'000'000);
    EXPECT_EQ(row101.value(QStringLiteral("daryafti_sazman")).toLongLong(), 24'700'000);
    EXPECT_EQ(row101.value(QStringLiteral("jam_kosor")).toLongLong(),
              340'000 + 60'000 + 1'000 + vam2);

    // A reload goes back to the read-only grid; a later wrong password too.
    choose(2);
    EXPECT_EQ(m_screen->page(), Page::List);
    choose(1);
    // editRecord on an already editable page asks again. With a wrong password it goes back to
    // List.
    m_prompts.passwords = {kPassword, QStringLiteral("wrong")};
    m_screen->editRecord();
    EXPECT_EQ(m_screen->page(), Page::EditableList);
    m_screen->editRecord();
    EXPECT_EQ(m_screen->page(), Page::List);
}

TEST_P(SalaryListScreenTest, NewAndDeletedRows)
{
    showBuiltMonth();
    m_prompts.passwords = {kPassword};
    m_screen->newRow();
    ASSERT_EQ(m_screen->page(), Page::EditableList);
    QAbstractItemModel &editable = *m_screen->editableGrid().model();
    const int row = m_screen->rows().position();
    // Column 0 takes the ledger and column 2 the name of the new row; store writes it as a month-1
    // row.
    ASSERT_TRUE(editable.setData(editable.index(row, 0), QStringLiteral("301")));
    ASSERT_TRUE(editable.setData(editable.index(row, 2), QStringLiteral("نرگس")));
    m_screen->store();
    EXPECT_EQ(stored(301).value(QStringLiteral("name")).toString(), QStringLiteral("نرگس"));

    ASSERT_TRUE(onLedger(301));
    // With the answer no, delete keeps the row; with yes it is removed.
    m_prompts.answer = false;
    m_screen->deleteRow();
    EXPECT_FALSE(stored(301).isEmpty());
    m_prompts.answer = true;
    m_screen->deleteRow();
    EXPECT_EQ(m_prompts.questions.last(), QStringLiteral("آيا رکورد فعلي حذف شود ؟"));
    EXPECT_TRUE(stored(301).isEmpty());
}

// The grid's context menu has exactly two actions. The second copies national codes from the
// register table into the month's rows, shown here by changing retiree 101's code in the register
// first.
TEST_P(SalaryListScreenTest, TheGridMenuFillsNationalCodesFromTheRegisters)
{
    showBuiltMonth();
    db().exec(QStringLiteral("UPDATE moshakhasat_ashkhas_1397 SET cod_meli = '0099887766' "
                             "WHERE sh_daftar_kol = 101"));
    const QList<QAction *> menu = m_screen->grid().actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu.at(0)->text(), QStringLiteral("&ویرایش رکورد"));
    EXPECT_EQ(menu.at(1)->text(), QStringLiteral("&اعمال کد ملی"));
    menu.at(1)->trigger();
    EXPECT_EQ(stored(101).value(QStringLiteral("cod_meli")).toString(),
              QStringLiteral("0099887766"));
    ASSERT_EQ(m_prompts.informed.size(), 1);
    EXPECT_TRUE(m_prompts.informed.first().startsWith(QStringLiteral("عملیات با موفقیت انجام شد")));
    // After the copy, the current row is still retiree 101.
    EXPECT_TRUE(onLedger(101));
    EXPECT_EQ(cell(m_screen->rows().position(), QStringLiteral("کد ملی")),
              QStringLiteral("0099887766"))
        << "a code is a text: its digits shown as stored";
}

// Approval starts from an editable page. A wrong password stops before the question, and a no
// answer approves nothing. A yes approves all three rows and leaves the grid read-only, and a
// later approve only warns that the list is already approved.
TEST_P(SalaryListScreenTest, ApprovalAsksThePasswordThenTheQuestion)
{
    showBuiltMonth();
    m_prompts.passwords = {kPassword};
    m_screen->editRecord();
    ASSERT_EQ(m_screen->page(), Page::EditableList);

    m_prompts.passwords = {QStringLiteral("wrong")};
    approveFromCheck();
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    m_prompts.passwords = {kPassword};
    m_prompts.answer = false;
    approveFromCheck();
    EXPECT_EQ(m_prompts.questions, QStringList{kApproveQuestion});
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("taid_nahai = 1")), 0);

    m_prompts.passwords = {kPassword};
    m_prompts.answer = true;
    approveFromCheck();
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("taid_nahai = 1")), 3);
    EXPECT_EQ(m_prompts.informed.last(),
              QStringLiteral("تائید نهایی لیست حقوق با موفقیت انجام شد"));
    EXPECT_EQ(m_screen->page(), Page::List); // no longer editable

    m_screen->approve();
    EXPECT_EQ(m_prompts.warnings.last(), QStringLiteral("لیست حقوق قبلا تائید نهایی شده است"));
}

// Every row except 102 gets an account, so exactly one empty-account finding appears, naming
// ledger 102. The summary line for that kind is found by its position in findingKinds().
TEST_P(SalaryListScreenTest, ApprovalShowsTheChecksFindingsWhichLeadToTheirRows)
{
    showBuiltMonth();
    db().exec(
        QStringLiteral("UPDATE hoghogh_mahane SET sh_hesab = '4001' WHERE sh_daftar_kol <> 102"));
    ASSERT_TRUE(onLedger(101));
    m_screen->approve();
    MonthCheckPanel &panel = m_screen->checkPanel();
    ASSERT_TRUE(panel.isVisible());
    const QString emptyAccount = findingTitle(FindingKind::EmptyAccount);
    const int kindLine = int(findingKinds().indexOf(FindingKind::EmptyAccount));
    EXPECT_EQ(panel.summary().item(kindLine, 0)->text(), emptyAccount);
    EXPECT_EQ(panel.summary().item(kindLine, 1)->text(), data::displayDigits(QStringLiteral("1")));
    int line = 0;
    while (line < panel.findings().rowCount() &&
           panel.findings().item(line, 0)->text() != emptyAccount)
        ++line;
    ASSERT_LT(line, panel.findings().rowCount());
    EXPECT_EQ(panel.findings().item(line, 1)->text(), data::displayDigits(QStringLiteral("102")));
    pension::testing::screenshot(*m_screen, QStringLiteral("salary-list-check"));

    // Enter on the finding: the list again, on its row.
    panel.findings().setCurrentCell(line, 2);
    QTest::keyClick(&panel.findings(), Qt::Key_Return);
    EXPECT_EQ(m_screen->page(), Page::List);
    EXPECT_EQ(m_screen->rows().value(QStringLiteral("sh_daftar_kol")).toLongLong(), 102);

    // Esc goes back without approving; approval from the check goes on, findings or not.
    m_screen->approve();
    // Esc leaves the check without a password prompt. Approving from the check still proceeds
    // while a finding remains.
    QTest::keyClick(&panel.findings(), Qt::Key_Escape);
    EXPECT_EQ(m_screen->page(), Page::List);
    EXPECT_TRUE(m_prompts.passwordPrompts.isEmpty());
    m_prompts.passwords = {kPassword};
    approveFromCheck();
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("taid_nahai = 1")), 3);
    EXPECT_EQ(m_screen->page(), Page::List);
}

TEST_P(SalaryListScreenTest, SearchNarrowsByValuesAndTheTotalsCoverWhatItFound)
{
    // Without a chosen month the search only warns.
    m_screen->openSearch();
    EXPECT_EQ(m_prompts.warnings, QStringList{QStringLiteral("لطفا ماه و سال را وارد کنید")});
    showBuiltMonth();
    create(QStringLiteral("12"));
    // Month 12 of 1396 is built as the month compared with month 1 of 1397, with 1,000 less
    // pension per row. The change shown is therefore +3,000 (3 rows × 1,000), against a total of
    // 36,000,000.
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET sal = '1396' WHERE mah = '12'"));
    db().exec(
        QStringLiteral("UPDATE hoghogh_mahane SET hoghogh = hoghogh - 1000 WHERE mah = '12'"));
    m_screen->computeTotals();
    EXPECT_EQ(m_screen->totals().first()->text(), persian(20'000'000 + 12'000'000 + 4'000'000));
    EXPECT_EQ(m_screen->changes().first()->text(), QStringLiteral("+") + persian(3'000));
    EXPECT_EQ(cell(0, QStringLiteral("بیمه عمر - کارمند")), persian(60'000)); // grouped from now on

    QTest::keyClick(m_screen.get(), Qt::Key_F9);
    ASSERT_EQ(m_screen->page(), Page::Search);
    SalaryListSearch &search = m_screen->search();
    EXPECT_EQ(search.found()->text(), QStringLiteral("تعداد ركورد های یافت شده  :") + persian(3) +
                                          QStringLiteral(" رکورد"));
    search.nameBox()->setText(QStringLiteral("ر"));
    EXPECT_EQ(m_screen->rows().count(), 2); // رضا and مریم
    // Typing keeps only the digits, so the quoted text becomes 101. Together with the name filter
    // still in place, that matches nothing.
    QTest::keyClicks(search.ledgerBox(), QStringLiteral("1x0' or 1"));
    EXPECT_EQ(search.ledgerBox()->text(), QStringLiteral("101"));
    EXPECT_EQ(m_screen->rows().count(), 0);
    search.ledgerBox()->setText(data::displayDigits(QStringLiteral("102")));
    ASSERT_EQ(m_screen->rows().count(), 1);
    // A quote and a wildcard in the name are matched literally and find no rows.
    search.nameBox()->setText(QStringLiteral("' or name like '*"));
    EXPECT_EQ(m_screen->rows().count(), 0);
    search.nameBox()->setText(QStringLiteral("رض"));

    m_screen->computeTotals();
    pension::testing::screenshot(*m_screen, QStringLiteral("salary-list-search"));
    EXPECT_EQ(m_screen->totals().first()->text(), persian(12'000'000));
    // With a search narrowing the rows, totals cover only the one found row and no change is
    // shown.
    EXPECT_EQ(m_screen->changes().first()->text(), QString()); // compared for a whole month only
    const SalaryListSelection selection = m_screen->selection();
    ASSERT_TRUE(selection.shownRows);
    EXPECT_EQ(selection.shownRows->size(), 1);

    // Showing the record returns to the full list of three rows with the found row still current.
    const qint64 found = m_screen->rows().id().toLongLong();
    command(QStringLiteral("نمایش رکورد"))->click();
    EXPECT_EQ(m_screen->page(), Page::List);
    EXPECT_EQ(m_screen->rows().count(), 3);
    EXPECT_EQ(m_screen->rows().id().toLongLong(), found);
}

// After sorting by pension ascending, the export holds a title row plus three rows in that shown
// order. Amounts are written as numbers: the heir's 4,000,000 comes first and 101's received
// 19,700,000 is in column 11. Ledgers are written as text.
TEST_P(SalaryListScreenTest, ExportWritesTheGridAsItStands)
{
    showBuiltMonth();
    Q_EMIT m_screen->grid().horizontalHeader()->sectionClicked(6); // by pension, ascending
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    m_screen->exportShownTo(path);

    const QJsonArray rows =
        pension::testing::readXlsx(path).value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 4);
    const QJsonArray titles = rows.at(0).toArray();
    EXPECT_EQ(titles.size(), 29);
    EXPECT_EQ(titles.at(6).toObject().value(QStringLiteral("value")).toString(),
              QStringLiteral("حقوق"));
    const auto value = [&](int row, int column) {
        return rows.at(row).toArray().at(column).toObject().value(QStringLiteral("value"));
    };
    EXPECT_EQ(value(1, 2).toString(), QStringLiteral("مریم"));
    EXPECT_EQ(value(1, 6).toDouble(), 4'000'000.0);
    EXPECT_EQ(value(3, 6).toDouble(), 20'000'000.0);
    EXPECT_EQ(value(3, 11).toDouble(), 19'700'000.0);
    EXPECT_EQ(value(3, 0).toString(), QStringLiteral("101")) << "a ledger number is no amount";
}

// A row being typed is stored before any command acts on the month: the reports, the files and
// the exports read what the clerk typed.
TEST_P(SalaryListScreenTest, EveryCommandStoresTheRowBeingTypedFirst)
{
    showBuiltMonth();
    // Queues the closing of whatever modal widget is active, so the Excel export's dialog does not
    // block the command.
    const auto closeDialog = [] {
        QTimer::singleShot(0, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
        });
    };
    const struct {
        const char *command;
        std::function<void()> run;
    } commands[] = {
        {"F12",
         [&] {
             QTest::keyClick(m_screen.get(), Qt::Key_F12);
             m_screen->reportsMenu().menu()->hide();
         }},
        {"خروجی در فایل",
         [&] {
             command(QStringLiteral("خروجی در فایل"))->click();
             m_screen->filePanel().exitButton()->click();
         }},
        {"خروجی اکسل",
         [&] {
             closeDialog();
             command(QStringLiteral("خروجی اکسل"))->click();
         }},
        {"محاسبه", [&] { command(QStringLiteral("محاسبه"))->click(); }},
        {"a title click", [&] { Q_EMIT m_screen->grid().horizontalHeader()->sectionClicked(6); }},
    };
    // Each command raises the pension by another 1,000 (20,001,000, then 20,002,000, and so on). A
    // stored value equal to it must come from that command's own store.
    qint64 pension = 20'000'000;
    for (const auto &c : commands) {
        // The previous command's popup or dialog may leave no window active, so the screen is
        // activated again each round.
        QApplication::setActiveWindow(m_screen.get());
        ASSERT_TRUE(onLedger(101)) << c.command;
        m_prompts.passwords = {kPassword};
        m_screen->editRecord();
        ASSERT_EQ(m_screen->page(), Page::EditableList) << c.command;
        QAbstractItemModel &editable = *m_screen->editableGrid().model();
        pension += 1'000;
        ASSERT_TRUE(editable.setData(editable.index(m_screen->rows().position(), 6),
                                     QString::number(pension)));
        c.run();
        EXPECT_EQ(stored(101).value(QStringLiteral("hoghogh")).toLongLong(), pension) << c.command;
    }
}

// Another workstation approves the month while an edit waits here. The stores are refused in the
// program's words and nothing is written; a change of month and the close box ask whether to drop
// the edit (the month box keeps naming the rows shown while it stays); Esc drops it and reads the
// rows again, after which the month changes and Esc leaves.
TEST_P(SalaryListScreenTest, AnEditTheDatabaseRefusesNeverHoldsTheClerk)
{
    showBuiltMonth();
    create(QStringLiteral("2"));
    ASSERT_TRUE(onLedger(101));
    m_prompts.passwords = {kPassword};
    m_screen->editRecord();
    ASSERT_EQ(m_screen->page(), Page::EditableList);
    QAbstractItemModel &editable = *m_screen->editableGrid().model();
    ASSERT_TRUE(editable.setData(editable.index(m_screen->rows().position(), 6),
                                 QStringLiteral("21000000")));
    // A second connection approves month 1, so the row being edited has changed since it was read
    // and the store is refused.
    approveList(*m_test.connectAgain(), salaryList(), SalaryMonth::parse(QStringLiteral("1"), year));

    // Answering no keeps the edit. The month box must then still show month 1 and the grid its
    // three rows.
    m_prompts.answer = false;
    choose(2);
    ASSERT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_prompts.failures.first().startsWith(
        QStringLiteral("این رکورد پس از خواندن، توسط کاربر دیگری تغییر کرده است")));
    EXPECT_EQ(m_screen->monthYear().monthBox()->currentText(), QStringLiteral("۱"));
    EXPECT_EQ(m_screen->rows().count(), 3);

    // Closing is refused as well: it asks the same question a second time, and the stored pension
    // is still unchanged.
    m_screen->close();
    EXPECT_TRUE(m_screen->isVisible());
    EXPECT_EQ(m_prompts.failures.last(),
              QStringLiteral("لیست حقوق تائید نهایی شده است لذا امکان ویرایش وجود ندارد"));
    EXPECT_EQ(m_prompts.questions,
              QStringList(2, QStringLiteral("این ردیف ثبت نشد؛ آیا از ویرایش آن صرف نظر شود؟")));
    EXPECT_EQ(stored(101).value(QStringLiteral("hoghogh")).toLongLong(), 20'000'000);

    // Esc drops the edit without another failure and rereads the row, which now shows the approval
    // made by the other connection.
    QTest::keyClick(m_screen.get(), Qt::Key_Escape);
    EXPECT_TRUE(m_screen->isVisible());
    EXPECT_EQ(m_prompts.failures.size(), 2);
    EXPECT_EQ(m_screen->rows().state(), data::RecordSet::State::Browse);
    ASSERT_TRUE(onLedger(101));
    EXPECT_EQ(m_screen->rows().value(QStringLiteral("hoghogh")).toLongLong(), 20'000'000);
    EXPECT_EQ(m_screen->rows().value(QStringLiteral("taid_nahai")).toInt(), 1) << "read again";

    // With the edit gone, changing the month succeeds, and a further Esc closes the screen without
    // any new failure.
    choose(2);
    EXPECT_EQ(m_screen->monthYear().monthBox()->currentText(), QStringLiteral("۲"));
    EXPECT_EQ(m_screen->rows().value(QStringLiteral("mah")).toString(), QStringLiteral("2"));
    QTest::keyClick(m_screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_EQ(m_prompts.failures.size(), 2);
    EXPECT_EQ(stored(101).value(QStringLiteral("hoghogh")).toLongLong(), 20'000'000);
}

// The reports and files start from the screen over what it shows, and lie over its grid.
TEST_P(SalaryListScreenTest, KeysOpenTheReportsAndTheFilePanelsOverTheGrid)
{
    QList<reports::ReportDocument> printed;
    m_screen->reportsMenu().setReportOutput(
        [&](const reports::ReportDocument &report) { printed << report; });
    // With no month chosen, F12 shows no menu, and the file command only warns.
    QTest::keyClick(m_screen.get(), Qt::Key_F12); // no month: nothing pops up
    EXPECT_FALSE(m_screen->reportsMenu().menu()->isVisible());
    command(QStringLiteral("خروجی در فایل"))->click();
    EXPECT_EQ(m_prompts.warnings,
              QStringList{QStringLiteral("لطفا ما و سال ایجاد فایل را انتخاب کنید")});

    create(QStringLiteral("1"));
    db().exec(
        QStringLiteral("UPDATE hoghogh_mahane SET vam_2 = 1500000 WHERE sh_daftar_kol = 102"));
    choose(1);
    // Retiree 102 is in row 1. Before the file is made, its 1,500,000 shows as plain digits.
    EXPECT_EQ(cell(1, QStringLiteral("سایر کسور 2")),
              data::displayDigits(QStringLiteral("1500000")));
    QTest::keyClick(m_screen.get(), Qt::Key_F12);
    QMenu *menu = m_screen->reportsMenu().menu();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    menuAction(*menu, QStringLiteral("1- &نماینده - کلی"))->trigger();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().title, QStringLiteral("نماینده لیست حقوق - ماه ( 1 ) سال  ( 1397 )"));

    command(QStringLiteral("خروجی در فایل"))->click();
    // While the file panel covers the grid the screen reports no page; exiting the panel returns
    // to List.
    EXPECT_EQ(m_screen->page(), std::nullopt);
    EXPECT_TRUE(m_screen->filePanel().isVisible());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bank.txt"));
    m_screen->filePanel().pathBox()->pathBox()->setText(path);
    m_screen->filePanel().createButton()->click();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(m_prompts.informed.last(), QStringLiteral("ايجاد فايل با موفقيت به پايان رسيد"));
    // The empty amounts the file set to 0 are shown.
    EXPECT_EQ(m_screen->rows().value(QStringLiteral("vam_2")).toLongLong(), 0);
    EXPECT_FALSE(m_screen->rows().value(QStringLiteral("vam_2")).isNull());
    // From then on the other deductions and the arrears show separators too.
    EXPECT_EQ(cell(1, QStringLiteral("سایر کسور 2")), persian(1'500'000));
    m_screen->filePanel().exitButton()->click();
    EXPECT_EQ(m_screen->page(), Page::List);

    // This reports-menu item opens the life insurance panel, and Esc returns to the grid without
    // closing the screen.
    menuAction(*menu, QStringLiteral("&Excel بصورت فایل "))->trigger();
    EXPECT_TRUE(m_screen->lifeInsurancePanel().isVisible());
    QTest::keyClick(m_screen.get(), Qt::Key_Escape); // back to the grid, the screen stays
    EXPECT_EQ(m_screen->page(), Page::List);
    EXPECT_TRUE(m_screen->isVisible());
    // The popup and the progress window leave no window active on the offscreen platform.
    QApplication::setActiveWindow(m_screen.get());

    QTest::keyClick(m_screen.get(), Qt::Key_F9);
    EXPECT_EQ(m_screen->page(), Page::Search);
    QTest::keyClick(m_screen.get(), Qt::Key_Escape);
    EXPECT_EQ(m_screen->page(), Page::List);
    EXPECT_TRUE(m_screen->isVisible());
    const QStringList help =
        pension::testing::pressF1(*m_screen, QStringLiteral("salary-list-help"));
    // Exactly one help line may mention the search, and the loop that follows requires each listed
    // command in the help.
    EXPECT_TRUE(help.filter(QStringLiteral("جستجو")).size() == 1) << help.join(u'|').toStdString();
    // F1 lists what the screen does, the commands without a key and the grid's menu too.
    for (const QString &command :
         {QStringLiteral("ایجاد لیست حقوق"), QStringLiteral("خروجی در فایل"),
          QStringLiteral("خروجی اکسل"), QStringLiteral("تائید نهایی"), QStringLiteral("محاسبه"),
          QStringLiteral("ویرایش رکورد"), QStringLiteral("اعمال کد ملی")})
        EXPECT_TRUE(help.contains(command)) << command.toStdString();
}

// The screen tests are instantiated here, as TEST_P requires.
PENSION_BACKEND_TESTS(SalaryListScreenTest);

} // namespace
} // namespace pension::payroll::testing
