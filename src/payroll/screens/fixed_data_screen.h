#pragma once

#include "data/record_set.h"
#include "payroll/fixed_data_updates.h"
#include "session/session.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QCheckBox;
class QKeySequence;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {
class MonthYearBoxes;
class WaitDialog;
} // namespace pension::app

namespace pension::payroll {

// "اطلاعات ثابت": the fixed data record of the working year (Data_sabet_<year>) and the bulk
// updates that push it, or arrears computed from it, into every record of both registers. The
// boxes are read-only until "ویرایش"; every bulk update asks the management password and a
// confirmation, stores the record first when its boxes were changed, shows a bar while it runs and
// then what it did.
class FixedDataScreen : public QDialog {
    Q_OBJECT
public:
    enum class Panel { Main, HealthArrears, DependantsArrears };

    FixedDataScreen(app::Session &session, data::ScreenPrompts &prompts,
                    QWidget *parent = nullptr);
    ~FixedDataScreen() override;

    // The box of one of the ten fields of the record; null for any other column.
    QLineEdit *box(const QString &column) const;
    // The button with this caption on the panel shown or below it.
    QPushButton *command(const QString &caption) const;
    Panel panel() const;
    app::MonthYearBoxes *healthMonth() const { return m_healthMonth; }
    app::MonthYearBoxes *dependantsMonth() const { return m_dependantsMonth; }
    QCheckBox *onlyZeroArrears() const { return m_onlyZero; }
    QLineEdit *monthCount() const { return m_monthCount; }
    data::RecordSet *record() const { return m_record.get(); }

    void store();
    void newRecord();
    void edit();
    void deleteRecord();
    void applyToAll();
    void clearAllowanceArrears();
    void openHealthArrears();
    void openDependantsArrears();
    void retireeHealthArrears();
    void movazafinHealthArrears();
    void retireeDependantsArrears();
    void movazafinDependantsArrears();
    void showMain();

    // Esc and "خروج": unstored changes are dropped and the screen closes.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Box {
        QString column;
        QLineEdit *edit;
    };
    using Update = std::function<QString(FixedDataUpdates &)>;

    QWidget *makeMainPanel();
    QWidget *makeHealthPanel();
    QWidget *makeDependantsPanel();
    QWidget *makeArrearsButtons(void (FixedDataScreen::*retirees)(),
                                void (FixedDataScreen::*movazafin)());
    QPushButton *addButton(QWidget *parent, const QString &caption, const QKeySequence &key,
                           void (FixedDataScreen::*action)());
    QLineEdit *addBox(const QString &column);
    void openRecord();
    void fillBoxes();
    QString shown(const QString &column) const;
    void setEditing(bool editing);
    bool hasUnsavedEdits() const;
    void storeRecord();
    bool mayChange(const QString &refusal);
    void showPanel(Panel panel);
    void openGuardedPanel(Panel panel);
    // Asks the password, then runs the update of both registers.
    void guardedUpdate(const QString &caption, const Update &update);
    // Checks the month (and the months, for the dependants), warns of a month without a salary
    // list, then runs the arrears update.
    void arrearsUpdate(const QString &caption, const app::MonthYearBoxes &month,
                       const std::function<QString(FixedDataUpdates &, const EarlierList &)> &update);
    bool earlierListAccepted(const EarlierList &earlier);
    using DependantsUpdate = QString (FixedDataUpdates::*)(const EarlierList &, qint64);
    // The dependants' arrears over the number of months typed on their panel.
    void dependantsUpdate(const QString &caption, DependantsUpdate update);
    // The confirmation, the record stored, the bar while it runs and the counts after.
    void runUpdate(const QString &caption, const Update &update);
    void report(const QString &done, const FixedDataUpdates &updates);

    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    std::unique_ptr<data::RecordSet> m_record;
    QList<Box> m_boxes;
    bool m_editing = false;
    QStackedWidget *m_panels = nullptr;
    app::MonthYearBoxes *m_healthMonth = nullptr;
    app::MonthYearBoxes *m_dependantsMonth = nullptr;
    QCheckBox *m_onlyZero = nullptr;
    QLineEdit *m_monthCount = nullptr;
    app::WaitDialog *m_wait = nullptr;
};

} // namespace pension::payroll
