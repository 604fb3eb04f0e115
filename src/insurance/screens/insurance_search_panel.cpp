/*
 * Filters the screen's record set from three boxes as they are typed. Because the small grid's
 * model reads that same record set, its matches and the count follow each keystroke. Picking a row
 * in the grid moves the record set's position; the screen relies on that position when it shows
 * the record. The buttons only emit signals, and the screen decides what each one does.
 */
#include "insurance/screens/insurance_search_panel.h"

#include "data/digits.h"
#include "data/screens/record_table_model.h"
#include "lists/search_filter.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pension::insurance {

InsuranceSearchPanel::InsuranceSearchPanel(data::RecordSet &rows, QWidget *parent)
    : QWidget(parent), m_rows(rows), m_name(new QLineEdit(this)), m_family(new QLineEdit(this)),
      m_code(new QLineEdit(this)), m_count(new QLabel(this)), m_grid(new QTableView(this))
{
    auto *frame = new QGroupBox(QStringLiteral("فيلتر سازي "), this);
    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("نام"), m_name);
    boxes->addRow(QStringLiteral("نام خانوادگی"), m_family);
    boxes->addRow(QStringLiteral("کد ملی"), m_code);

    data::styleRecordGrid(*m_grid);
    // The model sits over the shared rows, so the screen's grid and this grid show the same
    // filtered set.
    data::replaceGridModel(
        *m_grid, new data::RecordTableModel(
                     rows,
                     {{.column = QStringLiteral("name"), .caption = QStringLiteral("نام")},
                      {.column = QStringLiteral("family"),
                       .caption = QStringLiteral("نام خانوادگی")},
                      {.column = QStringLiteral("cod_meli"), .caption = QStringLiteral("کد ملی")}},
                     m_grid));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index, as when the matches empty, leaves the record position where it
                // was.
                if (current.isValid())
                    m_rows.setPosition(current.row());
            });

    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("تعداد ركورد های یافت شده  :"), this));
    count->addWidget(m_count, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const QString &caption) {
        auto *added = new QPushButton(caption, this);
        buttons->addWidget(added);
        return added;
    };
    connect(button(QStringLiteral("نمایش رکورد")), &QPushButton::clicked, this,
            &InsuranceSearchPanel::showRecord);
    connect(button(QStringLiteral("خروج")), &QPushButton::clicked, this,
            &InsuranceSearchPanel::closed);
    connect(button(QStringLiteral(" چاپ ")), &QPushButton::clicked, this,
            &InsuranceSearchPanel::printRequested);

    auto *inner = new QVBoxLayout(frame);
    inner->addLayout(boxes);
    inner->addWidget(m_grid, 1);
    inner->addLayout(count);
    inner->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    // Connected after construction, so no filter applies until a box changes or apply is called.
    for (QLineEdit *box : {m_name, m_family, m_code})
        connect(box, &QLineEdit::textChanged, this, &InsuranceSearchPanel::apply);
}

void InsuranceSearchPanel::apply()
{
    using Kind = lists::SearchTerm::Kind;
    // Name and surname match when they contain the text, while the national code must equal it.
    m_rows.setFilter(lists::searchFilter(
        {{.column = QStringLiteral("name"), .text = m_name->text(), .kind = Kind::Contains},
         {.column = QStringLiteral("family"), .text = m_family->text(), .kind = Kind::Contains},
         {.column = QStringLiteral("cod_meli"), .text = m_code->text(), .kind = Kind::Equals}}));
    // The count is taken after filtering and shown in display digits, for example "3 رکورد".
    m_count->setText(data::displayDigits(QString::number(m_rows.count())) +
                     QStringLiteral(" رکورد"));
}

} // namespace pension::insurance
