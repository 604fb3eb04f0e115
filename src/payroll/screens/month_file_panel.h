#pragma once

#include "payroll/salary_list_selection.h"
#include "reports/screens/export_path_box.h"
#include "reports/xls_workbook.h"
#include "session/session.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::payroll {

// What the salary list's file panels share: the title, a choice of kind, "مسير ايجاد فايل :" with
// the path box and folder button, "ایجاد فایل" and "خروج". The list screen shows a panel in place
// of its grid for the month it shows.
class MonthFilePanel : public QWidget {
    Q_OBJECT
public:
    // The month shown, its rows in the grid's order.
    void open(const SalaryListSelection &selection);

    int choice() const;
    QRadioButton *choiceButton(int index) const { return m_choices.at(index); }
    reports::ExportPathBox *pathBox() const { return m_path; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *exitButton() const { return m_exit; }
    // What opens a written sheet, the desktop's program for it at first; false when nothing
    // opened it. Tests put their own in its place.
    void setOpener(reports::FileOpener opener) { m_open = std::move(opener); }

    // "ایجاد فایل": with a path, the file of the chosen kind; a failure is shown and leaves no
    // file.
    void createFile();
    // "خروج" (Esc)
    void leave();

Q_SIGNALS:
    void closed();
    void written(); // a file was written: the screen reloads its list

protected:
    // `choices` are the captions of the kinds, the first chosen at first; `words` and `extension`
    // make the proposed file name.
    MonthFilePanel(app::Session &session, data::ScreenPrompts &prompts, const QStringList &choices,
                   const QStringList &words, const QString &extension, QWidget *parent);

    // Writes the file of the chosen kind at `path`; throws Error to refuse or on failure.
    virtual void writeFile(const QString &path) = 0;
    // Another kind was chosen.
    virtual void chosen(int index) { Q_UNUSED(index); }
    // Puts a panel's own box under the choice of kind.
    void addBox(QWidget *box);
    // "ايجاد فايل با موفقيت به پايان رسيد"
    void tellWritten();
    // A sheet written at `path`: told with the number of its sheets, then opened; when nothing
    // opens it, where it lies is said.
    void tellAndOpen(const QString &path, const reports::XlsWritten &written);

    app::Session &session() const { return m_session; }
    data::ScreenPrompts &prompts() const { return m_prompts; }
    const SalaryListSelection &selection() const { return m_selection; }

private:
    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    SalaryListSelection m_selection;
    QList<QRadioButton *> m_choices;
    QVBoxLayout *m_boxes = nullptr;
    reports::ExportPathBox *m_path = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_exit = nullptr;
    reports::FileOpener m_open;
};

} // namespace pension::payroll
