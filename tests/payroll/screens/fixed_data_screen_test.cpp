/*
 * Exercises the fixed-data screen, which holds one record of fixed amounts per working year and
 * runs password-guarded commands that spread those amounts to person records or compute health and
 * dependants arrears for a chosen month. Each test drives the screen's public commands directly.
 * It reads results back three ways: through the prompts the fixture records, through columns of
 * the fixed record, and through database snapshots taken before and after. The fixture sets the
 * management password, organisation, user and screen once per test. Commands that touch many
 * records always need the password, then a confirmation, before anything is written.
 */
#include "payroll/screens/fixed_data_screen.h"

#include "data/digits.h"
#include "data/screens/record_screen.h"
#include "fixed_data_fixture.h"
#include "payroll/screens/month_year_boxes.h"
#include "session/management_password.h"
#include "support/screen_testing.h"
#include "support/signed_in_user.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace pension::payroll::testing {
namespace {

using Screen = FixedDataScreen;

const QString kPassword = QStringLiteral("guard-1397");
const QString kWrongPassword = QStringLiteral("wrong");
const QString kApplied =
    QStringLiteral("اعمال اطلاعات بر روی کلیه رکوردها با موفقیت به پایان رسید");
const QString kConfirm =
    QStringLiteral("آيا از اعمال اطلاعات بر روی کل رکوردها اطمینان دارید ؟");
const QString kWrong = QStringLiteral("رمز عبور اشتباه میباشد");
const QString kMissingMonth = QStringLiteral("لطفآ ماه و سال را انتخاب کنید");

// Expected texts are run through the same digit conversion the screen uses for display, so
// comparisons match what the boxes actually show.
QString persian(const QString &text)
{
    return data::displayDigits(text);
}

class FixedDataScreenTest : public FixedDataTest {
protected:
    void SetUp() override
    {
        // The application object has to exist before any widget is built, and the database has to
        // be ready before the password and session settings are written into it.
        pension::testing::ensureApplication();
        FixedDataTest::SetUp();
        app::ManagementPassword(db()).set(kPassword);
        // The screen is built only after the organisation, the user with every right and the
        // password are in place, so it starts from that session.
        m_session.setOrganisation({.table = table("masolin"), .workingYear = year});
        m_session.setUser(pension::testing::userWithAll(true));
        // The fixture leaves one fixed-data row for the year; its ID is kept so later checks can
        // read that row's columns.
        m_fixedId = rows("Data_sabet").first().value(QStringLiteral("ID")).toLongLong();
        m_screen = std::make_unique<Screen>(m_session, m_prompts);
        m_screen->show();
        // The window is made active and awaited so that keyboard tests such as the F1 help run
        // against a focused screen.
        QApplication::setActiveWindow(m_screen.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
    }

    // Reads one money column of the year's fixed record straight from the database, bypassing the
    // screen's display formatting.
    qint64 fixed(const char *column) { return money("Data_sabet", m_fixedId, column); }

    void chooseMonth(app::MonthYearBoxes &boxes, int month)
    {
        m_screen->edit(); // the month and year open with the other boxes
        // The selection is the given month in the working year, so arrears tests need no year
        // choice of their own.
        boxes.setSelection({month, year});
    }

    // Opens an arrears panel with the right password.
    void openPanel(void (Screen::*open)(), Screen::Panel expected)
    {
        // Exactly one password answer is queued; the panel must switch to the expected one, or the
        // test stops here.
        m_prompts.passwords = {kPassword};
        ((*m_screen).*open)();
        ASSERT_EQ(m_screen->panel(), expected);
    }

    // The session and the recording prompts are shared by the screen and the assertions, so every
    // message the screen gives can be checked after a command.
    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
    qint64 m_fixedId = 0;
    std::unique_ptr<Screen> m_screen;
};

TEST_P(FixedDataScreenTest, ShowsTheYearsRecordReadOnlyUntilEdit)
{
    EXPECT_EQ(m_screen->windowTitle(), u"اطلاعات ثابت");
    EXPECT_EQ(m_screen->panel(), Screen::Panel::Main);
    // Stored values come back formatted for display, with thousands separators and converted
    // digits; for example 7000 shows as the converted form of "7,000".
    EXPECT_EQ(m_screen->box(QStringLiteral("zarib_salane"))->text(), persian(QStringLiteral("1000")));
    EXPECT_EQ(m_screen->box(QStringLiteral("tabai_2"))->text(), persian(QStringLiteral("7,000")));
    EXPECT_EQ(m_screen->box(QStringLiteral("tabai_3"))->text(), persian(QStringLiteral("9,000")));
    EXPECT_EQ(m_screen->box(QStringLiteral("tedad_mah"))->text(), persian(QStringLiteral("3")));
    // Before edit, every listed box and the health month picker are disabled; after edit they are
    // all enabled.
    for (const char *column : {"zarib_salane", "tabai_3", "bime_omr_dastgah", "tedad_mah"})
        EXPECT_FALSE(m_screen->box(QString::fromLatin1(column))->isEnabled()) << column;
    EXPECT_FALSE(m_screen->healthMonth()->isEnabled());
    pension::testing::screenshot(*m_screen, QStringLiteral("fixed-data"));

    m_screen->edit();
    for (const char *column : {"zarib_salane", "tabai_3", "bime_omr_dastgah", "tedad_mah"})
        EXPECT_TRUE(m_screen->box(QString::fromLatin1(column))->isEnabled()) << column;
    EXPECT_TRUE(m_screen->healthMonth()->isEnabled());
    const QStringList help = pension::testing::pressF1(*m_screen, QStringLiteral("fixed-data-help"));
    EXPECT_TRUE(help.contains(QStringLiteral("F8 اعمال بر روی کلیه رکوردها")))
        << help.join(u'\n').toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("F6 ویرایش")));
    // An empty joined list means no button on the screen lacks its key in the help.
    EXPECT_EQ(pension::testing::buttonsHidingTheirKeys(*m_screen).join(u',').toStdString(), "");
}

TEST_P(FixedDataScreenTest, StoreKeepsTheTypedValuesAndTheBoxesOpen)
{
    m_screen->edit();
    // The typed text uses Persian digits and a Persian thousands separator; the test expects it to
    // be stored as the plain number 8500.
    m_screen->box(QStringLiteral("tabai_2"))->setText(QStringLiteral("۸٬۵۰۰"));
    // A box left empty is stored as NULL, not as zero.
    m_screen->box(QStringLiteral("bime_takmili"))->clear();
    m_screen->store();
    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'\n').toStdString();
    EXPECT_EQ(fixed("tabai_2"), 8500);
    EXPECT_TRUE(isNull("Data_sabet", m_fixedId, "bime_takmili"));
    EXPECT_EQ(m_screen->box(QStringLiteral("tabai_2"))->text(), persian(QStringLiteral("8,500")));
    // Storing does not drop the screen back to read-only; the boxes stay open for further edits.
    EXPECT_TRUE(m_screen->box(QStringLiteral("tabai_2"))->isEnabled());

    // A text that is not a whole number stores nothing.
    m_screen->box(QStringLiteral("zarib_salane"))->setText(QStringLiteral("12.5"));
    m_screen->store();
    EXPECT_EQ(m_prompts.failures.size(), 1);
    // The refused text leaves the earlier value of 1000 in place, and exactly one failure is
    // recorded.
    EXPECT_EQ(fixed("zarib_salane"), 1000);
}

TEST_P(FixedDataScreenTest, NewIsRefusedWhileTheYearHasItsRecordAndAllowedOnceDeleted)
{
    // The fixture's year already has its fixed record, so a second one is refused and the row
    // count stays at one.
    m_screen->newRecord();
    ASSERT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_prompts.failures.first().contains(QStringLiteral("قبلا ثبت شده است")));
    EXPECT_EQ(rows("Data_sabet").size(), 1);

    m_prompts.answer = true;
    // The deletion is confirmed with a yes answer to the queued question, which empties the table.
    m_screen->deleteRecord();
    EXPECT_EQ(m_prompts.questions.last(), u"آيا رکورد فعلي حذف شود ؟");
    EXPECT_TRUE(rows("Data_sabet").isEmpty());

    m_screen->newRecord();
    // With the year's record gone, no new failure is added; the count is still the single one from
    // the first refusal.
    EXPECT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_screen->box(QStringLiteral("zarib_salane"))->isEnabled());
    m_screen->box(QStringLiteral("zarib_salane"))->setText(QStringLiteral("2000"));
    m_screen->store();
    ASSERT_EQ(rows("Data_sabet").size(), 1);
    EXPECT_EQ(rows("Data_sabet").first().value(QStringLiteral("zarib_salane")).toLongLong(), 2000);
}

TEST_P(FixedDataScreenTest, AUserWithoutTheRightsChangesNothing)
{
    // This user has only the read right, so each change command must be refused without touching
    // the data.
    app::SignedInUser reader;
    reader.id = 2;
    reader.rights.mayRead = true;
    m_session.setUser(reader);
    const QString before = snapshot();
    m_prompts.answer = true;
    m_screen->edit();
    m_screen->store();
    m_screen->newRecord();
    m_screen->deleteRecord();
    // The expected order follows the four calls: edit is refused as an edit, store and new both as
    // inserts, and delete as a delete.
    EXPECT_EQ(m_prompts.failures,
              (QStringList{data::editRefused, data::insertRefused, data::insertRefused,
                           data::deleteRefused}));
    EXPECT_FALSE(m_screen->box(QStringLiteral("zarib_salane"))->isEnabled());
    EXPECT_EQ(snapshot(), before);
}

// Each guarded command: a wrong password is said and nothing happens, not even the question.
TEST_P(FixedDataScreenTest, AWrongPasswordIsRefusedOnEveryGuardedCommand)
{
    const QString before = snapshot();
    // Each of the four commands gets a fresh wrong password and must yield exactly one warning
    // while staying on the main panel.
    for (void (Screen::*command)() : {&Screen::applyToAll, &Screen::clearAllowanceArrears,
                                      &Screen::openHealthArrears, &Screen::openDependantsArrears}) {
        m_prompts.warnings.clear();
        m_prompts.passwords = {kWrongPassword};
        ((*m_screen).*command)();
        EXPECT_EQ(m_prompts.warnings, QStringList{kWrong});
        EXPECT_EQ(m_screen->panel(), Screen::Panel::Main);
    }
    // A refused password ends the command before its confirmation question is ever asked.
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    // One password prompt per command, four in all, with the same prompt text each time.
    EXPECT_EQ(m_prompts.passwordPrompts,
              QStringList(4, QStringLiteral("رمز عبور را وارد کنید | : رمز عبور")));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(FixedDataScreenTest, WhileNoPasswordIsSetTheCommandsSaySoAndWhereItIsSet)
{
    // Emptying the settings table removes the stored management password.
    db().exec(QStringLiteral("DELETE FROM tanzimat"));
    const QString before = snapshot();
    m_prompts.passwords = {QString()};
    m_screen->applyToAll();
    m_screen->openHealthArrears();
    // Without a stored password, each command warns that none is set and never asks for one.
    EXPECT_EQ(m_prompts.warnings, QStringList(2, app::ManagementPassword::notSetMessage()));
    EXPECT_TRUE(m_prompts.passwordPrompts.isEmpty());
    EXPECT_EQ(m_screen->panel(), Screen::Panel::Main);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(FixedDataScreenTest, AnsweringNoToTheConfirmationChangesNothing)
{
    // All inputs for every arrears command are filled in, so that only the confirmation answer
    // decides the outcome.
    addListRow("3", 1, QString(), {{QStringLiteral("bime_salamat"), 100}});
    m_screen->monthCount()->setText(QStringLiteral("2"));
    chooseMonth(*m_screen->healthMonth(), 3);
    chooseMonth(*m_screen->dependantsMonth(), 3);
    // Text typed without entering edit is never written, so the snapshot does not include it.
    m_screen->box(QStringLiteral("bime_omr"))->setText(QStringLiteral("9999")); // not stored either
    const QString before = snapshot();
    m_prompts.answer = false;
    for (void (Screen::*command)() :
         {&Screen::applyToAll, &Screen::clearAllowanceArrears, &Screen::retireeHealthArrears,
          &Screen::movazafinHealthArrears, &Screen::retireeDependantsArrears,
          &Screen::movazafinDependantsArrears}) {
        m_prompts.passwords = {kPassword};
        m_prompts.questions.clear();
        ((*m_screen).*command)();
        // Each of the six commands asks the same single confirmation; a no answer leaves the
        // screen silent and the database unchanged.
        EXPECT_EQ(m_prompts.questions, QStringList{kConfirm});
    }
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'\n').toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_P(FixedDataScreenTest, ApplyStoresTheUnsavedEditsFirstAndShowsTheRefusals)
{
    m_screen->edit();
    m_screen->box(QStringLiteral("bime_omr"))->setText(QStringLiteral("3000"));
    m_prompts.passwords = {kPassword};
    // applyToAll first stores the pending edit to the fixed record, then copies the amounts to the
    // person records.
    m_screen->applyToAll();

    EXPECT_EQ(fixed("bime_omr"), 3000);
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "bime_omr"), 3000);
    EXPECT_EQ(money("moshakhasat_ashkhas", m_widow, "bime_omr"), 3000);
    // The case whose save was refused makes this no success: the counts say what was left.
    EXPECT_TRUE(m_prompts.informed.isEmpty());
    // The summary reports 4 updated records and 1 movazafin record that could not be saved for
    // missing fields; it comes as a warning instead of an information message.
    EXPECT_EQ(m_prompts.warnings,
              QStringList{persian(QStringLiteral("تعداد رکوردهای به روز شده : 4\n"
                                                 "لطفآ تمامی فیلدها را کامل کنید: 1 رکورد موظفین "
                                                 "ذخیره نشد"))});
}

TEST_P(FixedDataScreenTest, ArrearsPanelsRunWithTheChosenMonthAndShowTheCounts)
{
    addListRow("3", 1, QString(), {{QStringLiteral("bime_salamat"), 100}});
    // The person's health amount is 1000 against the list row's 100, so the arrears come from the
    // difference.
    update("moshakhasat_ashkhas", m_married, {{QStringLiteral("bime_salamat"), 1000}});
    update("zir_form_movazafin", m_child, {{QStringLiteral("tabai_3_mablagh"), 9000}});
    openPanel(&Screen::openHealthArrears, Screen::Panel::HealthArrears);
    pension::testing::screenshot(*m_screen, QStringLiteral("fixed-data-health-arrears"));
    // The month picker is enabled only after edit, which chooseMonth takes care of.
    chooseMonth(*m_screen->healthMonth(), 3);
    m_screen->retireeHealthArrears();
    EXPECT_EQ(m_prompts.informed,
              QStringList{kApplied + persian(QStringLiteral("\nتعداد رکوردهای به روز شده : 3"))});
    // The test expects three times the difference: 3 × (1000 − 100) = 2700.
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "moavaghe_bime"), 3 * (1000 - 100));

    // Back on the main panel first, so the dependants panel opens from the same starting state as
    // the health one.
    m_screen->showMain();
    openPanel(&Screen::openDependantsArrears, Screen::Panel::DependantsArrears);
    m_screen->monthCount()->setText(QStringLiteral("۲"));
    m_screen->dependantsMonth()->setSelection({3, year});
    pension::testing::screenshot(*m_screen, QStringLiteral("fixed-data-dependants-arrears"));
    m_screen->movazafinDependantsArrears();
    EXPECT_EQ(m_prompts.informed.size(), 2);
    // With a month count of 2 typed in Persian digits and a dependant amount of 9000, the arrears
    // are 2 × 9000 = 18000.
    EXPECT_EQ(money("zir_form_movazafin", m_child, "moavaghe_tabai_3"), 2 * 9000);
}

TEST_P(FixedDataScreenTest, AMissingMonthOrMonthCountIsAskedFor)
{
    const QString before = snapshot();
    // Both calls fail before any confirmation: the first has no month chosen, the second has a
    // month but no month count.
    m_screen->retireeHealthArrears(); // no month chosen
    m_screen->dependantsMonth()->setSelection({3, year});
    m_screen->movazafinDependantsArrears(); // no number of months
    EXPECT_EQ(m_prompts.failures, QStringList(2, kMissingMonth));
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_EQ(snapshot(), before);
}

TEST_P(FixedDataScreenTest, AMonthWithoutASalaryListIsNamedAndAskedAbout)
{
    update("moshakhasat_ashkhas", m_married, {{QStringLiteral("bime_salamat"), 1000}});
    // No salary list row exists for month 5, so the screen first asks whether to go on without
    // one.
    chooseMonth(*m_screen->healthMonth(), 5);
    const QString before = snapshot();
    m_prompts.answer = false;
    // Answering no to the month question stops the command before the confirmation is asked.
    m_screen->retireeHealthArrears();
    ASSERT_EQ(m_prompts.questions.size(), 1);
    EXPECT_TRUE(m_prompts.questions.first().contains(persian(QStringLiteral("ماه 5 سال 1397"))));
    EXPECT_EQ(snapshot(), before);

    m_prompts.answer = true;
    m_screen->retireeHealthArrears();
    // After the first run's single question, the second run adds two more: the month question,
    // then the confirmation.
    EXPECT_EQ(m_prompts.questions.size(), 3); // the month, then the confirmation
    EXPECT_EQ(m_prompts.questions.last(), kConfirm);
    // With no list amount to subtract, the arrears are the full amount: 3 × 1000 = 3000.
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "moavaghe_bime"), 3 * 1000);
}

PENSION_BACKEND_TESTS(FixedDataScreenTest);

} // namespace
} // namespace pension::payroll::testing
