#include "insurance/screens/insurance_file_panel.h"

#include "data/screens/screen_prompts.h"
#include "insurance/insurance_sheet.h"
#include "reports/screens/export_path_box.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace pension::insurance {

namespace {

const QString retireesWord = QStringLiteral("بیمه_بازنشستگان");
const QString heirsWord = QStringLiteral("بیمه_موظفین");

} // namespace

InsuranceFilePanel::InsuranceFilePanel(data::Database &database, data::ScreenPrompts &prompts,
                                       QWidget *parent)
    : QWidget(parent), openWritten([](const QString &path) {
          QDesktopServices::openUrl(QUrl::fromLocalFile(path));
      }),
      m_database(database), m_prompts(prompts),
      m_retirees(new QRadioButton(retireesWord, this)), m_heirs(new QRadioButton(heirsWord, this)),
      m_path(new reports::ExportPathBox(prompts, {retireesWord, heirsWord},
                                        QStringLiteral(".xls"), this))
{
    m_retirees->setChecked(true);
    auto *frame = new QGroupBox(QStringLiteral("لطفا نوع خروجی فایل را مشخص کنید "), this);
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_retirees);
    choices->addWidget(m_heirs);
    choices->addStretch(1);
    auto *write = new QPushButton(QStringLiteral("ایجاد فایل"), this);
    auto *exit = new QPushButton(QStringLiteral("خروج"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(write);
    buttons->addWidget(exit);
    buttons->addStretch(1);
    auto *inner = new QVBoxLayout(frame);
    inner->addLayout(choices);
    inner->addWidget(m_path);
    inner->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    connect(m_retirees, &QRadioButton::toggled, this, [this](bool chosen) {
        m_path->setWord(chosen ? retireesWord : heirsWord);
    });
    connect(write, &QPushButton::clicked, this, &InsuranceFilePanel::writeFile);
    connect(exit, &QPushButton::clicked, this, &InsuranceFilePanel::closed);
}

void InsuranceFilePanel::setMonth(const payroll::SalaryMonth &month)
{
    m_month = month;
    m_path->setMonth(month.year, month.month);
}

void InsuranceFilePanel::writeFile()
{
    const QString path = m_path->requirePath();
    if (path.isEmpty() || !m_month)
        return;
    const PayeeKind kind = m_retirees->isChecked() ? PayeeKind::Retirees : PayeeKind::Movazafin;
    if (m_prompts.attempt(this, [&] { writeInsuranceSheet(m_database, *m_month, kind, path); }))
        openWritten(path);
}

} // namespace pension::insurance
