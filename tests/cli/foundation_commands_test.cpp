#include "support/command_line.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pension;
using pension::testing::CliResult;
using pension::testing::runCli;

namespace {

class FoundationCommandsTest : public ::testing::Test {
protected:
    QStringList withDb(const QStringList &words) const
    {
        return QStringList{QStringLiteral("--db"), m_url} + words;
    }
    QTemporaryDir m_folder;
    QString m_url = QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("x.db"));
};

TEST_F(FoundationCommandsTest, InitTwiceThenNewYearFromIt)
{
    EXPECT_EQ(runCli(withDb({QStringLiteral("init"), QStringLiteral("--year"), QStringLiteral("1397")})).status, 0);
    EXPECT_EQ(runCli(withDb({QStringLiteral("init"), QStringLiteral("--year"), QStringLiteral("1397")})).status, 0);
    const CliResult created = runCli(withDb({QStringLiteral("new-year"), QStringLiteral("1398"),
                                             QStringLiteral("--from"), QStringLiteral("1397")}));
    EXPECT_EQ(created.status, 0) << created.err.toStdString();
    const CliResult again = runCli(withDb({QStringLiteral("new-year"), QStringLiteral("1398")}));
    EXPECT_EQ(again.status, 1);
    EXPECT_FALSE(again.err.isEmpty());
}

TEST_F(FoundationCommandsTest, ExitStatusSeparatesRefusalFromWrongUsage)
{
    const struct {
        QStringList words;
        int status;
    } cases[] = {
        {{QStringLiteral("init"), QStringLiteral("--year"), QStringLiteral("97")}, 1},
        {{QStringLiteral("init")}, 2},
        {{QStringLiteral("no-such-command")}, 2},
        {{QStringLiteral("init"), QStringLiteral("--year"), QStringLiteral("1397"), QStringLiteral("extra")}, 2},
        {{QStringLiteral("new-year"), QStringLiteral("1398"), QStringLiteral("--from"), QStringLiteral("1390")}, 1},
    };
    for (const auto &c : cases) {
        const CliResult result = runCli(withDb(c.words));
        EXPECT_EQ(result.status, c.status) << c.words.join(u' ').toStdString();
        EXPECT_FALSE(result.err.isEmpty());
    }
}

TEST_F(FoundationCommandsTest, WordsPrintsTheAmountExactly)
{
    const CliResult result = runCli({QStringLiteral("words"), QStringLiteral("2018")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, QStringLiteral("   دو  هزار  و هجده \n"));
}

} // namespace
