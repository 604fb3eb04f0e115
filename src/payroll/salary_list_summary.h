#pragma once

#include "payroll/salary_list_builder.h"
#include "payroll/salary_list_operations.h"

#include <QStringList>

namespace pension::payroll {

// "12 ردیف بازنشسته، 3 ردیف ورثه، …": the rows a run built and the instalments it took.
QString describeCounts(const SalaryListSummary &summary);

// What a run left for the registers to correct, one line per kind ("heading: item، item").
QStringList reviewLines(const SalaryListSummary &summary);
QStringList reviewLines(const NationalCodesSummary &summary);

} // namespace pension::payroll
