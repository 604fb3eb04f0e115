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

} // namespace pension::payroll
