/*
 * Checks the command line's --version and --manual output. The version line must carry
 * programVersion() exactly, and the manual page must name every command from allCommands() with
 * its summary.
 */
#include "cli/command.h"
#include "shell/version.h"
#include "support/command_line.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pension::cli {
namespace {

TEST(AboutTheProgram, VersionComesFromTheBuild)
{
    const testing::CliResult version = testing::runCli({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    // The whole output must be "pension-cli ", the version and one newline, so any extra text
    // fails the test.
    EXPECT_EQ(version.out, QStringLiteral("pension-cli ") + app::programVersion() + u'\n');
    // The version must start with two dot-separated numbers, such as "1.4".
    EXPECT_TRUE(app::programVersion().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+"))));
}

// The manual page is written from the command table: every command with its words and summary.
TEST(AboutTheProgram, ManualPageListsEveryCommand)
{
    const testing::CliResult manual = testing::runCli({QStringLiteral("--manual")});
    ASSERT_EQ(manual.status, 0);
    EXPECT_TRUE(manual.out.startsWith(QStringLiteral(".TH PENSION-CLI 1")));
    for (const Command &command : allCommands()) {
        SCOPED_TRACE(command.name.toStdString());
        EXPECT_FALSE(command.summary.isEmpty());
        QString name = command.name;
        // The name is copied first because QString::replace changes the string it is called on.
        // Hyphens are escaped as "\-", the form the manual page prints them in.
        EXPECT_TRUE(manual.out.contains(QStringLiteral(".B ") + name.replace(u'-', QStringLiteral("\\-"))));
        // Only the first 20 characters of each summary are matched, with the same hyphen escaping
        // as the name.
        EXPECT_TRUE(manual.out.contains(command.summary.left(20).replace(u'-', QStringLiteral("\\-"))));
    }
    // Each section heading must appear somewhere in the page.
    for (const char *section : {".SH EXIT STATUS", ".SH EXAMPLES", ".SH OPTIONS"})
        EXPECT_TRUE(manual.out.contains(QLatin1String(section))) << section;
}

} // namespace
} // namespace pension::cli
