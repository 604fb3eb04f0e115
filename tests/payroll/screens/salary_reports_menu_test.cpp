/*
 * Tests the salary reports menu over a plain widget, with three month-5 salary rows (two of type 1
 * in two cities, one of type 2) and one loan fund seeded first. Every report the menu would
 * preview is appended to m_reports by the output callback, and the last panel the menu opens is
 * kept through panelOpened. Each test pops the menu over a selection, triggers actions found by
 * their shown text, and answers modal choosers from a zero-delay timer. It then checks the
 * captured reports by their fields or by rendering them to PDF and searching the printed text.
 */
#include "salary_fixture.h"

#include "data/digits.h"
#include "data/persian_text.h"
#include "payroll/screens/salary_reports_menu.h"
#include "reports/pdf_text.h"
#include "reports/report_renderer.h"
#include "reports/screens/report_preview.h"
#include "session/working_year.h"
#include "support/screen_testing.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace pension::payroll::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// The menu over a plain widget standing in for the salary list screen; the reports it would
// preview are kept, and written to PDF to look at.
class SalaryReportsMenuTest : public SalaryTest {
protected:
    // The application object has to exist before any widget of the suite is built; this runs once
    // for the whole suite.
    static void SetUpTestSuite() { pension::testing::ensureApplication(); }

    void SetUp() override
    {
        SalaryTest::SetUp();
        // The organisation is read from the database record of the fixture's year rather than
        // built by hand.
        m_session.setOrganisation(app::readOrganisationRecord(db(), year));
        // Fund 3 carries the title that the fund panel test types into its box and later expects
        // in the printed report.
        insert(QStringLiteral("list_vam"),
               {{QStringLiteral("cod_vam"), 3},
                {QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")}});
        // Only the first row's id is kept: it is the current row when a test prints over one
        // person, so the pay slip holds only that person.
        m_retiree = addRow(101, 1, QStringLiteral("ساوه"), QStringLiteral("علی"));
        addRow(102, 1, QStringLiteral("اراک"), QStringLiteral("رضا"));
        // Ledger 300 is the only row of type 2, so a retirees-only report must leave it out.
        addRow(300, 2, QStringLiteral("ساوه"), QStringLiteral("مریم"));
        m_screen.resize(1000, 600);
        // Reports are collected here instead of being previewed, in the order they are produced;
        // tests index m_reports by that order.
        m_menu.setReportOutput(
            [this](const reports::ReportDocument &report) { m_reports << report; });
        QObject::connect(&m_menu, &SalaryReportsMenu::panelOpened,
                         [this](QWidget *panel) { m_panel = panel; });
    }

    qint64 addRow(qint64 ledger, int type, const QString &city, const QString &name)
    {
        // Returns the new row's id. The salary scales with the ledger, so ledger 101 gets
        // 101,000,000, and every row has 1,000 of life insurance.
        return insert(QStringLiteral("hoghogh_mahane"),
                      {{QStringLiteral("mah"), QStringLiteral("5")},
                       {QStringLiteral("sal"), year},
                       {QStringLiteral("sh_daftar_kol"), ledger},
                       {QStringLiteral("noe_list"), type},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("cod_meli"), QString::number(ledger)},
                       {QStringLiteral("onvan_shahr"), city},
                       {QStringLiteral("hoghogh"), 1'000'000 * ledger},
                       {QStringLiteral("bime_omr"), 1'000}});
    }

    SalaryListSelection selection(std::optional<qint64> current = std::nullopt)
    {
        // The whole of month 5 of the fixture year; with no argument there is no current row.
        SalaryListSelection chosen =
            SalaryListSelection::wholeMonth(SalaryMonth::parse(QStringLiteral("5"), year));
        chosen.currentRow = current;
        return chosen;
    }

    // The action of the menu (or a submenu of it) whose text is `path`, "›" between levels.
    QAction *action(const QString &path)
    {
        // Each step must match an action's text exactly, '&' mnemonics and spacing included. For
        // "A › B", "A" is looked up in the top menu and "B" in A's submenu. Any level that misses
        // gives null.
        QMenu *menu = m_menu.menu();
        const QStringList steps = path.split(QStringLiteral(" › "));
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const auto actions = menu->actions();
            const auto found = std::find_if(actions.begin(), actions.end(),
                                            [&](QAction *a) { return a->text() == steps[i]; });
            if (found == actions.end())
                return nullptr;
            if (i + 1 == steps.size())
                return *found;
            menu = (*found)->menu();
        }
        return nullptr;
    }

    // Runs `step` with the modal dialog that opens answered by `answer`.
    static void answering(const std::function<void(QWidget *)> &answer,
                          const std::function<void()> &step)
    {
        // A zero-delay timer fires only once the event loop runs, which happens inside the modal
        // dialog's own loop that `step` starts, so `answer` finds that dialog as the active modal
        // widget.
        QTimer::singleShot(0, [answer] { answer(QApplication::activeModalWidget()); });
        step();
    }
    static QPushButton *button(QWidget *widget, const QString &text)
    {
        // The first push button whose text matches exactly, or null.
        for (QPushButton *b : widget->findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    QString printedText(const reports::ReportDocument &report)
    {
        // Each call overwrites the same file in the temporary folder, so only the latest rendered
        // report is on disk.
        const QString path = m_folder.filePath(QStringLiteral("shown.pdf"));
        reports::ReportRenderer(report).writePdf(path);
        return pension::testing::pdfText(path);
    }
    // Whether the text holds every word of `words`, as a report prints them.
    static bool holds(const QString &text, const QString &words)
    {
        // Each word is turned into display digits and then comparison form before searching, so
        // the text has to hold it in that form. An empty `words` holds trivially.
        const QStringList wanted = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString &word) {
            return text.contains(data::comparisonForm(data::displayDigits(word)));
        });
    }
    // Only valid after a SalaryReportPanel has opened; until then m_panel is null.
    SalaryReportPanel &panel() { return *qobject_cast<SalaryReportPanel *>(m_panel); }

    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
    QWidget m_screen;
    // Declared after m_screen, so the widget it is parented to already exists when the menu is
    // built.
    SalaryReportsMenu m_menu{m_session, m_prompts, &m_screen};
    QList<reports::ReportDocument> m_reports;
    QWidget *m_panel = nullptr;
    qint64 m_retiree = 0;
    QTemporaryDir m_folder;
};

TEST_P(SalaryReportsMenuTest, WithoutAMonthNothingPopsUp)
{
    // A selection without a month shows no menu at all.
    m_menu.popup(SalaryListSelection::wholeMonth({}), QPoint(10, 10));
    EXPECT_FALSE(m_menu.menu()->isVisible());
    m_menu.popup(selection(), m_screen.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(m_menu.menu()->isVisible());
    pension::testing::screenshot(*m_menu.menu(), QStringLiteral("salary-reports-menu"));
    m_menu.menu()->hide();
}

TEST_P(SalaryReportsMenuTest, MenuItemsPrintTheirReportsOverTheSelection)
{
    // With the first retiree as current row, item 3 prints only that person's slip, as the checks
    // below show.
    m_menu.popup(selection(m_retiree), QPoint());
    action(QStringLiteral("1- &نماینده - کلی"))->trigger();
    action(QStringLiteral("3- &فیش حقوقی"))->trigger();
    action(QStringLiteral("&7- بیمه عمر › &بصورت گزارش › &سهم دستگاه"))->trigger();
    ASSERT_EQ(m_reports.size(), 3);
    EXPECT_TRUE(m_reports[0].title.startsWith(QStringLiteral("نماینده لیست حقوق")));
    EXPECT_TRUE(holds(printedText(m_reports[1]), QStringLiteral("علی")));
    EXPECT_FALSE(holds(printedText(m_reports[1]), QStringLiteral("رضا")));
    // The employer-share life insurance report is laid out on a letter-sized portrait page.
    EXPECT_EQ(m_reports[2].page.sizeMm(), reports::PageSetup::letterPortrait().sizeMm());

    bool fileAsked = false;
    // The file entry of item 7 produces no report; it only emits this request.
    QObject::connect(&m_menu, &SalaryReportsMenu::lifeInsuranceFileRequested,
                     [&] { fileAsked = true; });
    action(QStringLiteral("&7- بیمه عمر › &Excel بصورت فایل "))->trigger();
    EXPECT_TRUE(fileAsked);
}

TEST_P(SalaryReportsMenuTest, ListByPersonsAsksForTheFieldsAndExitPrintsNothing)
{
    m_menu.popup(selection(), QPoint());
    // Leaving the fields chooser with its exit button prints nothing.
    answering([](QWidget *chooser) { button(chooser, QStringLiteral("خروج"))->click(); },
              [&] { action(QStringLiteral("2- &بتفکیک اشخاص  › &موظفین"))->trigger(); });
    EXPECT_TRUE(m_reports.isEmpty());
    answering(
        [](QWidget *chooser) {
            // With the limited fields the list comes out on A4 portrait, and this submenu entry
            // prints the type 2 row but not the type 1 one.
            qobject_cast<ListFieldsChooser *>(chooser)->setFields(ListFields::Limited);
            pension::testing::screenshot(*chooser, QStringLiteral("salary-list-fields-chooser"));
            button(chooser, QStringLiteral("قبول"))->click();
        },
        [&] { action(QStringLiteral("2- &بتفکیک اشخاص  › &موظفین"))->trigger(); });
    ASSERT_EQ(m_reports.size(), 1);
    EXPECT_EQ(m_reports[0].page.sizeMm(), reports::PageSetup::a4Portrait().sizeMm());
    const QString text = printedText(m_reports[0]);
    EXPECT_TRUE(holds(text, QStringLiteral("مریم")));
    EXPECT_FALSE(holds(text, QStringLiteral("علی")));
}

TEST_P(SalaryReportsMenuTest, CityPanelsWarnWithoutACityAndPrintTheChosenOne)
{
    bool closed = false;
    QObject::connect(&m_menu, &SalaryReportsMenu::panelClosed, [&] { closed = true; });
    m_menu.popup(selection(), QPoint());
    action(QStringLiteral("5- &لیست کسورات به تفکیک شهرستان"))->trigger();
    ASSERT_TRUE(m_panel);
    // The city box stays disabled until the scope is switched to one city.
    EXPECT_FALSE(panel().cityScope().box()->isEnabled());
    panel().cityScope().setOne(true);
    EXPECT_TRUE(panel().cityScope().box()->isEnabled());
    EXPECT_TRUE(panel().cityScope().pickButton()->isEnabled());
    // One city with an empty box gives the warning and no report.
    panel().accept();
    EXPECT_EQ(m_prompts.warnings,
              QStringList{QStringLiteral("لطفا شهرستان مورد نظر را وارد کنید")});
    EXPECT_TRUE(m_reports.isEmpty());

    panel().cityScope().box()->setText(QStringLiteral("ساوه"));
    // Choosing retirees leaves out the type 2 row even in the chosen city.
    panel().typeChoice().setType(PayeeType::Retirees);
    m_panel->resize(900, 300);
    pension::testing::screenshot(*m_panel, QStringLiteral("salary-reports-city-deductions-panel"));
    panel().accept();
    ASSERT_EQ(m_reports.size(), 1);
    const QString text = printedText(m_reports[0]);
    EXPECT_TRUE(holds(text, QStringLiteral("علی")));
    EXPECT_FALSE(holds(text, QStringLiteral("مریم"))) << "an heir, not a retiree";
    // The panel's exit button closes it and emits panelClosed.
    button(m_panel, QStringLiteral("خروج"))->click();
    EXPECT_TRUE(closed);

    // Item 4 opens a fresh panel, and panelOpened updates m_panel. Accepted as it opens, not
    // limited to one city, it prints a report with a city total.
    action(QStringLiteral("4- &لیست حقوق به تفکیک شهرستان"))->trigger();
    panel().accept();
    ASSERT_EQ(m_reports.size(), 2);
    EXPECT_TRUE(holds(printedText(m_reports[1]), QStringLiteral("جمع شهرستان")));
}

TEST_P(SalaryReportsMenuTest, FundPanelWarnsForAMissingFundOrCityAndPrintsNothingThen)
{
    m_menu.popup(selection(), QPoint());
    action(QStringLiteral("6- &گزارش براساس صندوق"))->trigger();
    // Only the fund panel has a fund scope; the pointer is null on the city panels.
    ASSERT_TRUE(panel().fundScope());
    PickedScope &fund = *panel().fundScope();
    fund.setOne(true);
    // One fund with an empty box gives the first warning. With the fund filled, one city with an
    // empty city box gives the second. Neither prints.
    panel().accept();
    fund.box()->setText(QStringLiteral("وام مسکن"));
    panel().cityScope().setOne(true);
    panel().accept();
    EXPECT_EQ(m_prompts.warnings,
              (QStringList{QStringLiteral("لطفآ صندوق مورد نظر را انتخاب کنید"),
                           QStringLiteral("لطفا شهرستان مورد نظر را وارد کنید")}));
    EXPECT_TRUE(m_reports.isEmpty()) << "one city without a city stops";

    panel().cityScope().setOne(false);
    m_panel->resize(900, 300);
    pension::testing::screenshot(*m_panel, QStringLiteral("salary-reports-fund-panel"));
    // One fund over all cities prints report 0, titled with the fund; all funds then prints report
    // 1, which names the fund.
    panel().accept();
    fund.setOne(false);
    panel().accept();
    ASSERT_EQ(m_reports.size(), 2);
    EXPECT_TRUE(m_reports[0].title.startsWith(QStringLiteral("صندوق :")));
    EXPECT_TRUE(holds(printedText(m_reports[1]), QStringLiteral("وام مسکن")));
}

TEST_P(SalaryReportsMenuTest, AllPaySlipsGoToOnePdfFile)
{
    const QString path = m_folder.filePath(QStringLiteral("slips.pdf"));
    QString proposed;
    // The callback receives the proposed file name and returns where the slips are actually
    // written.
    m_menu.setPaySlipsPath([&](const QString &name) {
        proposed = name;
        return path;
    });
    QStringList opened;
    // Returning false reports that no program opened the file, which leads to the warning checked
    // below.
    m_menu.setOpener([&](const QString &written) {
        opened << written;
        return false;
    });
    m_menu.popup(selection(), QPoint());
    action(QStringLiteral("فیش حقوقی &همه - فایل PDF › &کلیه شهرستانها"))->trigger();
    // Three slips at two to a page fill 2 pages.
    EXPECT_EQ(pension::testing::pdfPageCount(path), 2) << "two slips to a page";
    // The proposed name is built from the selection's year and month.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("fish_sal_") + selection().month.year +
                                  QStringLiteral("_Mah_") + selection().month.month +
                                  QStringLiteral(".pdf")))
        << proposed.toStdString();
    const QString shownPath = QDir::toNativeSeparators(path);
    EXPECT_EQ(m_prompts.informed,
              QStringList{QStringLiteral("3 فیش حقوقی در فایل «") + shownPath +
                          QStringLiteral("» نوشته شد")});
    EXPECT_EQ(opened, QStringList{path}) << "opened once written";
    EXPECT_EQ(m_prompts.warnings, QStringList{QStringLiteral("برنامه ای برای باز کردن فایل «") +
                                              shownPath + QStringLiteral("» پیدا نشد")});
}

TEST_P(SalaryReportsMenuTest, EveryReportOfTheMenuJoinsTheTour)
{
    m_menu.popup(selection(m_retiree), QPoint());
    // Runs the "both" entry of the by-persons submenu with the given field set chosen and
    // accepted.
    const auto list = [&](ListFields fields) {
        answering(
            [fields](QWidget *chooser) {
                qobject_cast<ListFieldsChooser *>(chooser)->setFields(fields);
                button(chooser, QStringLiteral("قبول"))->click();
            },
            [&] { action(QStringLiteral("2- &بتفکیک اشخاص  › &هر دو"))->trigger(); });
    };
    list(ListFields::All);
    list(ListFields::Limited);
    action(QStringLiteral("1- &نماینده - کلی"))->trigger();
    action(QStringLiteral("3- &فیش حقوقی"))->trigger();
    for (const QString &item : {QStringLiteral("4- &لیست حقوق به تفکیک شهرستان"),
                                QStringLiteral("5- &لیست کسورات به تفکیک شهرستان")}) {
        action(item)->trigger();
        // Each city panel is printed twice, once for one city and once for all, and the fund panel
        // likewise below.
        panel().cityScope().setOne(true);
        panel().cityScope().box()->setText(QStringLiteral("ساوه"));
        panel().accept();
        panel().cityScope().setOne(false);
        panel().accept();
    }
    action(QStringLiteral("6- &گزارش براساس صندوق"))->trigger();
    panel().fundScope()->setOne(true);
    panel().fundScope()->box()->setText(QStringLiteral("وام مسکن"));
    panel().accept();
    panel().fundScope()->setOne(false);
    panel().accept();
    for (const QString &share : {QStringLiteral("&سهم کارمند"), QStringLiteral("&سهم دستگاه")})
        action(QStringLiteral("&7- بیمه عمر › &بصورت گزارش › ") + share)->trigger();

    // 2 lists + summary + pay slip + 4 city reports + 2 fund reports + 2 life insurance shares =
    // 12, in the order `names` follows.
    ASSERT_EQ(m_reports.size(), 12);
    const QStringList names{u"list"_s,           u"list-limited"_s,  u"summary"_s,
                            u"pay-slip"_s,       u"city-list-one"_s, u"city-list"_s,
                            u"deductions-one"_s, u"deductions"_s,    u"fund"_s,
                            u"fund-summary"_s,   u"life-employee"_s, u"life-employer"_s};
    for (qsizetype i = 0; i < names.size(); ++i) {
        reports::ReportPreview preview(m_reports[i]);
        preview.resize(1300, 740);
        preview.QWidget::show();
        pension::testing::screenshot(preview, u"salary-report-"_s + names[i]);
    }
}

PENSION_BACKEND_TESTS(SalaryReportsMenuTest);

} // namespace
} // namespace pension::payroll::testing
