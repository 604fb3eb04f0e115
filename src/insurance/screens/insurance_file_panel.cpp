/*
 * Sets up the month file panel for the insurer's sheet. The same two words serve as the choice
 * labels and as the file-name word, with an .xls suffix. chosen sets the path word to match the
 * choice. writeFile maps choice 0 to retirees and any other to heirs, then writes the sheet and
 * reports it.
 */
#include "insurance/screens/insurance_file_panel.h"

#include "insurance/insurance_sheet.h"
#include "reports/screens/export_path_box.h"

namespace pension::insurance {

namespace {

const QStringList kindWords{QStringLiteral("بیمه_بازنشستگان"), QStringLiteral("بیمه_موظفین")};

} // namespace

InsuranceFilePanel::InsuranceFilePanel(app::Session &session, data::ScreenPrompts &prompts,
                                       QWidget *parent)
    : MonthFilePanel(session, prompts, kindWords, kindWords, QStringLiteral(".xls"), parent)
{
}

void InsuranceFilePanel::chosen(int index)
{
    pathBox()->setWord(kindWords.at(index));
}

void InsuranceFilePanel::writeFile(const QString &path)
{
    const PayeeKind kind = choice() == 0 ? PayeeKind::Retirees : PayeeKind::Movazafin;
    tellAndOpen(path, writeInsuranceSheet(session().database(), selection().month, kind, path));
}

} // namespace pension::insurance
