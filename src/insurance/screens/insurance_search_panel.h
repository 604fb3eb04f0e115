#pragma once

#include "data/record_set.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;

namespace pension::insurance {

// "فيلتر سازي ": the name, surname and national code narrow the month's rows as they are typed
// (the code compared as text, so its leading zeros count); a small grid of the matches and their
// count; "نمایش رکورد", "خروج" and " چاپ ".
class InsuranceSearchPanel : public QWidget {
    Q_OBJECT
public:
    InsuranceSearchPanel(data::RecordSet &rows, QWidget *parent = nullptr);

    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *familyBox() const { return m_family; }
    QLineEdit *codeBox() const { return m_code; }
    QLabel *countLabel() const { return m_count; }
    QTableView *grid() const { return m_grid; }

    // Narrows the rows by the boxes.
    void apply();

Q_SIGNALS:
    void showRecord(); // "نمایش رکورد"
    void closed();     // "خروج"
    void printRequested(); // " چاپ "

private:
    data::RecordSet &m_rows;
    QLineEdit *m_name;
    QLineEdit *m_family;
    QLineEdit *m_code;
    QLabel *m_count;
    QTableView *m_grid;
};

} // namespace pension::insurance
