#pragma once

#include "payroll/screens/plan_screen.h"

namespace pension::payroll {

// "وام - کسر از حقوق": one person's loans and salary deductions. The count is computed on Enter
// in the instalment, the balance on store; the instalments paid are set through the menu of
// their box, in the edit state only.
class LoansScreen : public PlanScreen {
    Q_OBJECT
public:
    LoansScreen(app::Session &session, const PlanPerson &person, QWidget *parent = nullptr);

    // "&ثبت قسط پرداخت شده": asks for the number of instalments paid so far.
    void enterPaidInstalments();

protected:
    void appendRow() override;
    void storeRow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The count of the total and instalment as typed, shown in its box.
    int computeCount();
};

} // namespace pension::payroll
