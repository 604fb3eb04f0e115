#pragma once

#include "cli/command.h"
#include "payroll/life_insurance_sheet.h"
#include "payroll/salary_month.h"

namespace pension::cli {

// salary create | approve | totals | national-codes | export | check | check-percent
QList<Command> salaryCommands();

// `--month M --year Y`, checked as a salary month.
payroll::SalaryMonth monthOption(Arguments &args);

// `--share employee|employer`: whose part of the life insurance.
payroll::LifeInsuranceShare shareOption(Arguments &args);

} // namespace pension::cli
