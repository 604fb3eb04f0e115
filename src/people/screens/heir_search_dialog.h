#pragma once

#include "data/record_set.h"
#include "people/allowances.h"
#include "session/session.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QTableView;

namespace pension::people {

// The heir search: name, family and national code narrow the heirs of every case of the year as
// they are typed. "نمایش رکورد" (or a double click) takes the current heir, "خروج" none.
class HeirSearchDialog : public QDialog {
    Q_OBJECT
public:
    HeirSearchDialog(app::Session &session, QWidget *parent);
    ~HeirSearchDialog() override;

    QLineEdit *box(int term) const { return m_boxes.at(term); }
    data::RecordSet &heirs() const { return *m_heirs; }
    QString foundText() const;
    // The heir shown when "نمایش رکورد" was pressed.
    std::optional<Record> chosen() const { return m_chosen; }
    void take();

private:
    void narrow();

    std::unique_ptr<data::RecordSet> m_heirs;
    QList<QLineEdit *> m_boxes;
    QTableView *m_grid;
    QLabel *m_found;
    std::optional<Record> m_chosen;
};

} // namespace pension::people
