/*
 * Builds the backup window: a button for a manual backup to a chosen file, plus either a table of
 * automatic backups or a note that the server's backups are handled elsewhere. Rights are checked
 * by the caller through allowed before construction; the constructor itself checks none. backUpTo
 * shows the wait window, times the copy and reports the path and the elapsed seconds through
 * m_prompts.
 */
#include "shell/screens/backup_dialog.h"

#include "data/backup.h"
#include "data/digits.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "data/solar_date.h"
#include "shell/automatic_backups.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pension::app {

namespace {

QString shownDate(const QDateTime &written)
{
    // The date and time are built with Latin digits first, then the whole string is converted in
    // one pass.
    const QString text = data::formatSolarDate(data::solarDate(written.date())) + u' ' +
                         written.time().toString(QStringLiteral("HH:mm"));
    return data::displayDigits(text);
}

QString shownSize(qint64 bytes)
{
    // Rounds up to whole kilobytes, so a non-empty file never shows as zero: 1 byte gives 1, 1024
    // gives 1 and 1025 gives 2. The C locale keeps the number independent of the system locale.
    const qint64 kilobytes = (bytes + 1023) / 1024;
    return data::displayDigits(QLocale::c().toString(kilobytes)) + QStringLiteral(" کیلوبایت");
}

QString shownSeconds(qint64 milliseconds)
{
    // One decimal place: 1234 ms gives "1.2", and the dot is then replaced by U+066B.
    return data::displayDigits(QString::number(milliseconds / 1000.0, 'f', 1))
        .replace(u'.', QChar(0x066B)); // the Arabic decimal separator
}

} // namespace

BackupDialog::BackupDialog(Session &session, const AutomaticBackups *automatic,
                           data::ScreenPrompts &prompts, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts), m_wait(new WaitDialog(this))
{
    setWindowTitle(QStringLiteral("پشتیبان گیری"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    auto *backUp = new QPushButton(QStringLiteral("پشتیبان گیری در فایل ..."), this);
    connect(backUp, &QPushButton::clicked, this, &BackupDialog::chooseFile);
    layout->addWidget(backUp);
    layout->addWidget(new QLabel(QStringLiteral("پشتیبان های خودکار"), this));
    // m_list is created only here; on a server database it stays null.
    if (automatic) {
        m_list = new QTableWidget(0, 3, this);
        m_list->setHorizontalHeaderLabels(
            {QStringLiteral("فایل"), QStringLiteral("تاریخ"), QStringLiteral("اندازه")});
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->verticalHeader()->hide();
        m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_list->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(m_list);
        fillList(*automatic);
    } else {
        layout->addWidget(new QLabel(
            QStringLiteral("پشتیبان گیری خودکار بانک اطلاعات سرور بر عهده مسئول شبکه است"), this));
    }
    auto *close = new QPushButton(QStringLiteral("بستن"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
    resize(520, 360);
}

bool BackupDialog::allowed(const Session &session, data::ScreenPrompts &prompts, QWidget *parent)
{
    // rights.all is the only right checked. Any other user gets a failure message and false.
    if (session.user().rights.all)
        return true;
    prompts.fail(parent, QStringLiteral("پشتیبان گیری فقط برای مدیر سیستم مجاز است"));
    return false;
}

void BackupDialog::fillList(const AutomaticBackups &automatic)
{
    // Rows follow the order in which files() returns them.
    const QList<BackupFile> files = automatic.files();
    m_list->setRowCount(int(files.size()));
    for (int row = 0; row < files.size(); ++row) {
        const BackupFile &file = files.at(row);
        // Only the file name is shown; the folder part of the path stays out of the table.
        m_list->setItem(row, 0, new QTableWidgetItem(QFileInfo(file.path).fileName()));
        m_list->setItem(row, 1, new QTableWidgetItem(shownDate(file.written)));
        m_list->setItem(row, 2, new QTableWidgetItem(shownSize(file.size)));
    }
}

QString proposedBackupFile(const QString &folder, const QDate &day)
{
    // Slashes of the formatted Solar date become hyphens so the date cannot split the name into
    // folders. For example, 1403/01/05 gives pension-1403-01-05.backup.
    return folder + QStringLiteral("/pension-") +
           data::formatSolarDate(data::solarDate(day)).replace(u'/', u'-') +
           QStringLiteral(".backup");
}

void BackupDialog::chooseFile()
{
    // Proposes today's name in the home folder. An empty result means the dialog was cancelled.
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("پشتیبان گیری"),
        proposedBackupFile(QDir::homePath(), QDate::currentDate()));
    if (!file.isEmpty())
        backUpTo(file);
}

bool BackupDialog::backUpTo(const QString &file)
{
    m_wait->start();
    QCoreApplication::processEvents(); // paint the wait window before the copy holds the thread
    // Timing starts after the wait window has been painted, so the reported seconds cover the copy
    // itself.
    QElapsedTimer took;
    took.start();
    // attempt reports any failure itself. Only on success are the path and duration shown.
    const bool written = m_prompts.attempt(this, [&] {
        // The file dialog has already asked before choosing a file that exists.
        data::backupDatabase(m_session.database(), file, data::ExistingFile::Replace);
    });
    if (written)
        m_prompts.inform(this, QStringLiteral("پشتیبان در فایل «") +
                                   QDir::toNativeSeparators(file) +
                                   QStringLiteral("» نوشته شد؛ زمان: ") +
                                   shownSeconds(took.elapsed()) + QStringLiteral(" ثانیه"));
    return written;
}

} // namespace pension::app
