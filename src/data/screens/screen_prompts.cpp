#include "data/screens/screen_prompts.h"

#include "data/error.h"

#include <QInputDialog>
#include <QMessageBox>

namespace pension::data {

bool ScreenPrompts::confirm(QWidget *parent, const QString &question)
{
    return QMessageBox::warning(parent, QStringLiteral("هشدار"), question,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void ScreenPrompts::warn(QWidget *parent, const QString &message)
{
    QMessageBox::warning(parent, QStringLiteral("هشدار"), message);
}

void ScreenPrompts::fail(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, QStringLiteral("خطا"), message);
}

std::optional<QString> ScreenPrompts::ask(QWidget *parent, const QString &caption,
                                          const QString &prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, {}, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

bool ScreenPrompts::attempt(QWidget *parent, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const Error &error) {
        fail(parent, error.message());
        return false;
    }
}

ScreenPrompts &ScreenPrompts::standard()
{
    static ScreenPrompts prompts;
    return prompts;
}

} // namespace pension::data
