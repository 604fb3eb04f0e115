/*
 * Drives the `words` command by running the single command returned by wordsCommands() with a
 * Context over string streams, then checks its exact printed words, its error for an amount that
 * is not a number, and its usage errors.
 */
#include "cli/words_command.h"
#include "data/error.h"

#include <gtest/gtest.h>

namespace pension::cli {
namespace {

// Runs `words` with the given arguments and returns what it printed.
QString runWords(const QStringList &arguments)
{
    const QList<Command> commands = wordsCommands();
    // runWords assumes the command list holds one entry and runs only the first.
    EXPECT_EQ(commands.size(), 1);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    Context context(Arguments(arguments), outStream, errStream, QString(), QString());
    commands.first().run(context);
    // The stream buffers its text, so it is flushed before the string is read.
    outStream.flush();
    // A successful run writes nothing to the error stream.
    EXPECT_TRUE(err.isEmpty());
    return out;
}

TEST(WordsCommand, PrintsTheWordsExactlyWithANewline)
{
    // The expected strings keep their exact spacing, leading and inner spaces included.
    EXPECT_EQ(runWords({QStringLiteral("2018")}), QStringLiteral("   دو  هزار  و هجده \n"));
    // Persian digits with a thousands separator are read as a number.
    EXPECT_EQ(runWords({QStringLiteral("۱٬۰۰۰")}), QStringLiteral("   يك  هزار \n"));
    EXPECT_EQ(runWords({QStringLiteral("0")}), QStringLiteral("صفر\n"));
}

TEST(WordsCommand, RefusesANonNumberWithAPersianMessage)
{
    try {
        runWords({QStringLiteral("12x")});
        // Reached only if the command returned without throwing.
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("12x")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("مبلغ معتبری نیست")));
    }
}

TEST(WordsCommand, WrongUsageIsAUsageError)
{
    // Both no amount and two amounts are usage errors.
    EXPECT_THROW(runWords({}), UsageError);
    EXPECT_THROW(runWords({QStringLiteral("1"), QStringLiteral("2")}), UsageError);
}

} // namespace
} // namespace pension::cli
