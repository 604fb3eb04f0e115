/*
 * Reads one secret line from a file descriptor. Input that is not a terminal is read as it comes.
 * A terminal first gets the prompt, then has echo turned off for the read by a guard that restores
 * the saved settings when it goes out of scope, even when the read throws.
 */
#include "cli/secret_input.h"

#include "data/error.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace pension::cli {

namespace {

Error systemError(const QString &what)
{
    return Error(what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

// Keeps a terminal from echoing while it lives; the line break still shows, so the next output
// starts on a line of its own.
class EchoOff {
public:
    explicit EchoOff(int fd) : m_fd(fd)
    {
        if (tcgetattr(fd, &m_saved) != 0)
            throw systemError(QStringLiteral("تنظیمات پایانه خوانده نشد"));
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        if (tcsetattr(fd, TCSANOW, &quiet) != 0)
            throw systemError(QStringLiteral("نمایش رمز در پایانه خاموش نشد"));
    }
    ~EchoOff() { tcsetattr(m_fd, TCSANOW, &m_saved); }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    int m_fd;
    termios m_saved{};
};

QByteArray readLine(int fd)
{
    QByteArray line;
    char byte = 0;
    for (;;) {
        // Reads one byte at a time so nothing past the line break is taken from fd; a read
        // interrupted by a signal (EINTR) is retried.
        const ssize_t got = read(fd, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw systemError(QStringLiteral("ورودی خوانده نشد"));
        // End of input also ends the line, so an empty stream gives an empty string.
        if (got == 0 || byte == '\n')
            break;
        line.append(byte);
    }
    // A trailing carriage return is dropped, so "secret\r\n" gives "secret".
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

QString readSecretLine(int fd, const QString &prompt, QTextStream &err)
{
    if (!isatty(fd))
        return QString::fromUtf8(readLine(fd));
    err << prompt;
    err.flush();
    const EchoOff quiet(fd);
    return QString::fromUtf8(readLine(fd));
}

} // namespace pension::cli
