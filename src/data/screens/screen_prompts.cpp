/*
 * Puts every message box, input box and folder chooser that a screen opens behind one overridable
 * class, whose shared instance comes from standard(). Before a box shows its text, shown() splits
 * the message into plain runs and «»-quoted paths. Plain runs get Persian digits and single
 * spaces. Paths keep their own characters and are isolated as left to right. attempt() runs a
 * piece of work and routes what it throws to fail() or connectionLost(), so callers only check its
 * boolean.
 */
#include "data/screens/screen_prompts.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/screens/reconnect_dialog.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

namespace pension::data {

namespace {

std::optional<QString> input(QWidget *parent, const QString &caption, const QString &label,
                             QLineEdit::EchoMode echo)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, caption, label, echo, QString(), &ok);
    // An accepted box with nothing typed gives an empty string; only a cancel gives nullopt.
    return ok ? std::optional<QString>(typed) : std::nullopt;
}

// A run of the message outside a path: Persian digits, and a run of spaces (the old fixed-width
// boxes' way to break a line) one space, so the box wraps the text as one sentence.
QString plainRun(QStringView run)
{
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    return displayDigits(run).replace(spaces, QStringLiteral(" "));
}

// Isolates a run as left to right inside the right-to-left message.
QString leftToRight(QStringView run)
{
    // U+2066 and U+2069 are the Unicode left-to-right isolate and pop-directional-isolate marks.
    return QChar(0x2066) + run.toString() + QChar(0x2069);
}

} // namespace

QString ScreenPrompts::shown(const QString &message)
{
    static const QRegularExpression path(QStringLiteral("«([^«»]*[/\\\\][^«»]*)»"));
    QString result;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = path.globalMatch(message); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        result += plainRun(QStringView(message).mid(from, found.capturedStart() - from)) +
                  u'«' + leftToRight(found.capturedView(1)) + u'»';
        from = found.capturedEnd();
    }
    return result + plainRun(QStringView(message).mid(from));
}

bool ScreenPrompts::confirm(QWidget *parent, const QString &question)
{
    // No is the default button, so pressing Enter answers No.
    return QMessageBox::warning(parent, QStringLiteral("هشدار"), shown(question),
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void ScreenPrompts::warn(QWidget *parent, const QString &message)
{
    QMessageBox::warning(parent, QStringLiteral("هشدار"), shown(message));
}

void ScreenPrompts::fail(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, QStringLiteral("خطا"), shown(message));
}

void ScreenPrompts::inform(QWidget *parent, const QString &message)
{
    QMessageBox::information(parent, QStringLiteral("پیام"), shown(message));
}

std::optional<QString> ScreenPrompts::askPassword(QWidget *parent, const QString &caption,
                                                  const QString &label)
{
    return input(parent, caption, label, QLineEdit::Password);
}

std::optional<QString> ScreenPrompts::ask(QWidget *parent, const QString &caption,
                                          const QString &prompt)
{
    return input(parent, caption, prompt, QLineEdit::Normal);
}

std::optional<QString> ScreenPrompts::chooseFolder(QWidget *parent, const QString &caption)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, caption);
    // The chooser returns an empty string when cancelled, so that case becomes nullopt.
    return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

bool ScreenPrompts::attempt(QWidget *parent, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const ConnectionLost &lost) {
        connectionLost(parent, lost);
        return false;
    } catch (const Error &error) {
        fail(parent, error.message());
        return false;
    }
}

void ScreenPrompts::connectionLost(QWidget *parent, const ConnectionLost &lost)
{
    ReconnectDialog dialog(lost.database(), parent);
    if (dialog.exec() == QDialog::Accepted)
        inform(parent, QStringLiteral("ارتباط با پایگاه داده دوباره برقرار شد؛ آنچه تایپ کرده "
                                      "بودید روی صفحه است و می‌توانید آن را ثبت کنید"));
}

ScreenPrompts &ScreenPrompts::standard()
{
    static ScreenPrompts prompts;
    return prompts;
}

} // namespace pension::data
