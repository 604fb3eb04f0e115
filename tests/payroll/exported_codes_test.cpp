/*
 * Checks that national codes reach the month's export files as ASCII digits with no blanks. The
 * codes are stored with Persian digits, with inner or outer blanks, or as plain ASCII. SetUp adds
 * two retirees and three dependants of retiree 101, creates month 7's salary list through the
 * command line, and then pads retiree 102's copy in that list with blanks. Each test runs an
 * export through the same command line into a temporary folder and reads the file back.
 */
#include "salary_fixture.h"

#include "support/command_line.h"
#include "support/spreadsheet_reading.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace pension::payroll::testing {
namespace {

// National codes kept with Persian digits or blanks, as typed on either keyboard or brought from
// an old database, written by the month's files the bank and the life insurer read.
class ExportedCodesTest : public SalaryTest {
protected:
    void SetUp() override
    {
        SalaryTest::SetUp();
        // Retiree 101's code uses Persian digits, and both retirees carry a life insurance amount.
        addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("۰۰۱۲۳۴۵۶۷۸")},
                         {QStringLiteral("bime_omr"), 60'000}});
        addRetiree(102, {{QStringLiteral("cod_meli"), QStringLiteral("1234567890")},
                         {QStringLiteral("bime_omr"), 60'000}});
        // Retiree 101's dependants: one code in Persian digits, one with a blank inside, one
        // already plain.
        for (const auto &[relation, code] :
             {std::pair{QStringLiteral("همسر"), QStringLiteral("۰۰۵۵۵۵۵۵۵۵")},
              std::pair{QStringLiteral("فرزند"), QStringLiteral("00666 6666")},
              std::pair{QStringLiteral("فرزند"), QStringLiteral("0077777777")}})
            insert(QStringLiteral("farzandan_1397"), {{QStringLiteral("sh_daftar_kol"), 101},
                                                       {QStringLiteral("noe"), relation},
                                                       {QStringLiteral("cod_meli"), code}});
        // Builds the salary list for month 7 of the working year. The UPDATE below depends on its
        // rows existing.
        const pension::testing::CliResult created = salary({QStringLiteral("create")});
        EXPECT_EQ(created.status, 0) << created.err.toStdString();
        // The list's own copy with a blank, as a row typed into the list holds it.
        db().exec(QStringLiteral("UPDATE hoghogh_mahane SET cod_meli = ? WHERE sh_daftar_kol = 102"),
                  {QStringLiteral(" 1234567890 ")});
    }

    // Every call goes to the salary command against this test's database and working year, for
    // month 7 of that year. The caller's words sit between salary and the month options.
    pension::testing::CliResult salary(const QStringList &words)
    {
        return pension::testing::runCli(
            QStringList{QStringLiteral("--db"), m_test.url(), QStringLiteral("--working-year"), year,
                        QStringLiteral("salary")} +
            words +
            QStringList{QStringLiteral("--month"), QStringLiteral("7"), QStringLiteral("--year"),
                        year});
    }

    QString exported(const QStringList &words, const QString &name)
    {
        const QString path = m_folder.filePath(name);
        const pension::testing::CliResult result =
            salary(QStringList{QStringLiteral("export")} + words +
                   QStringList{QStringLiteral("--out"), path});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_P(ExportedCodesTest, TheLifeInsuranceSheetHoldsTenAsciiDigits)
{
    const QString path = exported({QStringLiteral("life-insurance"), QStringLiteral("--share"),
                                   QStringLiteral("employee")},
                                  QStringLiteral("life.xls"));
    const QJsonArray rows = pension::testing::readXls(path)[QStringLiteral("sheets")]
                                .toArray().at(0).toObject()[QStringLiteral("rows")].toArray();
    QStringList codes;
    // Starts at row 1, skipping the sheet's first row, and reads the value in column 2 of each row
    // after it.
    for (qsizetype row = 1; row < rows.size(); ++row)
        codes << rows.at(row).toArray().at(2).toObject()[QStringLiteral("value")].toString();
    // Persian digits become ASCII (۰۰۱۲۳۴۵۶۷۸ to 0012345678), and the blanks around 102's list
    // copy are dropped, giving ten ASCII digits each.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("0012345678"), QStringLiteral("1234567890")}));
}

TEST_P(ExportedCodesTest, TheDependantsFileHoldsAsciiDigitsWithoutBlanks)
{
    QFile file(exported({QStringLiteral("dependants")}, QStringLiteral("dependants.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and ends its line with CRLF. The inner blank
    // is removed, so 00666 6666 becomes 006666666.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                         "101,0055555555,006666666,0077777777,0\r\n"));
}

PENSION_BACKEND_TESTS(ExportedCodesTest);

} // namespace
} // namespace pension::payroll::testing
