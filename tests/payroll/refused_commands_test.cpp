#include "payroll/salary_list_operations.h"
#include "reports/pdf_text.h"
#include "salary_fixture.h"
#include "support/command_line.h"

#include <QFile>
#include <QTemporaryDir>

namespace pension::payroll::testing {
namespace {

// Month 5 of 1397 has an approved salary list; month 6 has no list at all. Month 4 has one
// deduction, months 3, 6 and 7 none.
class RefusedCommandsTest : public SalaryTest {
protected:
    void SetUp() override
    {
        SalaryTest::SetUp();
        pension::testing::ensureGuiApplication(); // the reports refused below are drawn text
        pension::testing::setManagementPassword(db());
        addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("0011111111")},
                         {QStringLiteral("bime_omr"), 50'000}});
        create(QStringLiteral("5"));
        db().exec(QStringLiteral("UPDATE hoghogh_mahane SET cod_meli = NULL"));
        insert(QStringLiteral("kosorat"), {{QStringLiteral("mah"), QStringLiteral("4")},
                                           {QStringLiteral("sal"), year},
                                           {QStringLiteral("onvan"), QStringLiteral("بیمه")},
                                           {QStringLiteral("mablagh"), 2'000}});
        approveSalaryList(db(), SalaryMonth::parse(QStringLiteral("5"), year));
        insert(QStringLiteral("kosorat"), {{QStringLiteral("mah"), QStringLiteral("12")},
                                           {QStringLiteral("sal"), QStringLiteral("1499")},
                                           {QStringLiteral("onvan"), QStringLiteral("کانون")},
                                           {QStringLiteral("mablagh"), 1'000}});
    }

    QString everything()
    {
        return snapshot({QStringLiteral("hoghogh_mahane"), QStringLiteral("list_bime_mahane"),
                         QStringLiteral("vam_kasr"), QStringLiteral("zir_kasr_vam"),
                         QStringLiteral("kosorat"), QStringLiteral("tarikhche_taghirat")});
    }

    QTemporaryDir m_folder;
};

QStringList month(const char *number, const char *yearText = "1397")
{
    return {QStringLiteral("--month"), QLatin1String(number), QStringLiteral("--year"),
            QLatin1String(yearText)};
}

TEST_P(RefusedCommandsTest, NothingDoneIsNeverReportedAsSuccess)
{
    const QString out = m_folder.filePath(QStringLiteral("file"));
    const QStringList to{QStringLiteral("--out"), out};
    const QString noSalaryList = QStringLiteral("لیست حقوق ماه 6 سال 1397 ردیفی ندارد");
    const QString noInsuranceList = QStringLiteral("لیست بیمه ماه 6 سال 1397 ردیفی ندارد");
    const QString unknownLedger =
        QStringLiteral("شماره دفتر کل 999 در پرونده‌ها نیست");
    const QString badYear =
        QStringLiteral("» نامعتبر است؛ سال باید چهار رقم باشد، از 1300 تا 1499");
    const struct {
        QStringList words;
        QString message;
    } cases[] = {
        // A month without a list writes no file.
        {QStringList{QStringLiteral("salary"), QStringLiteral("export"),
                     QStringLiteral("benefits")} +
             month("6") + to,
         noSalaryList},
        {QStringList{QStringLiteral("salary"), QStringLiteral("export"),
                     QStringLiteral("instalments")} +
             month("6") + to,
         noSalaryList},
        {QStringList{QStringLiteral("salary"), QStringLiteral("export"),
                     QStringLiteral("dependants")} +
             month("6") + to,
         noSalaryList},
        {QStringList{QStringLiteral("salary"), QStringLiteral("export"),
                     QStringLiteral("life-insurance"), QStringLiteral("--share"),
                     QStringLiteral("employer")} +
             month("6") + to,
         noSalaryList},
        {QStringList{QStringLiteral("insurance"), QStringLiteral("export"),
                     QStringLiteral("--kind"), QStringLiteral("retirees")} +
             month("6") + to,
         noInsuranceList},
        // Runs that would do nothing.
        {QStringList{QStringLiteral("insurance"), QStringLiteral("approve")} + month("6"),
         noInsuranceList},
        {QStringList{QStringLiteral("salary"), QStringLiteral("create"), QStringLiteral("--ledger"),
                     QStringLiteral("999")} +
             month("6"),
         unknownLedger},
        {QStringList{QStringLiteral("insurance"), QStringLiteral("create"),
                     QStringLiteral("--ledger"), QStringLiteral("999")} +
             month("6"),
         unknownLedger},
        {QStringList{QStringLiteral("salary"), QStringLiteral("national-codes")} + month("5"),
         QStringLiteral("لیست حقوق ماه 5 سال 1397 تائید نهایی شده است")},
        // A month without a list has no totals, no codes to fill and no report to print.
        {QStringList{QStringLiteral("salary"), QStringLiteral("totals")} + month("6"),
         noSalaryList},
        {QStringList{QStringLiteral("salary"), QStringLiteral("national-codes")} + month("6"),
         noSalaryList},
        {QStringList{QStringLiteral("report"), QStringLiteral("insurance")} + month("6") +
             QStringList{QStringLiteral("--pdf"), out},
         noInsuranceList},
        {QStringList{QStringLiteral("report"), QStringLiteral("deductions")} + month("6") +
             QStringList{QStringLiteral("--pdf"), out},
         QStringLiteral("نماینده کسورات ماه 6 سال 1397 ردیفی ندارد")},
        // A limit above the whole net pay is no limit.
        {{QStringLiteral("salary"), QStringLiteral("check-percent"), QStringLiteral("100000")},
         QStringLiteral("درصد مجاز تغییر خالص پرداختی باید از 1 تا 100 باشد")},
        {{QStringLiteral("salary"), QStringLiteral("check-percent"), QStringLiteral("101")},
         QStringLiteral("درصد مجاز تغییر خالص پرداختی باید از 1 تا 100 باشد")},
        // A carry-over that would empty or fill a month with nothing, or write into an approved one.
        {QStringList{QStringLiteral("deductions"), QStringLiteral("carry-over"),
                     QStringLiteral("--replace")} +
             month("3"),
         QStringLiteral("نماینده کسورات ماه 3 سال 1397 ردیفی ندارد")},
        {QStringList{QStringLiteral("deductions"), QStringLiteral("carry-over")} + month("6"),
         QStringLiteral("نماینده کسورات ماه 6 سال 1397 ردیفی ندارد")},
        {QStringList{QStringLiteral("deductions"), QStringLiteral("carry-over")} + month("4"),
         QStringLiteral("لیست حقوق ماه 5 سال 1397 تائید نهایی شده است؛ کسورات آن تغییر نمی‌کند")},
        // Years no office has.
        {QStringList{QStringLiteral("salary"), QStringLiteral("create")} + month("6", "0000"),
         QStringLiteral("سال «0000") + badYear},
        {QStringList{QStringLiteral("salary"), QStringLiteral("totals")} + month("6", "9999"),
         QStringLiteral("سال «9999") + badYear},
        {QStringList{QStringLiteral("deductions"), QStringLiteral("carry-over")} +
             month("12", "9999"),
         QStringLiteral("سال «9999") + badYear},
        {QStringList{QStringLiteral("deductions"), QStringLiteral("carry-over")} +
             month("12", "1499"),
         QStringLiteral("سال «1500") + badYear},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        const QString before = everything();
        const pension::testing::CliResult result =
            pension::testing::runCliWithInput(QStringList{QStringLiteral("--db"), m_test.url(),
                                                          QStringLiteral("--working-year"), year} +
                                                  c.words,
                                              pension::testing::managementPasswordLine());
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_EQ(everything(), before);
        QFile::remove(out);
    }
}

TEST_P(RefusedCommandsTest, AWorkingYearNoOfficeHasIsWrongUsage)
{
    // Checked whether the command reads the working year or not.
    const QStringList commands[] = {QStringList{QStringLiteral("salary"), QStringLiteral("create")} +
                                        month("6"),
                                    {QStringLiteral("history")}};
    for (const QStringList &command : commands) {
        for (const char *working : {"0000", "1299", "1500", "9999", "abc", ""}) {
            SCOPED_TRACE(command.first().toStdString() + " " + working);
            const pension::testing::CliResult result = pension::testing::runCli(
                QStringList{QStringLiteral("--db"), m_test.url(),
                            QStringLiteral("--working-year"), QLatin1String(working)} +
                command);
            EXPECT_EQ(result.status, 2);
            EXPECT_TRUE(result.out.isEmpty());
            EXPECT_TRUE(result.err.startsWith(
                QStringLiteral("--working-year must be a year from 1300 to 1499")));
        }
    }
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("mah = '6'")), 0);
}

PENSION_BACKEND_TESTS(RefusedCommandsTest);

} // namespace
} // namespace pension::payroll::testing
