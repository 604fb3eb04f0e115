/*
 * Test helpers that inspect a PDF by running the pdfinfo and pdftotext command-line tools and
 * parsing what they print. pdfText also folds each extracted word with comparisonForm, so tests
 * can compare it with expected words passed through the same function.
 */
#include "pdf_text.h"

#include "data/persian_text.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace pension::testing {

namespace {

// Starts the program, waits up to a minute and returns what the chosen channel holds, read as
// UTF-8. Only that one channel is read.
QString run(const QString &program, const QStringList &arguments,
            QProcess::ProcessChannel channel = QProcess::StandardOutput)
{
    QProcess process;
    process.setReadChannel(channel);
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAll());
}

QString pdfInfo(const QString &path, const QString &field)
{
    // Finds the line of pdfinfo's output that begins with the field name and a colon, and returns
    // the rest of that line trimmed. A missing field gives an empty string, so pdfPageCount then
    // returns 0.
    const QRegularExpression line(QLatin1Char('^') + field + QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

} // namespace

bool printedOnOneLine(const QString &pdfText, const QString &words)
{
    const QStringList lines = pdfText.split(QLatin1Char('\n'));
    const QStringList wanted = words.split(QLatin1Char(' '));
    // True when some single line holds every wanted word after folding, in any order. For example,
    // "x y" matches a line reading "y ... x".
    return std::any_of(lines.begin(), lines.end(), [&wanted](const QString &line) {
        return std::all_of(wanted.begin(), wanted.end(), [&line](const QString &word) {
            return line.contains(data::comparisonForm(word));
        });
    });
}

void ensureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    // The offscreen platform lets the tests draw without a display, unless the environment already
    // names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they must outlive it. The application
    // itself is never deleted.
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

QString pdfText(const QString &path, int page)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << path << QStringLiteral("-");
    // The PDF names shaped letters by their presentation forms, and pdftotext marks runs with
    // direction controls; searching reads both back to plain letters.
    QString text =
        run(QStringLiteral("pdftotext"), arguments).normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    // Word by word, since comparisonForm leaves spaces out and the checks read the layout.
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString folded;
    // Copies the blanks between words unchanged and folds each word on its own, so the layout's
    // columns and line breaks survive. The text after the last word is appended at the end.
    qsizetype at = 0;
    for (const QRegularExpressionMatch &match : word.globalMatch(text)) {
        folded += QStringView(text).sliced(at, match.capturedStart() - at);
        folded += data::comparisonForm(match.capturedView());
        at = match.capturedEnd();
    }
    return folded + QStringView(text).sliced(at);
}

int pdfPageCount(const QString &path)
{
    return pdfInfo(path, QStringLiteral("Pages")).toInt();
}

QString pdfComplaints(const QString &path)
{
    return run(QStringLiteral("pdfinfo"), {path}, QProcess::StandardError);
}

QString pdfPageSizeMm(const QString &path)
{
    // "1238.74 x 595.276 pts"
    const QStringList words = pdfInfo(path, QStringLiteral("Page size")).split(QLatin1Char(' '));
    auto mm = [](const QString &points) {
        // Converts points to millimetres. For "1238.74 x 595.276 pts", 1238.74 × 25.4 / 72 rounds
        // to 437 and 595.276 rounds to 210. Fewer than three words gives an empty string.
        return QString::number(std::lround(points.toDouble() * 25.4 / 72));
    };
    return words.size() >= 3 ? mm(words[0]) + QStringLiteral(" x ") + mm(words[2]) : QString();
}

} // namespace pension::testing
