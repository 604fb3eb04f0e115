#include "data/screens/screen_prompts.h"

#include "data/error.h"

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

void ScreenPrompts::inform(QWidget *parent, const QString &message)
{
    QMessageBox::information(parent, QStringLiteral("پیام"), message);
}

void ScreenPrompts::fail(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, QStringLiteral("خطا"), message);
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
