/*
 * Opens every heir row of the year's zir_form_movazafin table in its own RecordSet and narrows it
 * as the name, family and national code boxes change. buildFilterString pairs each box's text with
 * the term at the same position. The grid's current row moves the set's position, so take() copies
 * the heir the grid shows into m_chosen and accepts. The label beside the buttons shows how many
 * rows remain.
 */
#include "people/screens/heir_search_dialog.h"

#include "data/digits.h"
#include "data/screens/record_screen.h"
#include "data/screens/record_table_model.h"
#include "people/register_tables.h"
#include "people/screens/register_screen.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pension::people {

namespace {

const QList<data::FilterTerm> &heirTerms()
{
    // The order of these terms sets both the order of the boxes and the index that box(term)
    // takes.
    static const QList<data::FilterTerm> terms{
        {QStringLiteral("name like "), QStringLiteral("نام"), data::FilterKind::Contains},
        {QStringLiteral("family like "), QStringLiteral("نام خانوادگی"), data::FilterKind::Contains},
        {QStringLiteral("cod_meli = "), QStringLiteral("کد ملی"), data::FilterKind::EqualsText}};
    return terms;
}

} // namespace

HeirSearchDialog::HeirSearchDialog(app::Session &session, QWidget *parent)
    : QDialog(parent),
      m_heirs(std::make_unique<data::RecordSet>(
          session.database(), session.yearlyTable(QStringLiteral("zir_form_movazafin")))),
      m_grid(new QTableView(this)), m_found(new QLabel(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("فيلتر سازي "));
    m_heirs->open();
    auto *boxes = new QFormLayout;
    for (const data::FilterTerm &term : heirTerms()) {
        auto *box = new QLineEdit(this);
        boxes->addRow(term.caption, box);
        // Every change to a box filters the set again, so the results follow the typing.
        connect(box, &QLineEdit::textChanged, this, &HeirSearchDialog::narrow);
        m_boxes << box;
    }
    data::styleRecordGrid(*m_grid);
    data::replaceGridModel(
        *m_grid, new data::RecordTableModel(
                     *m_heirs,
                     {{QStringLiteral("name"), QStringLiteral("نام")},
                      {QStringLiteral("family"), QStringLiteral("نام خانوادگی")},
                      {QStringLiteral("cod_meli"), QStringLiteral("کد ملی")}},
                     this));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_heirs->setPosition(current.row());
            });
    connect(m_grid, &QTableView::doubleClicked, this, &HeirSearchDialog::take);
    auto *show = new QPushButton(QStringLiteral("نمایش رکورد"), this);
    auto *leave = new QPushButton(QStringLiteral("خروج"), this);
    // F2 and Esc as in the register's own search.
    show->setShortcut(Qt::Key_F2);
    connect(show, &QPushButton::clicked, this, &HeirSearchDialog::take);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_found, 1);
    buttons->addWidget(show);
    buttons->addWidget(leave);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(700, 500);
    // Narrowing once at the start makes the label show a count before anything is typed.
    narrow();
    m_boxes.first()->setFocus(); // the clerk types a name first
}

HeirSearchDialog::~HeirSearchDialog() = default;

QString HeirSearchDialog::foundText() const
{
    return m_found->text();
}

void HeirSearchDialog::narrow()
{
    QStringList texts;
    for (const QLineEdit *box : std::as_const(m_boxes))
        texts << box->text();
    m_heirs->setFilter(data::buildFilterString(heirTerms(), texts));
    m_found->setText(data::displayDigits(people::foundText(m_heirs->count())));
}

void HeirSearchDialog::take()
{
    // With no current row, for example when the filter matched nothing, the dialog stays open and
    // nothing is chosen.
    if (m_heirs->position() < 0)
        return;
    // The heir is copied before accept(), so chosen() holds it when exec() returns.
    m_chosen = currentRecord(*m_heirs);
    accept();
}

} // namespace pension::people
