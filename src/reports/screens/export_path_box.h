#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::reports {

// "مسير ايجاد فايل :" with its path box and folder button, as every monthly export panel has it:
// a chosen folder proposes `<folder>/<word>_sal_<year>_Mah_<month><extension>`, and a change of
// kind swaps the kind word in the path already there.
class ExportPathBox : public QWidget {
    Q_OBJECT
public:
    // `words`: the kind words of the panel, the first one chosen at first.
    ExportPathBox(data::ScreenPrompts &prompts, QStringList words, QString extension,
                  QWidget *parent = nullptr);

    // A path already in the box is proposed again for this month, in its folder.
    void setMonth(const QString &year, const QString &month);
    // The kind chosen: its word replaces the other kinds' words in the path.
    void setWord(const QString &word);
    // Asks for a folder ("مسیر فایل را مشخص کنید") and proposes the file name in it.
    void chooseFolder();

    // The path typed or proposed; empty (after the warning "لطفا مسير ايجاد فايل را مشخص کنيد")
    // when there is none.
    QString requirePath();

    QLineEdit *pathBox() const { return m_path; }
    QPushButton *folderButton() const { return m_folder; }

private:
    data::ScreenPrompts &m_prompts;
    QStringList m_words;
    QString m_extension;
    QString m_word;
    QString m_year;
    QString m_month;
    QLineEdit *m_path = nullptr;
    QPushButton *m_folder = nullptr;
};

// What opens a written file: the desktop's program for it, unless a test puts its own in its place;
// false when nothing opened it.
using FileOpener = std::function<bool(const QString &path)>;
FileOpener desktopOpener();
// Opens a file just written; when nothing opens it, says where it lies.
void openWrittenFile(const FileOpener &open, data::ScreenPrompts &prompts, QWidget *parent,
                     const QString &path);

} // namespace pension::reports
