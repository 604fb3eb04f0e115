/*
 * Runs the `salary export` command end to end on a month-5 list that has one row for ledger 101
 * and one spouse for it. It checks each file kind's exact bytes and the line count the command
 * prints. It also checks the exit status when the file cannot be written, and the refusal of
 * options that do not fit the kind. exportFile always asks for month 5 of the fixture year under
 * the same working year, and every file goes into a temporary folder.
 */
#include "salary_fixture.h"
#include "support/command_line.h"

#include <QFile>
#include <QTemporaryDir>

namespace pension::payroll::testing {
namespace {

// Month 5 of 1397: a retiree with empty amounts, a health-insurance arrear and a spouse.
class SalaryFileCommandsTest : public SalaryTest {
protected:
    void SetUp() override
    {
        SalaryTest::SetUp();
        // Every other amount of the row is left empty. The benefits line shows those as 0 and
        // shows the 15,000 arrear in two places.
        insert(QStringLiteral("hoghogh_mahane"), {{QStringLiteral("mah"), QStringLiteral("5")},
                                                  {QStringLiteral("sal"), year},
                                                  {QStringLiteral("noe_list"), 1},
                                                  {QStringLiteral("sh_daftar_kol"), 101},
                                                  {QStringLiteral("moavaghe_bime"), 15'000}});
        insert(QStringLiteral("farzandan_1397"),
               {{QStringLiteral("sh_daftar_kol"), 101},
                {QStringLiteral("noe"), QStringLiteral("همسر")},
                {QStringLiteral("cod_meli"), QStringLiteral("0044444444")}});
    }

    // `words` goes between `export` and the month, so it carries the kind and any option of that
    // kind.
    pension::testing::CliResult exportFile(const QStringList &words, const QString &path)
    {
        return pension::testing::runCli(
            QStringList{QStringLiteral("--db"), m_test.url(), QStringLiteral("--working-year"),
                        year, QStringLiteral("salary"), QStringLiteral("export")} +
            words +
            QStringList{QStringLiteral("--month"), QStringLiteral("5"), QStringLiteral("--year"),
                        year, QStringLiteral("--out"), path});
    }

    // Removed with its contents when the test ends.
    QTemporaryDir m_folder;
};

TEST_P(SalaryFileCommandsTest, EachKindWritesItsFileAndCountsItsLines)
{
    // Each content is the whole expected file after its byte order mark, with CRLF line ends.
    // Without --with-health-arrears the instalments file has no line at all.
    const struct {
        QStringList words;
        const char *content;
    } cases[] = {
        {{QStringLiteral("benefits")},
         "97,5,101,0,0,0,0,0,0,0,0,0,0,0,15000,0,0,0,0,0,0,0,15000,0\r\n"},
        {{QStringLiteral("instalments")}, ""},
        {{QStringLiteral("instalments"), QStringLiteral("--with-health-arrears")},
         "101,0,معوقه بیمه سلامت,15000,0\r\n"},
        {{QStringLiteral("dependants")}, "101,0044444444,0,0,0\r\n"},
    };
    for (const auto &c : cases) {
        // The name comes from the words, e.g. "instalments_--with-health-arrears.txt", so no case
        // overwrites another's file.
        const QString path = m_folder.filePath(c.words.join(u'_') + QStringLiteral(".txt"));
        const pension::testing::CliResult result = exportFile(c.words, path);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        // The expected count is the number of newlines, so the empty instalments file must report
        // "0 lines written to" its path.
        const int lines = QByteArray(c.content).count('\n');
        EXPECT_EQ(result.out,
                  QString::number(lines) + QStringLiteral(" lines written to ") + path + u'\n');
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Every file starts with the UTF-8 byte order mark before its lines.
        EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") + c.content) << path.toStdString();
    }
}

TEST_P(SalaryFileCommandsTest, AFileThatCannotBeWrittenFailsAndKeepsTheListAsItWas)
{
    const QString before = snapshot();
    // /dev/full opens but fails every write, and a file in a folder that does not exist cannot be
    // opened. Both paths must end with status 1.
    for (const QString &path :
         {QStringLiteral("/dev/full"), m_folder.filePath(QStringLiteral("missing/bank.txt"))}) {
        const pension::testing::CliResult result = exportFile({QStringLiteral("benefits")}, path);
        EXPECT_EQ(result.status, 1) << path.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        // A benefits run on an open month sets empty amounts to zero. The unchanged snapshot shows
        // that no such change is kept when the file fails.
        EXPECT_EQ(snapshot(), before) << path.toStdString();
    }
    // The missing folder is not created either.
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("missing/bank.txt"))));
}

TEST_P(SalaryFileCommandsTest, TheArrearsOptionBelongsToTheInstalmentsFile)
{
    const QString path = m_folder.filePath(QStringLiteral("bank.txt"));
    // Status 2, not the 1 of a failed write, is given for words the command refuses. The arrears
    // option is accepted only with instalments, and "bank" is not a kind.
    EXPECT_EQ(
        exportFile({QStringLiteral("benefits"), QStringLiteral("--with-health-arrears")}, path)
            .status,
        2);
    EXPECT_EQ(exportFile({QStringLiteral("bank")}, path).status, 2);
    // Neither refused run leaves a file behind.
    EXPECT_FALSE(QFile::exists(path));
}

PENSION_BACKEND_TESTS(SalaryFileCommandsTest);

} // namespace
} // namespace pension::payroll::testing
