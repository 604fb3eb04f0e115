#pragma once

#include "data/screens/record_screen.h"
#include "lists/list_picker.h"
#include "people/register_store.h"

#include <QColor>
#include <optional>

class QPushButton;

namespace pension::people {
class DetailGrid;
}

namespace pension::people {

// Whose loans and share plans the loans and shares screens open.
struct PlanHolder {
    qint64 ledger = 0;
    QString name;         // name and family joined by a blank
    QString nationalCode;
    QString relation;     // a heir's; empty for the register's own record
    std::optional<qint64> heirId; // a heir's row, whose national code selects the plans
};

// Enter without Shift, which moves along a register's boxes.
bool isPlainEnter(const QEvent *event);

// The search counter: "تعداد ركورد های یافت شده  :" n " رکورد".
QString foundText(int count);

// What the retiree and movazafin registers share on the record screen: the panel painted by life
// status, the focused box green while editing, the counter "رکورد : " n "از : " m, first, last,
// next and previous, the city pickers, the personnel report, and stores and deletes through the
// register store.
class RegisterScreen : public data::RecordScreen {
    Q_OBJECT
public:
    // The stored record shown in the browse state, with its ledger number; nothing otherwise, so
    // plans are never stored under a number that may not be saved.
    std::optional<PlanHolder> planHolder() const;
    QColor panelColour() const;

    enum class PlanKind { Loans, Shares };

Q_SIGNALS:
    // The loans or shares of a stored record or heir are asked for. Their screens stand above
    // the registers: whoever shows a register connects this (payroll::connectPlanScreens).
    void plansRequested(people::RegisterScreen::PlanKind kind, const people::PlanHolder &holder);

protected:
    // What tells the two registers apart here.
    struct RegisterKind {
        QString title;
        QString table;
        QColor deceasedColour;
        void (RegisterStore::*remove)(const QVariant &id);
    };
    RegisterScreen(app::Session &session, const RegisterKind &kind, QWidget *parent);

    // The first page and its first nine fields, from the ledger number to the retirement date; the
    // boxes added next stand in the page's second column.
    void addIdentityFields(const data::DateCheck &dates);
    // The boxes added next stand on the page of pay and deductions.
    void startPayPage();
    // A read-only box that the city picker fills: F1 while it has focus, in the edit state.
    void addCityField(const data::Field &field, const lists::PickTarget &target);
    // "مسکن" and "راه", or none unless the edition profile is the one that offers them.
    QStringList workplaceChoices(bool offered) const;
    // "وام / کسر از حقوق" (F10) and "سهام" (F11) for the register's own record.
    void addPlanButtons();
    // Asks for the loans or shares of `holder` (the stored record's, or a heir's), in the browse
    // state only: plans are never set up under a ledger number that may not be saved.
    void openPlans(PlanKind kind, const std::optional<PlanHolder> &holder);
    // A panel under the boxes that the search hides with them (dependants, heirs). It shows the
    // rows of the stored record, none for a new one; its "جدید" stores the typed record first.
    void addDetailPanel(DetailGrid *panel);

    RegisterStore store() const;
    // Changes the pending row between taking the typed boxes and showing them again.
    void changeTyped(const std::function<void()> &change);

    // The register store's save of the typed record; returns it as stored, with its ID.
    virtual Record saveRecord() = 0;
    // After F2 stored the record and shows it (the retiree's copy to movazafin).
    virtual void recordStored(const Record &saved) { Q_UNUSED(saved); }

    void modeEntered(Mode mode) override;
    QString countText(int count) const override;
    // The detail row being edited is stored first: a row its save refuses stops the store.
    void storeRow() final;
    void removeRow() override;
    void showEvent(QShowEvent *event) override;

private:
    void confirmLedgerChange();
    void paintPanel();
    void print();
    void showStored(const QVariant &id);
    void showDetails();
    Record storeForDetails();
    // saveRecord, over a record that still holds what the screen read.
    Record saveChecked();

    QColor m_deceasedColour;
    void (RegisterStore::*m_remove)(const QVariant &id);
    QWidget *m_panel = nullptr;
    DetailGrid *m_detailPanel = nullptr;
};

} // namespace pension::people
