/*
 * Sets up the month-file panel for the salary text files. It gives the panel three kinds with
 * their captions and file-name words, the ".txt" extension, and an extra tick box. Choosing a kind
 * swaps the word in the proposed path and shows the tick box only for instalments. Writing builds
 * a request from the kind, the month selection and the working year, and runs it under a progress
 * window.
 */
#include "payroll/screens/salary_file_panel.h"

#include "data/screens/progress_run.h"
#include "data/screens/screen_prompts.h"
#include "reports/screens/export_path_box.h"

#include <QCheckBox>

namespace pension::payroll {

namespace {

// The kinds in the order of SalaryFileKind.
const QStringList kindCaptions{QStringLiteral("مزایا / کسور"), QStringLiteral("ریز اقساط"),
                               QStringLiteral("افراد تحت تکفل")};
// Same order as kindCaptions, so chosen(index) takes the word at the same index.
const QStringList kindWords{QStringLiteral("مزایا_کسور"), QStringLiteral("ریز_اقصاط"),
                            QStringLiteral("افراد_تحت_تکفل")};

} // namespace

SalaryFilePanel::SalaryFilePanel(app::Session &session, data::ScreenPrompts &prompts,
                                 QWidget *parent)
    : MonthFilePanel(session, prompts, kindCaptions, kindWords, QStringLiteral(".txt"), parent),
      m_healthArrears(
          new QCheckBox(QStringLiteral("معوقه بیمه سلامت به فایل ریز اقساط اضافه شود"), this))
{
    addBox(m_healthArrears);
    // Hidden at first; chosen() shows it when instalments are chosen.
    m_healthArrears->setVisible(false);
}

void SalaryFilePanel::chosen(int index)
{
    pathBox()->setWord(kindWords.at(index));
    m_healthArrears->setVisible(kind() == SalaryFileKind::Instalments);
}

void SalaryFilePanel::writeFile(const QString &path)
{
    // A tick left on from an earlier instalments choice is ignored for the other kinds.
    const SalaryFileRequest request{.kind = kind(),
                                    .selection = selection(),
                                    .workingYear = session().workingYear(),
                                    .withHealthArrears = kind() == SalaryFileKind::Instalments &&
                                                         m_healthArrears->isChecked()};
    app::runWithProgress(this, QStringLiteral("ایجاد فایل"),
                         [&](const app::ProgressCallback &progress) {
                             writeSalaryFile(session().database(), request, path, progress);
                         });
    tellWritten();
}

} // namespace pension::payroll
