/*
 * Builds the export path row of a monthly export panel and keeps its path in step with the chosen
 * month and kind word. The constructor lays out a label, a stretching path box and a folder button
 * wired to chooseFolder. setMonth and setWord rewrite a path already in the box through
 * proposedExportPath and withExportWord, and an empty box stays empty until a folder is chosen.
 * requirePath is read when exporting, and openWrittenFile hands the written file to a FileOpener,
 * warning through the same prompts when nothing opens it.
 */
#include "reports/screens/export_path_box.h"

#include "data/screens/screen_prompts.h"
#include "reports/export_path.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace pension::reports {

ExportPathBox::ExportPathBox(data::ScreenPrompts &prompts, QStringList words, QString extension,
                             QWidget *parent)
    : QWidget(parent), m_prompts(prompts), m_words(std::move(words)),
      m_extension(std::move(extension)), m_word(m_words.value(0))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("مسير ايجاد فايل :"), this));
    m_path = new QLineEdit(this);
    m_path->setMinimumWidth(360);
    layout->addWidget(m_path, 1);
    m_folder = new QPushButton(QStringLiteral("..."), this);
    m_folder->setToolTip(QStringLiteral("مسیر فایل را مشخص کنید"));
    layout->addWidget(m_folder);
    connect(m_folder, &QPushButton::clicked, this, &ExportPathBox::chooseFolder);
}

void ExportPathBox::setMonth(const QString &year, const QString &month)
{
    m_year = year;
    m_month = month;
    // A path kept from another month names that month's file: the name is proposed again.
    const QString path = m_path->text().trimmed();
    // Only a path the user already has is re-proposed: its folder is kept and its file name is
    // rebuilt for the new year and month.
    if (!path.isEmpty())
        m_path->setText(
            proposedExportPath(QFileInfo(path).path(), m_word, m_year, m_month, m_extension));
}

void ExportPathBox::setWord(const QString &word)
{
    m_word = word;
    if (!m_path->text().isEmpty())
        m_path->setText(withExportWord(m_path->text(), m_words, word));
}

void ExportPathBox::chooseFolder()
{
    // When no folder comes back from the prompt, the path in the box is left as it was.
    if (const auto folder = m_prompts.chooseFolder(this, QStringLiteral("مسیر فایل را مشخص کنید")))
        m_path->setText(proposedExportPath(*folder, m_word, m_year, m_month, m_extension));
}

QString ExportPathBox::requirePath()
{
    const QString path = m_path->text().trimmed();
    if (path.isEmpty())
        m_prompts.warn(this, QStringLiteral("لطفا مسير ايجاد فايل را مشخص کنيد"));
    return path;
}

FileOpener desktopOpener()
{
    return [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

void openWrittenFile(const FileOpener &open, data::ScreenPrompts &prompts, QWidget *parent,
                     const QString &path)
{
    if (!open(path))
        prompts.warn(parent, QStringLiteral("برنامه ای برای باز کردن فایل «") +
                                 QDir::toNativeSeparators(path) + QStringLiteral("» پیدا نشد"));
}

} // namespace pension::reports
