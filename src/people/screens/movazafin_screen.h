#pragma once

#include "people/screens/register_screen.h"

namespace pension::people {

class HeirsGrid;

// The movazafin register of the working year with each case's heirs under the record. Storing
// runs the required fields, the recompute, the removal of blank heirs, the salary division and
// every heir's own save in one transaction of the register store.
class MovazafinScreen : public RegisterScreen {
    Q_OBJECT
public:
    explicit MovazafinScreen(app::Session &session, QWidget *parent = nullptr);

    HeirsGrid &heirs() const { return *m_heirs; }
    // The current heir of a stored case, in the browse state: its loans and shares.
    std::optional<PlanHolder> heirPlanHolder() const;
    // Moves the register to the case of the heir found by the heir search and the grid to the
    // heir; a heir whose case has no record is reported and the register stays where it was.
    bool showHeir(const Record &heir);
    // "جستجو" of the heirs panel: three boxes over the heirs of every case.
    void searchHeirs();

protected:
    Record saveRecord() override;
    void recordStored(const Record &saved) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recompute();

    HeirsGrid *m_heirs;
    QWidget *m_addressBox;
    int m_incompleteHeirs = 0; // of the last save, said after F2 only
    QList<QWidget *> m_recomputeBoxes;
};

} // namespace pension::people
