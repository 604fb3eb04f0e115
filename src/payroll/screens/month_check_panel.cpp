/*
 * Lays out the check shown before approval: a bold heading, a summary grid with one line per
 * finding kind, a findings grid with one line per finding, and three commands. present() fills
 * both grids and keeps the list row id of each finding in m_rowIds, line for line. showChosenRow()
 * maps the current findings line back to that id and emits showRow. The other two commands only
 * emit approve or leave, for the screen to act on.
 */
#include "payroll/screens/month_check_panel.h"

#include "data/digits.h"
#include "data/screens/line_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pension::payroll {

namespace {

QTableWidget *readOnlyGrid(const QStringList &headings, QWidget *parent)
{
    // Starts with no rows; present() sets the row counts.
    auto *grid = new QTableWidget(0, int(headings.size()), parent);
    grid->setHorizontalHeaderLabels(headings);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // Each row is the font's height plus 4 pixels, and heightFor relies on this default section
    // size.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Each cell gets a new item; setItem takes ownership and deletes any item a previous present()
// left in that cell.
void setLine(QTableWidget &grid, int line, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column)
        grid.setItem(line, column, new QTableWidgetItem(data::displayDigits(cells.at(column))));
}

// The height that shows the header and `rows` rows of `grid`.
int heightFor(const QTableWidget &grid, int rows)
{
    // With a 25-pixel header, 4 rows of 18 and a 1-pixel frame this gives 25 + 72 + 2 = 99.
    return grid.horizontalHeader()->sizeHint().height() +
           rows * grid.verticalHeader()->defaultSectionSize() + 2 * grid.frameWidth();
}

} // namespace

MonthCheckPanel::MonthCheckPanel(QWidget *parent)
    : QWidget(parent), m_heading(new QLabel(this)),
      m_summary(readOnlyGrid({QStringLiteral("نوع مورد"), QStringLiteral("تعداد")}, this)),
      m_findings(readOnlyGrid({QStringLiteral("نوع مورد"), QStringLiteral("شماره دفتر کل"),
                               QStringLiteral("نام و نام خانوادگی"), QStringLiteral("شرح")},
                              this))
{
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_heading->setWordWrap(true);
    m_summary->setFocusPolicy(Qt::NoFocus);
    // In the summary the first column stretches instead of the last, so the count column keeps the
    // width of its contents.
    m_summary->horizontalHeader()->setStretchLastSection(false);
    m_summary->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Every kind in sight at once where the screen has room; on a small one the kinds scroll,
    // and the findings keep rows of their own.
    m_summary->setMaximumHeight(heightFor(*m_summary, int(findingKinds().size())));
    m_summary->setMinimumHeight(heightFor(*m_summary, 4));
    m_findings->setMinimumHeight(heightFor(*m_findings, 4));
    // Enter on a line, or a double click.
    connect(m_findings, &QTableWidget::activated, this, &MonthCheckPanel::showChosenRow);

    auto *commands = new QHBoxLayout;
    documents::addCommand(*commands, QStringLiteral("نمایش ردیف"), {}, [this] { showChosenRow(); });
    documents::addCommand(*commands, QStringLiteral("تائید نهایی"), {},
                          [this] { Q_EMIT approve(); });
    documents::addCommand(*commands, QStringLiteral("Esc  بازگشت"), {}, [this] { Q_EMIT leave(); });
    commands->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_summary, 1);
    layout->addWidget(m_findings, 1);
    layout->addLayout(commands);
}

void MonthCheckPanel::present(const MonthCheck &check)
{
    const QString heading = QStringLiteral("بررسی لیست حقوق ماه ") + check.month.month +
                            QStringLiteral(" سال ") + check.month.year +
                            QStringLiteral(" پیش از تائید نهایی: ") +
                            QString::number(check.findings.size()) +
                            QStringLiteral(" مورد؛ درصد مجاز تغییر خالص پرداختی ") +
                            QString::number(check.changePercent);
    const QString note = check.comparisonNote();
    m_heading->setText(
        data::displayDigits(note.isEmpty() ? heading : heading + QLatin1Char('\n') + note));
    // Every kind is listed in the order of findingKinds, including kinds with no finding;
    // countText gives each its count.
    m_summary->setRowCount(int(findingKinds().size()));
    for (int line = 0; line < findingKinds().size(); ++line) {
        const FindingKind kind = findingKinds().at(line);
        setLine(*m_summary, line, {findingTitle(kind), check.countText(kind)});
    }
    m_findings->setRowCount(int(check.findings.size()));
    // m_rowIds is rebuilt in step with the rows, so the same line of the grid and of m_rowIds
    // always refers to the same finding.
    m_rowIds.clear();
    for (int line = 0; line < check.findings.size(); ++line) {
        const MonthFinding &finding = check.findings.at(line);
        setLine(*m_findings, line,
                {findingTitle(finding.kind), QString::number(finding.ledger), finding.name,
                 finding.values});
        m_rowIds << finding.rowId;
    }
    // Row -1 clears the current cell when there are no findings, so showChosenRow then does
    // nothing.
    m_findings->setCurrentCell(check.findings.isEmpty() ? -1 : 0, 0);
    m_findings->setFocus();
}

// A person paid last month only has no row to move to.
void MonthCheckPanel::showChosenRow()
{
    const int line = m_findings->currentRow();
    // A negative line means there is no current finding; a finding without a row id emits nothing.
    if (line >= 0 && m_rowIds.at(line))
        Q_EMIT showRow(*m_rowIds.at(line));
}

} // namespace pension::payroll
