#pragma once

#include "payroll/salary_month.h"
#include "session/session.h"

class QWidget;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::payroll {

// Whether the month a list screen shows is still open to approval; a month already approved is
// refused with a warning.
bool mayApprove(data::Database &database, data::ScreenPrompts &prompts, QWidget *parent,
                const MonthlyList &list, const SalaryMonth &month);

// Final approval of the month a list screen shows: refused as by mayApprove; then the management
// password and `question` (Yes to go on). True once every row of the month is approved; a refusal
// or failure of the approval itself is shown.
bool approveMonth(app::Session &session, data::ScreenPrompts &prompts, QWidget *parent,
                  const MonthlyList &list, const SalaryMonth &month, const QString &question);

} // namespace pension::payroll
