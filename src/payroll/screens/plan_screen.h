#pragma once

#include "data/screens/record_screen.h"
#include "payroll/plan_person.h"

#include <QStringList>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace pension::payroll {

class PaidInstalmentsPanel;

// What the loans and shares screens share: the person's header (and the heir strip for an heir)
// above the person's plans only, the title box filled by the fund type picker, the focus colour
// of the edit state, the paid-instalments panel on a double-click, the refusal to delete a plan
// that has instalments, and the statement on F12.
class PlanScreen : public data::RecordScreen {
    Q_OBJECT
public:
    ~PlanScreen() override;

    const PlanPerson &person() const { return m_person; }
    PaidInstalmentsPanel &instalmentsPanel() const { return *m_panel; }
    // The heir strip; null for a retiree.
    QGroupBox *heirStrip() const { return m_heirStrip; }
    QPushButton *pickerButton() const { return m_pickerButton; }
    // The header box with this caption (the heir strip's "کد ملی" is `heir`).
    QLineEdit *headerBox(const QString &caption, bool heir = false) const;

    // Opens the panel for the current plan; "رکوردی برای نمایش وجود ندارد" without one.
    void showInstalments();

protected:
    PlanScreen(app::Session &session, const PlanPerson &person, const PlanTables &tables,
               const QString &heading, QWidget *parent);

    // The read-only title box, its "F1" button beside it; F1 in it opens the picker too.
    void addTitleField(const QString &caption);
    // Boxes that take the user's focus colour in the edit state.
    void setFocusColoured(const QStringList &columns);
    void setReadOnly(const QStringList &columns);
    // The fund type picker, in the edit state only; the chosen type goes into the current plan.
    void pickFundType();

    void removeRow() override;
    void modeEntered(Mode mode) override;
    void showEvent(QShowEvent *event) override;

private:
    // Read-only boxes of label and value, four to a line; each box named `prefix` + its label.
    QGroupBox *addStrip(const QString &prefix, const QList<std::pair<QString, QString>> &fields);
    void paintFocus(QWidget *focused);
    void print();

    PlanPerson m_person;
    PlanTables m_tables;
    QGroupBox *m_header;
    QGroupBox *m_heirStrip = nullptr;
    PaidInstalmentsPanel *m_panel;
    QPushButton *m_pickerButton = nullptr;
    QList<QWidget *> m_focusColoured;
    QMetaObject::Connection m_focusFollower;
};

} // namespace pension::payroll
