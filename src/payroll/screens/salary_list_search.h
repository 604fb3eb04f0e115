#pragma once

#include "data/record_set.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::documents {
class LineGrid;
}

namespace pension::payroll {

// "فيلتر سازي ": narrows the month's rows shown by the list screen to a name, a family and a
// ledger number as they are typed, and counts what it found. The typed texts become literal
// values of the filter, never part of its structure; the ledger box takes digits only.
class SalaryListSearch : public QWidget {
    Q_OBJECT
public:
    SalaryListSearch(data::RecordSet &rows, data::ScreenPrompts &prompts, QWidget *parent);
    ~SalaryListSearch() override;

    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *familyBox() const { return m_family; }
    QLineEdit *ledgerBox() const { return m_ledger; }
    QLabel *found() const { return m_found; }
    documents::LineGrid &results() const { return *m_results; }

    // Empty boxes, the whole month found, the name box focused.
    void start();

Q_SIGNALS:
    void showRow(qint64 id); // "نمایش رکورد" on a found row
    void leave();            // "خروج"
    void print();            // " چاپ "

private:
    QLineEdit *addBox(const QString &caption, QHBoxLayout &row);
    void apply();
    void showChosenRow();

    data::RecordSet &m_rows;
    data::ScreenPrompts &m_prompts;
    QLineEdit *m_name;
    QLineEdit *m_family;
    QLineEdit *m_ledger;
    QLabel *m_found;
    documents::LineGrid *m_results;
};

} // namespace pension::payroll
