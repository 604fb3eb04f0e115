/*
 * Opens the loans or shares screen for one person as a modal dialog, and wires a register's plan
 * requests to it. openPlans first evaluates the person's narrowing only to see whether it throws.
 * An Error there is shown as a warning and no screen is built. connectPlanScreens reads the person
 * when a request arrives, as an heir by id or as a retiree by ledger, for the session's working
 * year.
 */
#include "payroll/screens/plan_screens.h"

#include "data/error.h"
#include "data/screens/screen_prompts.h"
#include "payroll/screens/loans_screen.h"
#include "payroll/screens/shares_screen.h"

namespace pension::payroll {

namespace {

template <typename Screen>
void openPlans(app::Session &session, const PlanPerson &person, data::ScreenPrompts &prompts,
               QWidget *parent)
{
    try {
        person.narrowing(); // the heir's national code selects the plans: none, no screen
    } catch (const Error &error) {
        prompts.warn(parent, error.message());
        return;
    }
    // The screen lives on the stack for the modal run of exec() and is destroyed when exec()
    // returns.
    Screen screen(session, person, parent);
    screen.setPrompts(prompts);
    screen.exec();
}

} // namespace

void openLoans(app::Session &session, const PlanPerson &person, data::ScreenPrompts &prompts,
               QWidget *parent)
{
    openPlans<LoansScreen>(session, person, prompts, parent);
}

void openShares(app::Session &session, const PlanPerson &person, data::ScreenPrompts &prompts,
                QWidget *parent)
{
    openPlans<SharesScreen>(session, person, prompts, parent);
}

void connectPlanScreens(people::RegisterScreen &screen, app::Session &session,
                        data::ScreenPrompts &prompts)
{
    using Kind = people::RegisterScreen::PlanKind;
    // Captures the screen, session and prompts by reference, so all three must outlive the
    // connection. The receiver is the screen itself, so the connection ends with the screen.
    QObject::connect(&screen, &people::RegisterScreen::plansRequested, &screen,
                     [&screen, &session, &prompts](Kind kind, const people::PlanHolder &holder) {
                         // Reading the person and opening the screen both run inside attempt on
                         // the register's prompts.
                         prompts.attempt(&screen, [&] {
                             const PlanPerson person =
                                 holder.heirId
                                     ? readHeirPlanPerson(session.database(), session.workingYear(),
                                                          *holder.heirId)
                                     : readPlanPerson(session.database(), session.workingYear(),
                                                      holder.ledger);
                             // Any kind other than Loans opens the shares screen.
                             if (kind == Kind::Loans)
                                 openLoans(session, person, prompts, &screen);
                             else
                                 openShares(session, person, prompts, &screen);
                         });
                     });
}

} // namespace pension::payroll
