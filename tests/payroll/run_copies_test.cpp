#include "cli/command.h"
#include "salary_fixture.h"
#include "support/command_line.h"

#include <QDir>
#include <QFileInfo>

namespace pension::payroll::testing {
namespace {

// The scripted runs that rewrite many rows are preceded by the application's copy of an embedded
// database; on a server database the run says that none was taken.
class RunCopiesTest : public SalaryTest {
protected:
    void SetUp() override
    {
        SalaryTest::SetUp();
        pension::testing::setManagementPassword(db());
        addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("0011111111")},
                         {QStringLiteral("khales_hoghogh"), 12'500'000}});
        // A deductions statement to carry over: an empty month is refused.
        insert(QStringLiteral("kosorat"), {{QStringLiteral("mah"), QStringLiteral("6")},
                                           {QStringLiteral("sal"), year},
                                           {QStringLiteral("onvan"), QStringLiteral("بیمه")},
                                           {QStringLiteral("mablagh"), 1000}});
    }

    pension::testing::CliResult run(const QStringList &words)
    {
        return pension::testing::runCliWithInput(QStringList{QStringLiteral("--db"), m_test.url(),
                                                             QStringLiteral("--working-year"),
                                                             year} +
                                                     words + month(),
                                                 pension::testing::managementPasswordLine());
    }

    static QStringList month()
    {
        return {QStringLiteral("--month"), QStringLiteral("6"), QStringLiteral("--year"), year};
    }

    qsizetype runCopies() const
    {
        const QString database = m_test.url().mid(QStringLiteral("sqlite:").size());
        return QDir(QFileInfo(database).dir().filePath(QStringLiteral("backups")))
            .entryList({QStringLiteral("pension-run-*.backup")})
            .size();
    }
};

TEST_P(RunCopiesTest, EachRewriteOfManyRowsIsPrecededByACopyOrSaysThereIsNone)
{
    const bool embedded = GetParam() == pension::testing::Backend::Sqlite;
    const QString none = cli::noRunCopyNote();
    const struct {
        QStringList words;
        bool rewrites;
    } runs[] = {
        {{QStringLiteral("salary"), QStringLiteral("create")}, false},
        {{QStringLiteral("salary"), QStringLiteral("create"), QStringLiteral("--replace")}, true},
        {{QStringLiteral("insurance"), QStringLiteral("create")}, false},
        {{QStringLiteral("insurance"), QStringLiteral("create"), QStringLiteral("--replace")},
         true},
        {{QStringLiteral("deductions"), QStringLiteral("carry-over"), QStringLiteral("--replace")},
         true},
        {{QStringLiteral("salary"), QStringLiteral("approve")}, true},
        {{QStringLiteral("insurance"), QStringLiteral("approve")}, true},
    };
    qsizetype copies = 0;
    for (const auto &r : runs) {
        SCOPED_TRACE(r.words.join(u' ').toStdString());
        const pension::testing::CliResult result = run(r.words);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        copies += embedded && r.rewrites;
        if (embedded)
            EXPECT_EQ(runCopies(), copies);
        EXPECT_EQ(result.err.contains(none), !embedded && r.rewrites) << result.err.toStdString();
    }
}

PENSION_BACKEND_TESTS(RunCopiesTest);

} // namespace
} // namespace pension::payroll::testing
