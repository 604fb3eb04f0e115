/*
 * Builds the about window as a vertical stack of centred widgets: a title, the database kind in
 * use, the program version and a close button. The button, a mouse press on the window and the key
 * help all end it through accept.
 */
#include "shell/screens/about_dialog.h"

#include "data/screens/key_help_panel.h"
#include "shell/version.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pension::app {

AboutDialog::AboutDialog(data::Dialect::Kind database, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("درباره تیرناک"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("حقوق بازنشستگان"), this);
    QFont font = title->font();
    font.setBold(true);
    // The title is six points larger than the label's inherited font.
    font.setPointSize(font.pointSize() + 6);
    title->setFont(font);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("تحت شبکه"), this), 0, Qt::AlignCenter);
    // The database this copy actually works on.
    const QString product = database == data::Dialect::Kind::Postgres ? QStringLiteral("PostgreSQL")
                                                                      : QStringLiteral("SQLite");
    layout->addWidget(new QLabel(QStringLiteral("بانک اطلاعاتي : ") + product, this), 0,
                      Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("Version ") + programVersion(), this);
    layout->addWidget(version, 0, Qt::AlignCenter);
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignCenter);
    setMinimumWidth(320);
    // Both key help lines name the exit, since the close button and Esc each leave the window.
    data::installKeyHelp(*this, [] {
        return data::enterEscapeLines(QStringLiteral("خروج"), QStringLiteral("خروج"));
    });
}

// Any press that reaches the dialog itself accepts it; the event is not passed on to QDialog.
void AboutDialog::mousePressEvent(QMouseEvent *)
{
    accept();
}

} // namespace pension::app
