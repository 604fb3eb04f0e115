#pragma once

#include "payroll/month_check.h"

#include <QWidget>

class QLabel;
class QTableWidget;

namespace pension::payroll {

// What the month's check found, shown before final approval: each kind with its count and a grid
// of the findings. Enter on a finding asks for its row of the list; the clerk approves from here
// (findings or not: the office decides) or goes back.
class MonthCheckPanel : public QWidget {
    Q_OBJECT
public:
    explicit MonthCheckPanel(QWidget *parent);

    QLabel *heading() const { return m_heading; }
    QTableWidget &summary() const { return *m_summary; }
    QTableWidget &findings() const { return *m_findings; }

    // Shows `check`, the grid focused on its first finding.
    void present(const MonthCheck &check);

Q_SIGNALS:
    void showRow(qint64 id);
    void approve();
    void leave();

private:
    void showChosenRow();

    QLabel *m_heading;
    QTableWidget *m_summary;
    QTableWidget *m_findings;
    QList<std::optional<qint64>> m_rowIds; // per line of the findings grid
};

} // namespace pension::payroll
