/*
 * Drives the insurance list screen and its creation dialog, search panel, file panel and print
 * menu against a database initialised for 1397. RecordingPrompts collects every warning, question,
 * failure, informed text and password prompt, and it hands back the answer, passwords and folders
 * a test sets on it. Each test fills list_bime_mahane or the 1397 register directly with SQL and
 * opens a screen through openScreen. It then checks both what the widgets show and what the table
 * holds afterwards. PENSION_BACKEND_TESTS at the end registers the parameterised suite.
 */
#include "data/digits.h"
#include "data/screens/line_grid.h"
#include "data/year_setup.h"
#include "insurance/screens/insurance_file_panel.h"
#include "insurance/screens/insurance_list_dialog.h"
#include "insurance/screens/insurance_list_screen.h"
#include "insurance/screens/insurance_search_panel.h"
#include "reports/screens/export_path_box.h"
#include "reports/screens/report_preview.h"
#include "session/management_password.h"
#include "session/working_year.h"
#include "support/screen_testing.h"
#include "support/signed_in_user.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace pension::insurance {
namespace {

// The working year, used for database setup, every month selection and every inserted row's sal.
const QString kYear = QStringLiteral("1397");
// Stored as the management password in SetUp; the approval test supplies it to get past the
// password check.
const QString kPassword = QStringLiteral("4321");

class InsuranceScreensTest : public testing::DatabaseTest {
protected:
    // The organisation record is read from the year that initialiseDatabase has just created, so
    // that call must come first, and the application must exist before any screen is built.
    void SetUp() override
    {
        testing::ensureApplication();
        data::initialiseDatabase(db(), kYear);
        app::ManagementPassword(db()).set(kPassword);
        m_session.setOrganisation(app::readOrganisationRecord(db(), kYear));
        m_session.setUser(testing::userWithAll(true));
    }

    // Family and khales_hoghogh 12,500,000 are fixed for every row. approved goes into taid_nahai
    // and defaults to a null QVariant, so a row counts as approved only when a test passes 1.
    void addListRow(const QString &month, int kind, const QString &name, const QString &code,
                    const QVariant &approved = {})
    {
        db().exec(QStringLiteral("INSERT INTO list_bime_mahane (mah, sal, noe_list, name, family, "
                                 "cod_meli, khales_hoghogh, taid_nahai) VALUES (?, ?, ?, ?, ?, ?, "
                                 "?, ?)"),
                  {month, kYear, kind, name, QStringLiteral("احمدی"), code, 12'500'000, approved});
    }
    // A register row with fixed family, status and khales_hoghogh; the creation tests build the
    // list from these rows.
    void addRetiree(qint64 ledger, const QString &name)
    {
        db().exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397 (sh_daftar_kol, name, "
                                 "family, vaziyat_hayati, khales_hoghogh) VALUES (?, ?, ?, ?, ?)"),
                  {ledger, name, QStringLiteral("احمدی"), QStringLiteral("عادی"), 9'000'000});
    }
    // condition is appended to the SQL as raw text; the default "1 = 1" counts every row of every
    // month.
    qint64 count(const QString &condition = QStringLiteral("1 = 1"))
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM list_bime_mahane WHERE ") + condition)
            .toLongLong();
    }
    // The name column is found by its index in the record set's table, so the result follows the
    // screen's current row order and any search filter.
    QStringList shownNames(InsuranceListScreen &screen)
    {
        QStringList names;
        for (int row = 0; row < screen.rows().count(); ++row)
            names << screen.rows().value(row, int(screen.rows().table().indexOf(
                                                  QStringLiteral("name"))))
                         .toString();
        return names;
    }
    // month 0 leaves the month-year picker empty, which lets tests reach the "pick a month"
    // warnings. The screen has no parent and is owned by the returned pointer.
    std::unique_ptr<InsuranceListScreen> openScreen(int month = 5)
    {
        auto screen = std::make_unique<InsuranceListScreen>(m_session, m_prompts, nullptr);
        screen->show();
        if (month)
            screen->monthYear().setSelection({month, kYear});
        return screen;
    }

    // Built on the fixture's database; SetUp gives it the organisation and user before any screen
    // opens.
    app::Session m_session{db()};
    testing::RecordingPrompts m_prompts;
};

// Month 5 gets a kind 2 row and then a kind 1 row, and month 6 gets one row. The expected order,
// علی before مریم, shows the rows sorted by kind and month 6 left out.
TEST_P(InsuranceScreensTest, TheMonthIsShownByKindWithApprovedRowsGrey)
{
    addListRow(QStringLiteral("5"), 2, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    addListRow(QStringLiteral("5"), 1, QStringLiteral("علی"), QStringLiteral("0012345678"));
    addListRow(QStringLiteral("6"), 1, QStringLiteral("حسن"), QStringLiteral("3333333333"));
    auto screen = openScreen(0);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("لیست بیمه"));
    EXPECT_EQ(screen->rows().count(), 0); // nothing until a month is picked
    screen->monthYear().setSelection({5, kYear});
    EXPECT_EQ(shownNames(*screen), (QStringList{QStringLiteral("علی"), QStringLiteral("مریم")}));

    QAbstractItemModel *model = screen->grid().model();
    // Eleven columns; the first and last headers pin both ends of the column layout.
    ASSERT_EQ(model->columnCount(), 11);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("کد ملی"));
    EXPECT_EQ(model->headerData(10, Qt::Horizontal).toString(),
              QStringLiteral("تعداد روزهای محاسبه حقوق"));
    // Amounts are shown with thousands separators and passed through displayDigits, so 12500000
    // appears as the display form of "12,500,000".
    EXPECT_EQ(model->data(model->index(0, 1)).toString(),
              data::displayDigits(QStringLiteral("12,500,000")));

    // Only taid_nahai 1 paints grey; 0 keeps the grid's colour.
    db().exec(QStringLiteral("UPDATE list_bime_mahane SET taid_nahai = 0 WHERE name = 'مریم'"));
    db().exec(QStringLiteral("UPDATE list_bime_mahane SET taid_nahai = 1 WHERE name = 'علی'"));
    // The selection is made again and the rows are refreshed so that the updated taid_nahai values
    // are re-read. Row 0 is علی (kind 1) with taid_nahai 1 and is expected grey; row 1 with 0 must
    // not be.
    screen->monthYear().setSelection({5, kYear});
    screen->rows().refresh();
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(211, 211, 211));
    EXPECT_NE(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(211, 211, 211));
    testing::screenshot(*screen, QStringLiteral("insurance-list"));

    // Enter wraps to the next row's first cell, Shift+Enter back to the previous row's last.
    screen->grid().setCurrentIndex(model->index(0, 10));
    QTest::keyClick(&screen->grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->grid().currentIndex(), model->index(1, 0));
    QTest::keyClick(&screen->grid(), Qt::Key_Return, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->grid().currentIndex(), model->index(0, 10));

    // Every command is listed, those without a key too.
    EXPECT_EQ(testing::pressF1(*screen, QStringLiteral("insurance-list-help")),
              (QStringList{QStringLiteral("ایجاد لیست بیمه"), QStringLiteral("F2 ثبت"),
                           QStringLiteral("F5 جديد"), QStringLiteral("F7 حذف"),
                           QStringLiteral("F9 جستجو"), QStringLiteral("F12 چاپ"),
                           QStringLiteral("خروجی در فایل"), QStringLiteral("تائید نهایی"),
                           QStringLiteral("Esc خروج"), QStringLiteral("F1 راهنما")}));
}

// Month 5 holds one unapproved and one approved row. Even with the unapproved row current, delete
// and new each give a warning, ask no question and change no row.
TEST_P(InsuranceScreensTest, NewAndDeleteAreRefusedOnAnApprovedMonthWhateverTheCurrentRow)
{
    addListRow(QStringLiteral("5"), 1, QStringLiteral("علی"), QStringLiteral("0012345678"));
    addListRow(QStringLiteral("5"), 2, QStringLiteral("مریم"), QStringLiteral("0022222222"), 1);
    addListRow(QStringLiteral("6"), 1, QStringLiteral("حسن"), QStringLiteral("3333333333"));
    auto screen = openScreen();
    screen->rows().first(); // the unapproved row
    screen->deleteRow();
    screen->newRow();
    EXPECT_EQ(m_prompts.warnings,
              (QStringList{
                  QStringLiteral("لیست بیمه تائید نهایی شده است و امکان حذف رکورد وجود ندارد"),
                  QStringLiteral("لیست بیمه تائید نهایی شده است و امکان درج رکورد وجود ندارد")}));
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_EQ(count(), 3);

    // Month 6 has no approved row. newRow inserts a row with a null name, a No answer keeps both
    // rows, and a Yes deletes one. The same question is asked both times.
    screen->monthYear().setSelection({6, kYear});
    screen->newRow();
    EXPECT_EQ(count(QStringLiteral("mah = '6' AND name IS NULL")), 1);
    screen->rows().first();
    m_prompts.answer = false;
    screen->deleteRow();
    EXPECT_EQ(count(QStringLiteral("mah = '6'")), 2);
    m_prompts.answer = true;
    screen->deleteRow();
    EXPECT_EQ(count(QStringLiteral("mah = '6'")), 1);
    EXPECT_EQ(m_prompts.questions, QStringList(2, QStringLiteral("آيا رکورد فعلي حذف شود ؟")));
}

// Searching with no month selected only warns.
TEST_P(InsuranceScreensTest, TheSearchNarrowsByNameFamilyAndCodeAsText)
{
    addListRow(QStringLiteral("5"), 1, QStringLiteral("علی"), QStringLiteral("0012345678"));
    addListRow(QStringLiteral("5"), 1, QStringLiteral("علیرضا"), QStringLiteral("12345678"));
    addListRow(QStringLiteral("5"), 2, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    auto screen = openScreen(0);
    screen->search();
    EXPECT_EQ(m_prompts.warnings, QStringList{QStringLiteral("لطفا ماه و سال را وارد کنید")});

    screen->monthYear().setSelection({5, kYear});
    screen->search();
    InsuranceSearchPanel &panel = screen->searchPanel();
    EXPECT_TRUE(panel.isVisible());
    // With the Arabic yeh the search still matches علی and علیرضا, so the two yeh forms compare
    // equal; the count label shows 2 in display digits.
    panel.nameBox()->setText(QStringLiteral("علي")); // typed with the Arabic yeh
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("۲ رکورد"));
    // The code is matched as whole text. "0012345678" finds only علی, and "12345678" finds only
    // علیرضا even though it is part of the other code, so leading zeros count and part of a code
    // is no match.
    panel.codeBox()->setText(QStringLiteral("0012345678"));
    EXPECT_EQ(shownNames(*screen), QStringList{QStringLiteral("علی")});
    panel.codeBox()->setText(QStringLiteral("12345678"));
    EXPECT_EQ(shownNames(*screen), QStringList{QStringLiteral("علیرضا")});
    testing::screenshot(*screen, QStringLiteral("insurance-search"));

    // Showing the record closes the panel and brings back all three rows, with the row found last
    // as the current one.
    Q_EMIT panel.showRecord();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(screen->rows().count(), 3);
    EXPECT_EQ(screen->rows().value(QStringLiteral("name")).toString(), QStringLiteral("علیرضا"));

    // Esc in the panel closes the panel, back to the whole list; the next Esc leaves.
    screen->search();
    ASSERT_TRUE(panel.isVisible());
    panel.nameBox()->setText(QStringLiteral("مریم"));
    QTest::keyClick(panel.nameBox(), Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(screen->isVisible()) << "Esc closed the screen with the panel";
    EXPECT_EQ(screen->rows().count(), 3);
    // Esc goes to whichever widget has focus, or to the screen if none does.
    QTest::keyClick(screen->focusWidget() ? screen->focusWidget() : screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
}

// Two register rows, 101 and 102; in ledger mode only the given ledger is built, otherwise the
// whole register.
TEST_P(InsuranceScreensTest, TheDialogAsksBeforeReplacingAndKeepsItsValues)
{
    addRetiree(101, QStringLiteral("علی"));
    addRetiree(102, QStringLiteral("رضا"));
    auto screen = openScreen();
    InsuranceListDialog &dialog = screen->creationDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ایجاد لیست بیمه"));
    // The ledger box stays disabled until ledger mode is checked.
    EXPECT_FALSE(dialog.ledgerBox()->isEnabled());
    dialog.ledgerMode()->setChecked(true);
    EXPECT_TRUE(dialog.ledgerBox()->isEnabled());
    dialog.show();
    dialog.monthYear().setSelection({5, kYear});
    testing::screenshot(dialog, QStringLiteral("insurance-create"));

    // Ledger mode without a number stops after its warning.
    dialog.create();
    EXPECT_EQ(m_prompts.failures, QStringList{QStringLiteral("لطفا شماره دفتر کل را وارد کنید")});
    EXPECT_EQ(count(), 0);

    // With ledger 101 one row is built; the progress bar is back at 0 once creation ends.
    dialog.ledgerBox()->setText(QStringLiteral("101"));
    dialog.create();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(m_prompts.informed, QStringList{QStringLiteral("لیست بیمه با موفقیت ایجاد شد")});
    EXPECT_EQ(dialog.bar()->value(), 0);

    // Unchecking ledger mode clears the box. Month 5 already has a row, so a whole-register build
    // asks before replacing: No keeps the single row, and Yes rebuilds it with both register rows.
    dialog.ledgerMode()->setChecked(false);
    EXPECT_TRUE(dialog.ledgerBox()->text().isEmpty());
    const QString question =
        QStringLiteral("لیست بیمه در این ماه وجود دارد , آیا اطلاعات جایگزین شود ؟");
    m_prompts.answer = false; // No changes nothing
    dialog.create();
    EXPECT_EQ(m_prompts.questions, QStringList{question});
    EXPECT_EQ(count(), 1);
    m_prompts.answer = true;
    dialog.create();
    EXPECT_EQ(count(), 2);
    dialog.hide();

    // The same dialog, its values kept; an approved month is refused before any question.
    EXPECT_EQ(&screen->creationDialog(), &dialog);
    EXPECT_EQ(dialog.monthYear().selection()->month, 5);
    db().exec(QStringLiteral("UPDATE list_bime_mahane SET taid_nahai = 1"));
    m_prompts.questions.clear();
    dialog.create();
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_TRUE(m_prompts.failures.last().contains(QStringLiteral("تائید نهایی شده است")));
    EXPECT_EQ(count(), 2);
}

TEST_P(InsuranceScreensTest, AfterCreationTheScreenShowsTheMonthJustBuilt)
{
    addRetiree(101, QStringLiteral("علی"));
    auto screen = openScreen(0);
    // This timer fires inside the event loop that the button click enters. It builds month 7 and
    // rejects the dialog, so control returns to the click.
    QTimer::singleShot(0, [&] {
        InsuranceListDialog &dialog = screen->creationDialog();
        dialog.monthYear().setSelection({7, kYear});
        dialog.create();
        dialog.reject();
    });
    QPushButton *create = nullptr;
    // The button is found by its text.
    for (auto *button : screen->findChildren<QPushButton *>())
        if (button->text() == u"ایجاد لیست بیمه")
            create = button;
    ASSERT_NE(create, nullptr);
    create->click();
    // After creation the screen's month box shows 7 in display digits and lists the newly built
    // row.
    EXPECT_EQ(screen->monthYear().monthBox()->currentText(), QStringLiteral("۷"));
    EXPECT_EQ(shownNames(*screen), QStringList{QStringLiteral("علی")});
}

// A wrong password warns, asks no question and approves nothing. The right one asks once and then
// sets taid_nahai 1 on both rows of month 5.
TEST_P(InsuranceScreensTest, ApprovalAsksThePasswordAndClosesTheWholeMonth)
{
    addListRow(QStringLiteral("5"), 1, QStringLiteral("علی"), QStringLiteral("0012345678"));
    addListRow(QStringLiteral("5"), 2, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    auto screen = openScreen();
    m_prompts.passwords = {QStringLiteral("1111")};
    screen->approve();
    EXPECT_EQ(m_prompts.warnings, QStringList{QStringLiteral("رمز عبور اشتباه میباشد")});
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_EQ(count(QStringLiteral("taid_nahai = 1")), 0);

    m_prompts.passwords = {kPassword};
    screen->approve();
    EXPECT_EQ(m_prompts.questions.size(), 1);
    EXPECT_EQ(count(QStringLiteral("taid_nahai = 1")), 2);
    EXPECT_EQ(m_prompts.informed,
              QStringList{QStringLiteral("تائید نهایی لیست بیمه با موفقیت انجام شد")});

    // A third approval on the approved month warns at once without asking for a password, so only
    // two password prompts are recorded.
    screen->approve();
    EXPECT_EQ(m_prompts.warnings.last(), QStringLiteral("لیست بیمه قبلا تائید نهایی شده است"));
    EXPECT_EQ(m_prompts.passwordPrompts.size(), 2); // none asked for an approved month
}

TEST_P(InsuranceScreensTest, PrintingAKindLeavesTheWholeMonthShown)
{
    addListRow(QStringLiteral("5"), 1, QStringLiteral("علی"), QStringLiteral("0012345678"));
    addListRow(QStringLiteral("5"), 2, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    auto screen = openScreen();
    QStringList items;
    for (QAction *action : screen->printMenu().actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Three print choices separated by two separators.
    EXPECT_EQ(items, (QStringList{QStringLiteral("&بازنشستگان"), QStringLiteral("-"),
                                  QStringLiteral("&موظفین"), QStringLiteral("-"),
                                  QStringLiteral("&هردو")}));
    bool previewed = false;
    // The preview opens modally when the first print choice is triggered. This timer finds it as
    // the active modal widget and rejects it, and previewed shows that it opened.
    QTimer::singleShot(0, [&] {
        if (auto *preview =
                qobject_cast<reports::ReportPreview *>(QApplication::activeModalWidget())) {
            previewed = true;
            preview->reject();
        }
    });
    screen->printMenu().actions().first()->trigger();
    EXPECT_TRUE(previewed);
    // Printing one kind leaves both rows of month 5 in the list.
    EXPECT_EQ(screen->rows().count(), 2);
}

TEST_P(InsuranceScreensTest, TheFilePanelProposesTheNameAndWritesExactlyThere)
{
    addListRow(QStringLiteral("5"), 1, QStringLiteral("علی"), QStringLiteral("0012345678"));
    auto screen = openScreen(0);
    screen->openFilePanel();
    // Opening the file panel with no month selected only warns.
    EXPECT_EQ(m_prompts.warnings,
              QStringList{QStringLiteral("لطفا ما و سال ایجاد فایل را انتخاب کنید")});
    screen->monthYear().setSelection({5, kYear});
    screen->openFilePanel();
    InsuranceFilePanel &panel = screen->filePanel();
    ASSERT_TRUE(panel.isVisible());
    QStringList opened;
    bool opens = true; // as when the desktop has a program for the sheet
    // The opener receives the written file's path, and its return value decides whether the file
    // counts as opened; opens lets the test choose that.
    panel.setOpener([&](const QString &path) {
        opened << path;
        return opens;
    });

    // With no folder chosen, createFile only warns.
    panel.createFile();
    EXPECT_EQ(m_prompts.warnings.last(), QStringLiteral("لطفا مسير ايجاد فايل را مشخص کنيد"));

    QTemporaryDir folder;
    m_prompts.folders = {folder.path()};
    // chooseFolder takes the folder from m_prompts.folders and proposes a file name from the
    // chosen kind, the year and the month. Switching to the heirs choice changes the proposed
    // name.
    panel.pathBox()->chooseFolder();
    const QString retirees = folder.filePath(QStringLiteral("بیمه_بازنشستگان_sal_1397_Mah_5.xls"));
    EXPECT_EQ(QDir::fromNativeSeparators(panel.pathBox()->pathBox()->text()), retirees);
    testing::screenshot(*screen, QStringLiteral("insurance-file-panel"));
    panel.heirsChoice()->setChecked(true);
    const QString heirs = folder.filePath(QStringLiteral("بیمه_موظفین_sal_1397_Mah_5.xls"));
    EXPECT_EQ(QDir::fromNativeSeparators(panel.pathBox()->pathBox()->text()), heirs);
    panel.retireesChoice()->setChecked(true);

    // Exactly one file is written, under the proposed retirees name, and its path is passed to the
    // opener. The informed text reports one sheet.
    panel.createFile();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList{QFileInfo(retirees).fileName()});
    EXPECT_EQ(QDir::fromNativeSeparators(opened.value(0)), retirees);
    EXPECT_EQ(m_prompts.informed.last(), QStringLiteral("ايجاد فايل با موفقيت به پايان رسيد\n"
                                                        "ردیف ها در 1 برگه نوشته شد"));

    // With no program for it, where the sheet lies is said.
    opens = false;
    // When the opener returns false, exactly one more warning is given, and it quotes the file's
    // native path between « and ».
    const qsizetype warned = m_prompts.warnings.size();
    panel.createFile();
    ASSERT_EQ(m_prompts.warnings.size(), warned + 1);
    EXPECT_TRUE(
        m_prompts.warnings.last().contains(u'«' + QDir::toNativeSeparators(retirees) + u'»'));
}

} // namespace

// Registers the parameterised suite.
PENSION_BACKEND_TESTS(InsuranceScreensTest);

} // namespace pension::insurance
