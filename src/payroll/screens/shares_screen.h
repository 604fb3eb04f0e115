#pragma once

#include "payroll/screens/plan_screen.h"

class QComboBox;

namespace pension::payroll {

// "سهام": one person's share plans. A "سهام" plan has an initial amount; a "متفرقه" plan has none,
// and its total is the sum of its paid instalments. The total is computed on store, never typed.
class SharesScreen : public PlanScreen {
    Q_OBJECT
public:
    SharesScreen(app::Session &session, const PlanPerson &person, QWidget *parent = nullptr);

protected:
    void appendRow() override;
    void storeRow() override;
    void modeEntered(Mode mode) override;

private:
    // Opens the initial amount and total for a "سهام" plan, closes them for "متفرقه"; the Enter
    // chain follows.
    void applyTypeRule();
    void typeChosen();

    QComboBox *m_type;
};

} // namespace pension::payroll
