/*
 * Tests the two month-file panels against a database holding one salary-list row for month 5 of
 * 1397. SetUp initialises the year, loads its organisation record into a session, inserts that row
 * and queues the temporary folder as the answer to the next folder prompt. Each test opens a panel
 * on the whole month, clicks its folder and create buttons, and checks the proposed path, the
 * recorded prompts, the `written` and `closed` signals, and the bytes or spreadsheet rows written.
 * All prompts go through RecordingPrompts, so no dialog waits for a person.
 */
#include "payroll/screens/life_insurance_file_panel.h"
#include "payroll/screens/salary_file_panel.h"

#include "data/year_setup.h"
#include "reports/screens/export_path_box.h"
#include "session/working_year.h"
#include "support/screen_testing.h"
#include "support/spreadsheet_reading.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace pension::payroll::testing {
namespace {

// Month 5 of 1397 with one retiree whose only deduction is 300000 of other deductions and whose
// life insurance is 50000 on the employee's share.
class FilePanelTest : public pension::testing::DatabaseTest {
protected:
    // Kept as a string because it is stored in the sal column and passed to SalaryMonth::parse as
    // text.
    static inline const QString year = QStringLiteral("1397");

    void SetUp() override
    {
        pension::testing::ensureApplication();
        // The year is set up before the organisation record of that same year is read on the next
        // line.
        data::initialiseDatabase(db(), year);
        m_session.setOrganisation(app::readOrganisationRecord(db(), year));
        // The two `?` placeholders are bound in order to name and family. Ledger 101 and the vam_2
        // of 300000 are the values the create test expects to find in the written benefits line.
        db().exec(QStringLiteral("INSERT INTO hoghogh_mahane (mah, sal, noe_list, sh_daftar_kol, "
                                 "name, family, cod_meli, vam_2, bime_omr) "
                                 "VALUES ('5', '1397', 1, 101, ?, ?, '0012345678', 300000, 0)"),
                  {QStringLiteral("علی"), QStringLiteral("احمدی")});
        // The first folder-button click takes this folder, and proposed() joins file names to the
        // same folder, so expected paths match.
        m_prompts.folders << m_folder.path();
    }

    // The selection covers all of month 5 of the fixture's year, parsed from "5" as the mah column
    // stores it.
    SalaryListSelection month() const
    {
        return SalaryListSelection::wholeMonth(SalaryMonth::parse(QStringLiteral("5"), year));
    }

    // Gives the full path a panel should propose for a file name inside the temporary folder.
    QString proposed(const QString &name) const { return m_folder.filePath(name); }

    // The session is built on the test database. The prompts record warnings, informed messages,
    // questions and failures, and supply the queued folder answers.
    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
    QTemporaryDir m_folder;
};

using SalaryFilePanelTest = FilePanelTest;

// A fresh panel starts on Benefits with the arrears box hidden. Choice 1 switches to Instalments,
// which shows the box unchecked, and choice 2 hides it again. Each kind renames the proposed file
// while keeping the `sal_1397_Mah_5` part.
TEST_P(SalaryFilePanelTest, TheKindSetsTheProposedNameAndTheArrearsBox)
{
    SalaryFilePanel panel(m_session, m_prompts);
    panel.open(month());
    EXPECT_EQ(panel.kind(), SalaryFileKind::Benefits);
    EXPECT_FALSE(panel.healthArrearsBox()->isVisible());

    // With the path box still empty, create only warns and writes nothing.
    panel.createButton()->click();
    EXPECT_EQ(m_prompts.warnings, QStringList{QStringLiteral("لطفا مسير ايجاد فايل را مشخص کنيد")});

    panel.pathBox()->folderButton()->click();
    EXPECT_EQ(panel.pathBox()->pathBox()->text(),
              proposed(QStringLiteral("مزایا_کسور_sal_1397_Mah_5.txt")));
    // The folder is already chosen here, so switching the kind changes only the file name within
    // that folder.
    panel.choiceButton(1)->click();
    EXPECT_EQ(panel.kind(), SalaryFileKind::Instalments);
    EXPECT_TRUE(panel.healthArrearsBox()->isVisible());
    EXPECT_FALSE(panel.healthArrearsBox()->isChecked());
    EXPECT_EQ(panel.pathBox()->pathBox()->text(),
              proposed(QStringLiteral("ریز_اقصاط_sal_1397_Mah_5.txt")));
    panel.choiceButton(2)->click();
    EXPECT_FALSE(panel.healthArrearsBox()->isVisible());
    EXPECT_EQ(panel.pathBox()->pathBox()->text(),
              proposed(QStringLiteral("افراد_تحت_تکفل_sal_1397_Mah_5.txt")));
    pension::testing::screenshot(panel, QStringLiteral("salary-file-panel"));

    // The spy is made before the click, so it counts the one `closed` emitted by exit.
    QSignalSpy closed(&panel, &SalaryFilePanel::closed);
    panel.exitButton()->click();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_P(SalaryFilePanelTest, CreatingWritesTheFileReportsItAndAsksTheListToReload)
{
    SalaryFilePanel panel(m_session, m_prompts);
    // The spy is attached before open, so every `written` emission from this panel is counted.
    QSignalSpy written(&panel, &SalaryFilePanel::written);
    panel.open(month());
    panel.pathBox()->folderButton()->click();
    panel.createButton()->click();

    EXPECT_EQ(m_prompts.informed,
              QStringList{QStringLiteral("ايجاد فايل با موفقيت به پايان رسيد")});
    EXPECT_EQ(written.count(), 1);
    QFile file(proposed(QStringLiteral("مزایا_کسور_sal_1397_Mah_5.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds three leading bytes, then one comma-separated line ending in CRLF. The line
    // starts with 97 (the last two digits of 1397), month 5 and ledger 101, and the row's 300000
    // appears in two fields.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                         "97,5,101,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,300000,0,0,"
                                         "300000,0\r\n"));
}

// Both panels are reused from month 5 to month 6. The month-6 proposal must name month 6, and
// writing it must leave month 5's file byte for byte as it was. The second row (ledger 102) gives
// month 6 content to write.
TEST_P(FilePanelTest, EachOpeningProposesThePathOfItsOwnMonth)
{
    db().exec(QStringLiteral("INSERT INTO hoghogh_mahane (mah, sal, noe_list, sh_daftar_kol, "
                             "cod_meli, vam_2, bime_omr) "
                             "VALUES ('6', '1397', 1, 102, '0012345679', 600000, 0)"));
    SalaryFilePanel salaryPanel(m_session, m_prompts);
    LifeInsuranceFilePanel lifePanel(m_session, m_prompts);
    // Creating a sheet calls this opener, and here it only reports success.
    lifePanel.setOpener([](const QString &) { return true; });
    const struct {
        MonthFilePanel *panel;
        QString month5;
        QString month6;
    } cases[] = {
        {&salaryPanel, QStringLiteral("مزایا_کسور_sal_1397_Mah_5.txt"),
         QStringLiteral("مزایا_کسور_sal_1397_Mah_6.txt")},
        {&lifePanel, QStringLiteral("بیمه_عمر_کارمند_sal_1397_Mah_5.xls"),
         QStringLiteral("بیمه_عمر_کارمند_sal_1397_Mah_6.xls")},
    };
    // A missing or unreadable file reads as empty, so the isEmpty checks fail both when nothing
    // was written and when an empty file was written.
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month5.toStdString());
        // Each case clicks a folder button once, so a folder is queued for each panel.
        m_prompts.folders << m_folder.path();
        c.panel->open(month());
        c.panel->pathBox()->folderButton()->click();
        c.panel->createButton()->click();
        const QByteArray month5 = contents(proposed(c.month5));
        ASSERT_FALSE(month5.isEmpty());
        c.panel->exitButton()->click();

        // The folder button is not clicked again for month 6. The expected path stays in the
        // temporary folder, so reopening keeps the chosen folder and replaces only the name.
        c.panel->open(
            SalaryListSelection::wholeMonth(SalaryMonth::parse(QStringLiteral("6"), year)));
        EXPECT_EQ(c.panel->pathBox()->pathBox()->text(), proposed(c.month6));
        c.panel->createButton()->click();
        EXPECT_FALSE(contents(proposed(c.month6)).isEmpty());
        EXPECT_EQ(contents(proposed(c.month5)), month5) << "month 5's file stays as it was";
    }
    // All failure messages are joined with `|` so any unexpected one shows in the test output.
    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'|').toStdString();
}

// The target lies in a subfolder that does not exist. Create must record exactly one failure,
// report no success, emit no `written` and leave no file behind.
TEST_P(SalaryFilePanelTest, AFailureIsShownAndNothingIsReloaded)
{
    SalaryFilePanel panel(m_session, m_prompts);
    QSignalSpy written(&panel, &SalaryFilePanel::written);
    panel.open(month());
    const QString path = m_folder.filePath(QStringLiteral("missing/bank.txt"));
    panel.pathBox()->pathBox()->setText(path);
    panel.createButton()->click();

    EXPECT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_prompts.informed.isEmpty());
    EXPECT_EQ(written.count(), 0);
    EXPECT_FALSE(QFile::exists(path));
}

using LifeInsuranceFilePanelTest = FilePanelTest;

TEST_P(LifeInsuranceFilePanelTest, TheSheetOfTheChosenShareIsWrittenAndOpened)
{
    // Every row gets an employer share, so the employer sheet has an amount to write.
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET bime_omr_dastgah = 70000"));
    LifeInsuranceFilePanel panel(m_session, m_prompts);
    QStringList opened;
    // Each path the panel opens is recorded here, and the test expects the created path exactly
    // once.
    panel.setOpener([&](const QString &path) {
        opened << path;
        return true;
    });
    QSignalSpy written(&panel, &LifeInsuranceFilePanel::written);
    panel.open(month());
    EXPECT_EQ(panel.share(), LifeInsuranceShare::Employee);
    panel.pathBox()->folderButton()->click();
    EXPECT_EQ(panel.pathBox()->pathBox()->text(),
              proposed(QStringLiteral("بیمه_عمر_کارمند_sal_1397_Mah_5.xls")));
    // The other share proposes its own name, so neither sheet replaces the other.
    panel.choiceButton(1)->click();
    EXPECT_EQ(panel.share(), LifeInsuranceShare::Employer);
    const QString path = proposed(QStringLiteral("بیمه_عمر_دستگاه_sal_1397_Mah_5.xls"));
    EXPECT_EQ(panel.pathBox()->pathBox()->text(), path);
    pension::testing::screenshot(panel, QStringLiteral("life-insurance-file-panel"));
    panel.createButton()->click();

    EXPECT_EQ(opened, QStringList{path});
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(m_prompts.informed.last(), QStringLiteral("ايجاد فايل با موفقيت به پايان رسيد\n"
                                                        "ردیف ها در 1 برگه نوشته شد"));
    // readXls returns an object whose "sheets" array holds sheets with "rows" arrays. Each cell is
    // an object with a "value".
    const QJsonArray rows = pension::testing::readXls(path)[QStringLiteral("sheets")]
                                .toArray()
                                .at(0)
                                .toObject()[QStringLiteral("rows")]
                                .toArray();
    // One row comes before the fixture's single retiree row. Column 2 of that row keeps the
    // national code as text with its leading zeros.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).toArray().at(2).toObject()[QStringLiteral("value")].toString(),
              QStringLiteral("0012345678"));
}

// TEST_P suites run only once instantiated, and each of the three fixture names is instantiated
// here.
PENSION_BACKEND_TESTS(FilePanelTest);
PENSION_BACKEND_TESTS(SalaryFilePanelTest);
PENSION_BACKEND_TESTS(LifeInsuranceFilePanelTest);

} // namespace
} // namespace pension::payroll::testing
