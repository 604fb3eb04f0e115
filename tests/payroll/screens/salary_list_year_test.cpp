#include "data/digits.h"
#include "data/year_setup.h"
#include "payroll/screens/month_check_panel.h"
#include "payroll/screens/salary_list_dialog.h"
#include "payroll/screens/salary_list_screen.h"
#include "salary_fixture.h"
#include "support/screen_testing.h"
#include "support/signed_in_user.h"
#include "support/spreadsheet_reading.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace pension::payroll::testing {
namespace {

// The creation dialog and the month's check where the list's year or the month before is not
// what the clerk may take it for.
class SalaryListYearTest : public SalaryTest {
protected:
    void SetUp() override
    {
        pension::testing::ensureApplication();
        SalaryTest::SetUp();
        addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("5260181591")}});
        m_session.setUser(pension::testing::userWithAll(true));
        work(year);
    }

    void work(const QString &workingYear)
    {
        m_session.setOrganisation({.table = QStringLiteral("masolin_") + workingYear,
                                   .workingYear = workingYear});
    }

    // "قبول" of the dialog for month 4 of 1397.
    void accept(SalaryListDialog &dialog)
    {
        dialog.monthYear().setSelection({4, year});
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("قبول"))
                return QTest::mouseClick(button, Qt::LeftButton);
        }
        ADD_FAILURE() << "no command قبول";
    }

    qint64 monthRows() { return count(QStringLiteral("hoghogh_mahane"), QStringLiteral("mah = '4'")); }

    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
};

// With working year 1405 the list of 1397 is built from the 1405 registers: the dialog says so
// before it writes anything, and a run that finds nobody there writes nothing.
TEST_P(SalaryListYearTest, TheDialogSaysWhoseRegistersItReadsBeforeWriting)
{
    data::createYear(db(), QStringLiteral("1405"), year);
    work(QStringLiteral("1405"));
    SalaryListDialog dialog(m_session, m_prompts);
    const QString question = data::displayDigits(
        QStringLiteral("لیست حقوق ماه 4 سال 1397 از پرونده‌های سال کاری 1405 ساخته می‌شود؛ "
                       "آیا ادامه می‌دهید ؟"));

    m_prompts.answer = false;
    accept(dialog);
    EXPECT_EQ(m_prompts.questions, QStringList{question});
    EXPECT_EQ(monthRows(), 0);

    m_prompts.answer = true;
    accept(dialog);
    EXPECT_EQ(monthRows(), 1);
    ASSERT_EQ(m_prompts.informed.size(), 1);

    // Nobody in the 1405 registers: the month stays as it was, its row included.
    db().exec(QStringLiteral("DELETE FROM moshakhasat_ashkhas_1405"));
    const QString before = snapshot();
    accept(dialog);
    EXPECT_EQ(snapshot(), before);
    ASSERT_FALSE(m_prompts.shown.isEmpty());
    EXPECT_EQ(m_prompts.shown.last(),
              QStringLiteral("در پرونده‌های سال 1405 کسی برای لیست حقوق نیست؛ هیچ ردیفی ایجاد نشد"));

    // The working year's own list asks nothing of the year.
    work(year);
    m_prompts.questions.clear();
    dialog.monthYear().setSelection({5, year});
    dialog.create();
    EXPECT_TRUE(m_prompts.questions.isEmpty()) << m_prompts.questions.join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("mah = '5'")), 1);
}

// The check of a month without a list before it says the comparisons were not made; leaving it
// gives the window back its size.
TEST_P(SalaryListYearTest, TheCheckPanelSaysAComparisonWasNotMade)
{
    create(QStringLiteral("4"));
    SalaryListScreen screen(m_session, m_prompts);
    screen.show();
    screen.monthYear().setSelection({4, year});
    const QSize size = screen.size();
    const QSize least = screen.minimumSizeHint();
    screen.approve();
    MonthCheckPanel &panel = screen.checkPanel();
    ASSERT_TRUE(panel.isVisible());
    const int newLine = int(findingKinds().indexOf(FindingKind::NewPayee));
    EXPECT_EQ(panel.summary().item(newLine, 1)->text(), QStringLiteral("مقایسه نشد"));
    const int accountLine = int(findingKinds().indexOf(FindingKind::EmptyAccount));
    EXPECT_EQ(panel.summary().item(accountLine, 1)->text(), data::displayDigits(QStringLiteral("1")));
    const QLabel *heading = panel.findChild<QLabel *>();
    ASSERT_TRUE(heading);
    EXPECT_TRUE(heading->text().contains(data::displayDigits(
        QStringLiteral("ماه قبل (ماه 3 سال 1397) لیست حقوق ندارد؛ مقایسه با ماه قبل انجام نشد"))))
        << heading->text().toStdString();
    pension::testing::screenshot(screen, QStringLiteral("salary-list-check-without-month-before"));

    // Back at the grid, the window is as small as before the check made it grow.
    QTest::keyClick(&panel.findings(), Qt::Key_Escape);
    EXPECT_EQ(screen.page(), SalaryListScreen::Page::List);
    EXPECT_EQ(screen.minimumSizeHint(), least);
    EXPECT_EQ(screen.size(), size);
}

// The grid written out holds a code kept with Persian digits and a blank as the bank reads it.
TEST_P(SalaryListYearTest, TheExportWritesCodesInAsciiDigits)
{
    create(QStringLiteral("4"));
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET cod_meli = ?"),
              {QStringLiteral("۵۲۶۰۱۸۱۵۹۱ ")});
    SalaryListScreen screen(m_session, m_prompts);
    screen.show();
    screen.monthYear().setSelection({4, year});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    screen.exportShownTo(path);
    const QJsonArray rows =
        pension::testing::readXlsx(path).value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonArray titles = rows.at(0).toArray();
    qsizetype code = 0;
    while (code < titles.size() &&
           titles.at(code).toObject().value(QStringLiteral("value")).toString() !=
               QStringLiteral("کد ملی"))
        ++code;
    ASSERT_LT(code, titles.size());
    EXPECT_EQ(rows.at(1).toArray().at(code).toObject().value(QStringLiteral("value")).toString(),
              QStringLiteral("5260181591"));
}

PENSION_BACKEND_TESTS(SalaryListYearTest);

} // namespace
} // namespace pension::payroll::testing
