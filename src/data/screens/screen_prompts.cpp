#include "data/screens/screen_prompts.h"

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

ScreenPrompts &ScreenPrompts::standard()
{
    static ScreenPrompts prompts;
    return prompts;
}

} // namespace pension::data
