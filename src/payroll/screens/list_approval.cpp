/*
 * Guards the final approval of a list screen. The check for a month already approved runs first
 * and is turned into a warning, then the password, then the question, then the approval itself. A
 * step that says no stops the chain.
 */
#include "payroll/screens/list_approval.h"

#include "data/error.h"
#include "data/screens/screen_prompts.h"
#include "payroll/salary_list_operations.h"
#include "session/screens/management_password_prompt.h"

namespace pension::payroll {

bool mayApprove(data::Database &database, data::ScreenPrompts &prompts, QWidget *parent,
                const MonthlyList &list, const SalaryMonth &month)
{
    try {
        refuseApprovalAgain(database, month, list);
        return true;
    } catch (const Error &refusal) {
        prompts.warn(parent, refusal.message());
        return false;
    }
}

bool approveMonth(app::Session &session, data::ScreenPrompts &prompts, QWidget *parent,
                  const MonthlyList &list, const SalaryMonth &month, const QString &question)
{
    data::Database &database = session.database();
    // && short-circuits, so a refused month never asks for the password, and a cancelled password
    // or a No never reaches approveList.
    return mayApprove(database, prompts, parent, list, month) &&
           app::confirmManagementPassword(session, prompts, parent) &&
           prompts.confirm(parent, question) &&
           prompts.attempt(parent, [&] { approveList(database, list, month); });
}

} // namespace pension::payroll
