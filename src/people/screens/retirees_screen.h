#pragma once

#include "people/screens/register_screen.h"

namespace pension::people {

class DetailGrid;

// The retiree register of the working year with each retiree's dependants under the record.
// Storing runs the required fields, the جانباز rule and the allowance fill through the register
// store; a retiree stored as deceased may be copied into the movazafin register.
class RetireesScreen : public RegisterScreen {
    Q_OBJECT
public:
    explicit RetireesScreen(app::Session &session, QWidget *parent = nullptr);

    DetailGrid &dependants() const { return *m_dependants; }

protected:
    Record saveRecord() override;
    void recordStored(const Record &saved) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillAllowances();
    void showChildren(int children);

    DetailGrid *m_dependants;
    QList<QWidget *> m_fillBoxes; // Enter in them runs the allowance fill
    QWidget *m_lastBox;           // Enter there does nothing
};

} // namespace pension::people
