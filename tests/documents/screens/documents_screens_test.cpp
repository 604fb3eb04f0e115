/*
 * Drives the deductions screen, the expense document screen and the document list dialog as a
 * clerk would, with real key events on shown windows, on each backend. SetUp gives the session an
 * organisation and a user with all rights. RecordingPrompts records each warning, question,
 * information and failure a screen shows, and answers questions with its answer field. Results are
 * read back from the database through column, and report previews are caught by previewOf from
 * inside their own modal loop.
 */
#include "data/screens/record_screen.h"
#include "data/screens/wait_dialog.h"
#include "data/year_setup.h"
#include "documents/screens/deductions_screen.h"
#include "documents/screens/document_list_dialog.h"
#include "documents/screens/expense_document_screen.h"
#include "reports/screens/report_preview.h"
#include "session/session.h"
#include "session/working_year.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace pension::documents {
namespace {

class DocumentsScreensTest : public testing::DatabaseTest {
protected:
    void SetUp() override
    {
        testing::ensureApplication();
        data::initialiseDatabase(db(), QStringLiteral("1397"));
        // The organisation name is written into the year's masolin_1397 table before
        // readOrganisationRecord loads it into the session.
        db().exec(QStringLiteral("UPDATE masolin_1397 SET nam_dasgah1 = ?"),
                  {QStringLiteral("اداره کل بازنشستگی")});
        m_session.setOrganisation(app::readOrganisationRecord(db(), QStringLiteral("1397")));
        app::SignedInUser user;
        user.id = 1;
        // All rights, so no refusal gets in the way; the reader test replaces this user.
        user.rights.all = true;
        m_session.setUser(user);
    }

    // The year is fixed at 1397 and the title at one text; only the month, account and amount
    // vary.
    void addDeduction(const QString &month, const QString &account, qint64 amount)
    {
        db().exec(QStringLiteral("INSERT INTO kosorat (mah, sal, shomare_hesab, onvan, mablagh) "
                                 "VALUES (?, '1397', ?, ?, ?)"),
                  {month, account, QStringLiteral("کانون بازنشستگان"), amount});
    }
    void addLine(qint64 number, const QString &recipient, qint64 gross, qint64 deductions)
    {
        db().exec(QStringLiteral("INSERT INTO sanad_hazine (sh_sanad, girande, sharh, mablagh, "
                                 "kosorat, jam) VALUES (?, ?, ?, ?, ?, ?)"),
                  {number, recipient, QStringLiteral("حق الزحمه"), gross, deductions,
                   gross - deductions});
    }
    // Returns the first column of each row as text, in the order the query gives.
    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = db().exec(sql, values);
        QStringList texts;
        while (query.next())
            texts << query.value(0).toString();
        return texts;
    }

    // Key events go to the active window, so each screen is shown and waited on until active; the
    // ASSERT ends only this helper on failure.
    static void showActive(QWidget &widget)
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
    // Runs `action` and, once a report preview is up, takes its picture and closes it; true when
    // one was shown.
    static bool previewOf(const std::function<void()> &action, const QString &shot)
    {
        bool shown = false;
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto *preview =
                    qobject_cast<reports::ReportPreview *>(QApplication::activeModalWidget())) {
                shown = true;
                testing::screenshot(*preview, shot);
                preview->reject();
            }
        });
        // A zero timer fires once the preview's modal loop processes events, so it finds the
        // preview as the active modal widget; reject closes it and lets action return.
        look.start(0);
        action();
        // The timer is local, so if no preview appeared, or no event loop ran during action, the
        // result is false and nothing fires afterwards.
        return shown;
    }
    static void pressEnter(QWidget *widget)
    {
        QTest::keyClick(widget, Qt::Key_Return);
        // Lets reactions to Enter that were posted as events run before the caller checks
        // anything.
        QCoreApplication::processEvents();
    }
    // Keys where the keyboard is, as a clerk presses them: in a grid the first one opens the cell.
    static void typeKeys(const QString &text)
    {
        // focusWidget is read again for each character, so once the first key opens a cell editor
        // the rest are typed into it.
        for (const QChar key : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString(key), Qt::NoModifier);
    }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Once the wait window a command shows has closed itself, the screen has the keyboard again,
    // as the window manager gives it back.
    static void settle(QWidget &screen)
    {
        // qWaitFor gives up after its default timeout, which fails the test.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto waits = screen.findChildren<app::WaitDialog *>();
            return std::none_of(waits.begin(), waits.end(),
                                [](const QWidget *wait) { return wait->isVisible(); });
        }));
        showActive(screen);
    }
    static QPushButton *button(QWidget &screen, const QString &caption)
    {
        // Returns null when no button has that caption; callers click the result without checking.
        for (auto *button : screen.findChildren<QPushButton *>())
            if (button->text() == caption)
                return button;
        return nullptr;
    }
    // F5 and a row typed into the grid of month 5: the account, Enter, the title, Enter, and the
    // amount left in its open cell.
    void typeDeductionRow(DeductionsScreen &screen, const QString &account)
    {
        showActive(screen);
        // Month 5 of 1397 is chosen before F5, so the new row belongs to that month.
        screen.monthYear().setSelection({5, QStringLiteral("1397")});
        press(Qt::Key_F5);
        settle(screen);
        typeKeys(account);
        pressEnter(QApplication::focusWidget());
        typeKeys(QStringLiteral("کانون"));
        pressEnter(QApplication::focusWidget());
        // The amount is not committed with Enter, so whatever comes next must store the row from
        // its open editor.
        typeKeys(QStringLiteral("3000"));
        ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget())) << "the cell is open";
    }

    // Built after the DatabaseTest base, so db() is already usable here.
    app::Session m_session{db()};
    testing::RecordingPrompts m_prompts;
};

TEST_P(DocumentsScreensTest, DeductionsRowsAreTypedWithTheBoxesMonthAndCarriedOver)
{
    addDeduction(QStringLiteral("5"), QStringLiteral("4455"), 1'250'000);
    addDeduction(QStringLiteral("6"), QStringLiteral("9999"), 1);
    DeductionsScreen screen(m_session, m_prompts, nullptr);
    showActive(screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("نماینده کسورات"));
    // No month is chosen when the screen opens.
    EXPECT_EQ(screen.monthYear().monthBox()->currentText(), QString());

    screen.carryOver();
    // Carrying over with no month chosen only warns.
    EXPECT_EQ(m_prompts.warnings, QStringList{QStringLiteral("لطفا ماه و سال را انتخاب کنید")});

    screen.monthYear().setSelection({5, QStringLiteral("1397")});
    ASSERT_EQ(screen.rows().count(), 1);
    screen.newRow();
    // The new row is filled through the record set, then Enter in the amount column (2) commits it
    // before store.
    screen.rows().setValue(QStringLiteral("shomare_hesab"), QStringLiteral("7788"));
    screen.rows().setValue(QStringLiteral("mablagh"), 3000);
    screen.grid().focusColumn(2);
    pressEnter(&screen.grid());
    screen.store();
    EXPECT_EQ(column(QStringLiteral("SELECT shomare_hesab FROM kosorat WHERE mah = '5' AND "
                                    "sal = '1397' ORDER BY ") +
                     db().quote(QStringLiteral("ID"))),
              (QStringList{QStringLiteral("4455"), QStringLiteral("7788")}));
    testing::screenshot(screen, QStringLiteral("deductions"));
    QTest::qWait(100); // the wait dialog closes itself
    showActive(screen);
    // With month 5 chosen, F12 previews the deductions report of its two rows.
    EXPECT_TRUE(previewOf([&] { QTest::keyClick(&screen, Qt::Key_F12); },
                          QStringLiteral("deductions-report")));

    m_prompts.answer = false;
    // Declining the question leaves month 6 with its own row and reports nothing.
    screen.carryOver();
    EXPECT_EQ(column(QStringLiteral("SELECT shomare_hesab FROM kosorat WHERE mah = '6'")),
              QStringList{QStringLiteral("9999")});
    EXPECT_TRUE(m_prompts.informed.isEmpty());
    m_prompts.answer = true;
    // Accepting replaces month 6's row 9999 with month 5's two rows, in the same order, and
    // reports success; each of the two carry-overs asked once.
    screen.carryOver();
    EXPECT_EQ(m_prompts.questions.size(), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT shomare_hesab FROM kosorat WHERE mah = '6' ORDER BY ") +
                     db().quote(QStringLiteral("ID"))),
              (QStringList{QStringLiteral("4455"), QStringLiteral("7788")}));
    EXPECT_EQ(m_prompts.informed,
              QStringList{QStringLiteral("کپی کردن اطلاعات با موفقیت به پایان رسید")});
    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'|').toStdString();
}

TEST_P(DocumentsScreensTest, AMonthWithoutDeductionsIsNotCarriedOverIntoAFilledOne)
{
    addDeduction(QStringLiteral("6"), QStringLiteral("9999"), 1);
    DeductionsScreen screen(m_session, m_prompts, nullptr);
    showActive(screen);
    screen.monthYear().setSelection({5, QStringLiteral("1397")});
    ASSERT_EQ(screen.rows().count(), 0);
    // Month 5 has no rows, so the button is pressed on an empty month.
    button(screen, QStringLiteral("انتقال به ماه بعد"))->click();
    EXPECT_TRUE(m_prompts.questions.isEmpty()) << "refused before asking to replace";
    // The refusal names the month and year, and month 6 keeps its row.
    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral(
                  "نماینده کسورات ماه 5 سال 1397 ردیفی ندارد")});
    EXPECT_TRUE(m_prompts.informed.isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT shomare_hesab FROM kosorat WHERE mah = '6'")),
              QStringList{QStringLiteral("9999")});
}

TEST_P(DocumentsScreensTest, ARowTypedIntoTheDeductionsGridIsStoredBeforeAnyCommandActs)
{
    // The stored form of the row that typeDeductionRow types: month, account, title and amount.
    const QString row = QStringLiteral("5|7788|کانون|3000");
    // Every command except F7 ends with the typed row stored. Carrying over also copies it to
    // month 6, and F7 ends with no rows at all.
    const struct {
        const char *command;
        std::function<void(DeductionsScreen &)> run;
        QStringList stored; // the rows of months 5 and 6 afterwards
    } cases[] = {
        {"another month chosen",
         [](DeductionsScreen &screen) { screen.monthYear().monthBox()->setCurrentIndex(5); },
         {row}},
        {"Esc", [](DeductionsScreen &) { press(Qt::Key_Escape); }, {row}},
        {"F12",
         [](DeductionsScreen &) { EXPECT_TRUE(previewOf([] { press(Qt::Key_F12); }, {})); },
         {row}},
        {"F2", [](DeductionsScreen &) { press(Qt::Key_F2); }, {row}},
        {"F5", [](DeductionsScreen &) { press(Qt::Key_F5); }, {row}},
        {"carried over",
         [](DeductionsScreen &screen) {
             button(screen, QStringLiteral("انتقال به ماه بعد"))->click();
         },
         {row, QStringLiteral("6|7788|کانون|3000")}},
        {"F7", [](DeductionsScreen &) { press(Qt::Key_F7); }, {}},
    };
    // Each command runs on an empty table with a fresh screen and fresh prompts, so earlier cases
    // leave nothing behind.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        db().exec(QStringLiteral("DELETE FROM kosorat"));
        testing::RecordingPrompts prompts;
        DeductionsScreen screen(m_session, prompts, nullptr);
        typeDeductionRow(screen, QStringLiteral("7788"));
        c.run(screen);
        // The || concatenation works on both SQL dialects, and ordering by month puts month 5
        // before 6.
        EXPECT_EQ(column(QStringLiteral("SELECT mah || '|' || shomare_hesab || '|' || onvan || "
                                        "'|' || mablagh FROM kosorat ORDER BY mah"))
                      .join(u',')
                      .toStdString(),
                  c.stored.join(u',').toStdString());
        EXPECT_TRUE(prompts.failures.isEmpty()) << prompts.failures.join(u'|').toStdString();
        if (QString::fromLatin1(c.command) == u"another month chosen")
            testing::screenshot(screen, QStringLiteral("deductions-month-6"));
    }
}

TEST_P(DocumentsScreensTest, EnterInTheDeductionsMonthBoxesMovesOnAndOnlyF12Prints)
{
    DeductionsScreen screen(m_session, m_prompts, nullptr);
    showActive(screen);
    // The month box has the keyboard first, so the typed 5 goes into it.
    typeKeys(QStringLiteral("5"));
    // Enter moves from the month box to the year box and from there to the grid; neither step
    // prints.
    EXPECT_FALSE(previewOf([] { pressEnter(QApplication::focusWidget()); }, {}));
    EXPECT_EQ(QApplication::focusWidget(), screen.monthYear().yearBox());
    EXPECT_FALSE(previewOf([] { pressEnter(QApplication::focusWidget()); }, {}));
    EXPECT_EQ(QApplication::focusWidget(), &screen.grid());
    EXPECT_TRUE(previewOf([] { press(Qt::Key_F12); }, {}));
}

TEST_P(DocumentsScreensTest, TheDeductionsTitleTakesTheWidthTheAmountKeepsItsOwn)
{
    const QString title =
        QStringLiteral("حق عضویت کانون بازنشستگان کشوری استان و صندوق قرض الحسنه");
    db().exec(QStringLiteral("INSERT INTO kosorat (mah, sal, shomare_hesab, onvan, mablagh) "
                             "VALUES ('5', '1397', '4455', ?, 1250000)"),
              {title});
    DeductionsScreen screen(m_session, m_prompts, nullptr);
    showActive(screen);
    screen.monthYear().setSelection({5, QStringLiteral("1397")});
    const LineGrid &grid = screen.grid();
    // The title column is wider than the long title's text, the amount column narrower than the
    // title column, and the three columns together fill the viewport exactly.
    EXPECT_GT(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance(title))
        << "the title is not cut";
    EXPECT_LT(grid.columnWidth(2), grid.columnWidth(1));
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2),
              grid.viewport()->width());
    testing::screenshot(screen, QStringLiteral("deductions-long-title"));
}

// A row the database refuses never holds the clerk: a change of month asks whether to drop the
// edit (the month box keeps naming the rows shown while it stays), Esc drops it and reads the
// rows again, and the next Esc leaves.
TEST_P(DocumentsScreensTest, ADeductionsRowRefusedKeepsItsMonthUntilTheClerkDropsIt)
{
    DeductionsScreen screen(m_session, m_prompts, nullptr);
    // An account of 31 fours, which the database refuses; its failure names the shomare_hesab
    // column.
    typeDeductionRow(screen, QString(31, u'4'));
    m_prompts.answer = false;
    // Changing month tries to store the row. The refusal is reported and the question to drop the
    // edit is answered No, so the row stays in Insert state and the month box goes back to ۵.
    screen.monthYear().monthBox()->setCurrentIndex(5);
    ASSERT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_prompts.failures.first().contains(QStringLiteral("shomare_hesab")));
    EXPECT_EQ(m_prompts.questions,
              QStringList{QStringLiteral("این ردیف ثبت نشد؛ آیا از ویرایش آن صرف نظر شود؟")});
    EXPECT_EQ(screen.monthYear().monthBox()->currentText(), QStringLiteral("۵"));
    EXPECT_EQ(screen.rows().state(), data::RecordSet::State::Insert) << "the row is still there";

    showActive(screen);
    // Esc drops the edit without a second failure and reads month 5 again, which is empty; the
    // screen stays open.
    press(Qt::Key_Escape);
    EXPECT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.rows().state(), data::RecordSet::State::Browse);
    EXPECT_EQ(screen.rows().count(), 0);
    // The second Esc closes the screen, and nothing was ever stored.
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(column(QStringLiteral("SELECT mah FROM kosorat")).isEmpty());
}

TEST_P(DocumentsScreensTest, ALineIsStoredWithItsPaidAmountBeforeItIsPrinted)
{
    const struct {
        const char *command;
        Qt::Key key;
        bool previewed;
    } cases[] = {
        {"چاپ سند", Qt::Key_F12, true},
        {"چاپ حواله", Qt::Key_F11, true},
        {"F2", Qt::Key_F2, false},
        {"Esc", Qt::Key_Escape, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        db().exec(QStringLiteral("DELETE FROM sanad_hazine"));
        addLine(12, QStringLiteral("علی"), 1'000'000, 150'000);
        ExpenseDocumentScreen screen(m_session, m_prompts, nullptr);
        showActive(screen);
        screen.numberBox().setText(QStringLiteral("12"));
        // Enter in the number box opens document 12, and F6 starts editing its line behind a wait
        // window.
        pressEnter(&screen.numberBox());
        press(Qt::Key_F6);
        settle(screen);
        pressEnter(QApplication::focusWidget()); // from the description to the gross amount
        // 2,000,000 is left in the open gross cell.
        typeKeys(QStringLiteral("2000000"));
        EXPECT_EQ(previewOf([&] { press(c.key); }, {}), c.previewed);
        // Whatever key follows, the line is stored with jam = 2,000,000 − 150,000 = 1,850,000;
        // only F12 and F11 show a preview.
        EXPECT_EQ(column(QStringLiteral("SELECT mablagh || '|' || jam FROM sanad_hazine"))
                      .join(u',')
                      .toStdString(),
                  "2000000|1850000");
        if (c.previewed)
            EXPECT_EQ(screen.document().content().total(), 1'850'000);
    }
    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'|').toStdString();
}

// A user who may only read sees the rows; adding, editing, storing and deleting are refused by
// their keys, the right named, and nothing changes.
TEST_P(DocumentsScreensTest, AReaderChangesNoDeductionsAndNoExpenseDocument)
{
    addDeduction(QStringLiteral("5"), QStringLiteral("4455"), 1'250'000);
    addLine(12, QStringLiteral("علی"), 1'000'000, 150'000);
    app::SignedInUser reader;
    reader.id = 2;
    // Only mayRead is set.
    reader.rights.mayRead = true;
    m_session.setUser(reader);
    const QStringList refusals{data::insertRefused, data::editRefused, data::deleteRefused};
    {
        DeductionsScreen screen(m_session, m_prompts, nullptr);
        showActive(screen);
        screen.monthYear().setSelection({5, QStringLiteral("1397")});
        ASSERT_EQ(screen.rows().count(), 1);
        // F5, F6 and F7 give the insert, edit and delete refusals in that order, and no question
        // is asked.
        for (const Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
            QTest::keyClick(&screen, key);
        EXPECT_EQ(m_prompts.failures, refusals);
        EXPECT_TRUE(m_prompts.questions.isEmpty());
        EXPECT_FALSE(screen.grid().isEditable());
        EXPECT_EQ(column(QStringLiteral("SELECT shomare_hesab FROM kosorat")),
                  QStringList{QStringLiteral("4455")});
    }
    m_prompts.failures.clear();
    ExpenseDocumentScreen screen(m_session, m_prompts, nullptr);
    showActive(screen);
    screen.numberBox().setText(QStringLiteral("12"));
    pressEnter(&screen.numberBox());
    screen.recipientBox().setText(QStringLiteral("سارا"));
    // newLine gives the insert refusal, F6 and F2 each give the edit refusal, and F7 the delete
    // refusal; the typed recipient is never stored.
    screen.newLine();
    for (const Qt::Key key : {Qt::Key_F6, Qt::Key_F2, Qt::Key_F7})
        QTest::keyClick(&screen, key);
    EXPECT_EQ(m_prompts.failures, (QStringList{data::insertRefused, data::editRefused,
                                               data::editRefused, data::deleteRefused}));
    EXPECT_EQ(column(QStringLiteral("SELECT girande FROM sanad_hazine")),
              QStringList{QStringLiteral("علی")});
}

TEST_P(DocumentsScreensTest, ExpenseDocumentKeepsItsNumberAndRefusesABlankRecipient)
{
    addLine(12, QStringLiteral("علی"), 1'000'000, 150'000);
    addLine(13, QStringLiteral("سارا"), 5, 0);
    ExpenseDocumentScreen screen(m_session, m_prompts, nullptr);
    showActive(screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("سند هزینه رسمی"));

    // Enter with an empty number box only warns.
    pressEnter(&screen.numberBox());
    EXPECT_EQ(m_prompts.warnings, QStringList{QStringLiteral("لطفا شماره سند را وارد کنید")});
    EXPECT_EQ(testing::buttonsHidingTheirKeys(screen).join(u',').toStdString(), "");

    screen.numberBox().setText(QStringLiteral("12"));
    pressEnter(&screen.numberBox());
    // Opening 12 fills the recipient box from the stored line.
    EXPECT_EQ(screen.recipientBox().text(), QStringLiteral("علی"));
    EXPECT_EQ(screen.document().lines().count(), 1);
    testing::screenshot(screen, QStringLiteral("expense-document"));

    // A number typed without Enter moves nothing unless the question is answered Yes.
    screen.numberBox().setText(QStringLiteral("13"));
    m_prompts.answer = false;
    // A number typed without Enter makes store ask. Answering No leaves document 13 as it was, and
    // document 12 is stored under its own number with jam 850,000.
    screen.store();
    EXPECT_EQ(m_prompts.questions.size(), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT girande FROM sanad_hazine WHERE sh_sanad = 13")),
              QStringList{QStringLiteral("سارا")});
    EXPECT_EQ(column(QStringLiteral("SELECT jam FROM sanad_hazine WHERE sh_sanad = 12")),
              QStringList{QStringLiteral("850000")});

    screen.recipientBox().clear();
    // A cleared recipient fails store, and document 12 keeps its recipient.
    screen.store();
    EXPECT_EQ(m_prompts.failures, QStringList{QStringLiteral("لطفا نام گیرنده را وارد کنید")});
    EXPECT_EQ(column(QStringLiteral("SELECT girande FROM sanad_hazine WHERE sh_sanad = 12")),
              QStringList{QStringLiteral("علی")});

    EXPECT_TRUE(
        previewOf([&] { screen.printDocument(); }, QStringLiteral("expense-document-report")));
    EXPECT_TRUE(
        previewOf([&] { screen.printPaymentOrder(); }, QStringLiteral("payment-order-report")));
}

TEST_P(DocumentsScreensTest, NewDocumentsTakeTheNextNumberAndANegativeTotalIsNotPrinted)
{
    addLine(40, QStringLiteral("علی"), 10, 0);
    ExpenseDocumentScreen screen(m_session, m_prompts, nullptr);
    showActive(screen);
    screen.recipientBox().setText(QStringLiteral("قبلی"));
    // The next number is the highest stored, 40, plus one, and the recipient box is emptied.
    screen.newDocument();
    EXPECT_EQ(screen.document().number(), 41);
    EXPECT_EQ(screen.recipientBox().text(), QString()) << "no recipient carried over";

    screen.recipientBox().setText(QStringLiteral("مینا"));
    screen.newLine();
    screen.document().lines().setValue(QStringLiteral("sharh"), QStringLiteral("برگشتی"));
    // The line has only deductions of 500 and no gross, so its paid amount is 0 − 500 = −500.
    screen.document().lines().setValue(QStringLiteral("kosorat"), 500);
    screen.store();
    EXPECT_EQ(column(QStringLiteral("SELECT jam FROM sanad_hazine WHERE sh_sanad = 41 AND "
                                    "sharh = ?"),
                     {QStringLiteral("برگشتی")}),
              QStringList{QStringLiteral("-500")});
    // Printing a negative total is refused: no preview, and exactly one failure saying the total
    // is negative.
    EXPECT_FALSE(previewOf([&] { screen.printDocument(); }, {}));
    ASSERT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_prompts.failures.first().contains(QStringLiteral("منفی")));
}

// F1 names every command of the expense document, the list button by what it opens.
TEST_P(DocumentsScreensTest, TheExpenseDocumentsFOneNamesEveryCommand)
{
    ExpenseDocumentScreen screen(m_session, m_prompts, nullptr);
    showActive(screen);
    screen.recipientBox().setFocus(); // F1 in the number box opens the list of documents
    // Each command label must appear in the help, either as written or with its spaces simplified.
    const QStringList help = pension::testing::pressF1(screen, QStringLiteral("expense-help"));
    for (const QString &command :
         {QStringLiteral("F1 ليست اسناد"), QStringLiteral("F5  جديد "),
          QStringLiteral("F6 ويرايش"), QStringLiteral(" F2 ثبت "),
          QStringLiteral("F7 حذف "), QStringLiteral("F12 چاپ سند"), QStringLiteral("F11 چاپ حواله"),
          QStringLiteral("Esc  خروج ")})
        EXPECT_TRUE(help.contains(command.simplified()) || help.contains(command))
            << command.toStdString() << " not in " << help.join(u'|').toStdString();
}

TEST_P(DocumentsScreensTest, TheDocumentListFiltersAndHandsTheChoiceBack)
{
    addLine(12, QStringLiteral("علی"), 1, 0);
    addLine(12, QStringLiteral("شرکت O'Neil"), 1, 0);
    addLine(30, QStringLiteral("مینا"), 1, 0);
    ExpenseDocumentScreen screen(m_session, m_prompts, nullptr);
    showActive(screen);
    // The zero timer runs inside the modal loop of the list dialog that F1 in the number box
    // opens.
    QTimer::singleShot(0, [&] {
        auto *list = qobject_cast<DocumentListDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), QStringLiteral("ليست اسناد"));
        // All three distinct number and recipient pairs are listed before filtering.
        EXPECT_EQ(list->shown().size(), 3);
        QTest::keyClicks(&list->numberBox(), QStringLiteral("1x2"));
        // The number box drops the x as it is typed.
        EXPECT_EQ(list->numberBox().text(), QStringLiteral("12")) << "digits only";
        // O'N leaves only the company row, the quote matched as plain text.
        list->recipientBox().setText(QStringLiteral("O'N"));
        ASSERT_EQ(list->shown().size(), 1);
        testing::screenshot(*list, QStringLiteral("document-list"));
        EXPECT_TRUE(previewOf([&] { list->print(); }, QStringLiteral("document-list-report")));
        QTest::keyClick(&list->grid(), Qt::Key_Return); // " قبول " is the default button
    });
    QTest::keyClick(&screen.numberBox(), Qt::Key_F1);
    // Once the choice is accepted, the number box shows 12 in Persian digits, the recipient box
    // shows the chosen recipient, and document 12 is open.
    EXPECT_EQ(screen.numberBox().text(), QStringLiteral("۱۲"));
    EXPECT_EQ(screen.recipientBox().text(), QStringLiteral("شرکت O'Neil"));
    EXPECT_EQ(screen.document().number(), 12);
    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'|').toStdString();
}

PENSION_BACKEND_TESTS(DocumentsScreensTest);

} // namespace
} // namespace pension::documents
