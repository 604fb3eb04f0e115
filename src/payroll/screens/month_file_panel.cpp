/*
 * Builds the common file panel. The radio buttons are numbered in a button group by their order,
 * and only the button being turned on calls chosen() with its index. open() hands the month to the
 * path box. createFile() asks the path box for a path, runs writeFile inside the prompts' attempt,
 * and emits written only when that succeeds. leave() hides the panel and emits closed.
 */
#include "payroll/screens/month_file_panel.h"

#include "data/screens/screen_prompts.h"
#include "reports/screens/export_path_box.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace pension::payroll {

namespace {

QString fileWritten()
{
    return QStringLiteral("ايجاد فايل با موفقيت به پايان رسيد");
}

} // namespace

MonthFilePanel::MonthFilePanel(app::Session &session, data::ScreenPrompts &prompts,
                               const QStringList &choices, const QStringList &words,
                               const QString &extension, QWidget *parent)
    : QWidget(parent), m_session(session), m_prompts(prompts), m_open(reports::desktopOpener())
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("لطفا نوع خروجی فایل را مشخص کنید "), this));

    auto *kinds = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    for (const QString &caption : choices) {
        auto *button = new QRadioButton(caption, this);
        // The id is the button's index in m_choices, which choice(), chosen() and the subclasses'
        // index lookups rely on.
        group->addButton(button, int(m_choices.size()));
        kinds->addWidget(button);
        m_choices << button;
    }
    kinds->addStretch();
    // The first button is checked before the connect, so chosen() is not called for the starting
    // choice; the path box must already propose the first word.
    m_choices.first()->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            chosen(index);
    });
    layout->addLayout(kinds);

    m_boxes = new QVBoxLayout;
    layout->addLayout(m_boxes);
    m_path = new reports::ExportPathBox(prompts, words, extension, this);
    layout->addWidget(m_path);

    auto *commands = new QHBoxLayout;
    m_create = new QPushButton(QStringLiteral("ایجاد فایل"), this);
    m_exit = new QPushButton(QStringLiteral("خروج"), this);
    commands->addWidget(m_create);
    commands->addWidget(m_exit);
    commands->addStretch();
    layout->addLayout(commands);
    layout->addStretch();
    connect(m_create, &QPushButton::clicked, this, &MonthFilePanel::createFile);
    connect(m_exit, &QPushButton::clicked, this, &MonthFilePanel::leave);
    auto *escape = new QShortcut(Qt::Key_Escape, this);
    // Esc works anywhere inside the panel, including its child boxes, and not only when the panel
    // itself has focus.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &MonthFilePanel::leave);
}

void MonthFilePanel::open(const SalaryListSelection &selection)
{
    m_selection = selection;
    m_path->setMonth(selection.month.year, selection.month.month);
    show();
    m_choices.at(choice())->setFocus();
}

int MonthFilePanel::choice() const
{
    for (int index = 0; index < m_choices.size(); ++index) {
        if (m_choices.at(index)->isChecked())
            return index;
    }
    // Gives 0 when no button is checked, the same as the first choice.
    return 0;
}

void MonthFilePanel::addBox(QWidget *box)
{
    m_boxes->addWidget(box);
}

void MonthFilePanel::tellWritten()
{
    m_prompts.inform(this, fileWritten());
}

void MonthFilePanel::tellAndOpen(const QString &path, const reports::XlsWritten &written)
{
    // sheets is the number of sheets the rows were spread over; it is told before the file is
    // opened.
    m_prompts.inform(this, fileWritten() + u'\n' +
                               QStringLiteral("ردیف ها در %1 برگه نوشته شد").arg(written.sheets));
    reports::openWrittenFile(m_open, m_prompts, this, path);
}

void MonthFilePanel::createFile()
{
    // An empty path means none was given, and nothing is written.
    const QString path = m_path->requirePath();
    if (!path.isEmpty() && m_prompts.attempt(this, [&] { writeFile(path); }))
        Q_EMIT written();
}

void MonthFilePanel::leave()
{
    hide();
    Q_EMIT closed();
}

} // namespace pension::payroll
