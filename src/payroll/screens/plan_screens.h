#pragma once

#include "payroll/plan_person.h"
#include "people/screens/register_screen.h"
#include "session/session.h"

class QWidget;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::payroll {

// The commands "وام / کسر از حقوق" and "سهام" of the retiree and movazafin registers. The register
// fills a PlanPerson from its current retiree, or from the deceased of the current case and the
// current heir (payroll/plan_person.h; readPlanPerson reads one from the registers), and calls
// one of these; the screen opens modally over `parent` and shows that person's plans only.
// An heir without a national code is refused with the warning "لطفا کد ملی را وارد کنید" and
// nothing opens. The caller hides and shows itself around the call if it wishes.
void openLoans(app::Session &session, const PlanPerson &person, data::ScreenPrompts &prompts,
               QWidget *parent);
void openShares(app::Session &session, const PlanPerson &person, data::ScreenPrompts &prompts,
                QWidget *parent);

// Opens over a register the loans or shares its commands ask for, reading the person from the
// registers (a heir by its row); what is refused is told through `prompts`, the register's own.
void connectPlanScreens(people::RegisterScreen &screen, app::Session &session,
                        data::ScreenPrompts &prompts);

} // namespace pension::payroll
