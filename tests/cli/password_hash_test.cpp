#include "cli/secret_input.h"
#include "data/year_setup.h"
#include "session/sign_in.h"
#include "support/command_line.h"
#include "support/test_database.h"

#include <QThread>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace pension;

namespace {

using pension::testing::CliResult;

// Runs `password-hash` with `input` on its standard input.
CliResult passwordHash(const QByteArray &input)
{
    return pension::testing::runCliWithInput({QStringLiteral("password-hash")}, input);
}

TEST(PasswordHash, ItsOutputSignsInTheMaintenanceAccount)
{
    const CliResult result = passwordHash("s3cret,\xD8\xB1\xD9\x85\xD8\xB2\n");
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << "no prompt when the input is not a terminal";
    ASSERT_TRUE(result.out.endsWith(u'\n'));
    const QString hash = result.out.trimmed();

    pension::testing::TestDatabase test(pension::testing::Backend::Sqlite);
    data::initialiseDatabase(test.db(), QStringLiteral("1397"));
    app::SignIn signIn(test.db(), {.user = QStringLiteral("service"), .passwordHash = hash});
    const auto user = signIn.signIn(QStringLiteral("service"), QStringLiteral("s3cret,رمز"));
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(user->maintenance);
    EXPECT_FALSE(signIn.signIn(QStringLiteral("service"), QStringLiteral("s3cret")).has_value());
}

TEST(PasswordHash, NoPasswordIsRefused)
{
    EXPECT_EQ(passwordHash("").status, 1);
    EXPECT_EQ(passwordHash("\n").status, 1);
}

// What the terminal shows while a password is typed into it: only the line break.
TEST(SecretInput, ATerminalDoesNotEchoThePassword)
{
    int terminal = -1;
    int program = -1;
    ASSERT_EQ(openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
    QString prompt;
    QTextStream err(&prompt);
    QString line;
    std::thread reader([&] { line = cli::readSecretLine(program, QStringLiteral("رمز: "), err); });

    // The user types once the prompt is there and the terminal has stopped echoing.
    termios mode{};
    for (int tries = 0; tries < 5000; ++tries) {
        tcgetattr(program, &mode);
        if (!(mode.c_lflag & ECHO))
            break;
        QThread::msleep(1);
    }
    ASSERT_EQ(write(terminal, "s3cret\n", 7), 7);
    reader.join();
    EXPECT_EQ(line, u"s3cret");
    EXPECT_EQ(prompt, u"رمز: ");

    QByteArray shown;
    pollfd ready{.fd = terminal, .events = POLLIN, .revents = 0};
    while (!shown.contains('\n') && poll(&ready, 1, 5000) > 0) {
        char buffer[256];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break;
        shown.append(buffer, got);
    }
    EXPECT_TRUE(shown.contains('\n')) << shown.toStdString();
    EXPECT_FALSE(shown.contains("s3cret")) << shown.toStdString();

    tcgetattr(program, &mode);
    EXPECT_TRUE(mode.c_lflag & ECHO) << "echo was not turned back on";
    close(program);
    close(terminal);
}

} // namespace
