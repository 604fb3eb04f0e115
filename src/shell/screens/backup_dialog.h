#pragma once

#include "session/session.h"

#include <QDate>
#include <QDialog>

class QTableWidget;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {

class AutomaticBackups;
class WaitDialog;

// The file "پشتیبان گیری" proposes in `folder` on `day`: named by its Solar Hijri date, so a
// folder of backups reads in order (pension-1405-09-22.backup).
QString proposedBackupFile(const QString &folder, const QDate &day);

// Backs the database up now to a file the administrator chooses, and lists the automatic backups
// of the embedded database with their dates and sizes.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    // `automatic`: null on a server database, whose backups are the office's job.
    BackupDialog(Session &session, const AutomaticBackups *automatic, data::ScreenPrompts &prompts,
                 QWidget *parent);

    // Only administrators back up; anyone else is told so. True when `session`'s user may.
    static bool allowed(const Session &session, data::ScreenPrompts &prompts, QWidget *parent);

    // Writes the backup, then says where and how long it took; a failure is shown and leaves
    // nothing behind. True when written.
    bool backUpTo(const QString &file);

    const QTableWidget &automaticList() const { return *m_list; }

private:
    void chooseFile();
    void fillList(const AutomaticBackups &automatic);

    Session &m_session;
    data::ScreenPrompts &m_prompts;
    QTableWidget *m_list = nullptr;
    WaitDialog *m_wait;
};

} // namespace pension::app
