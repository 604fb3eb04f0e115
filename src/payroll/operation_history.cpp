#include "payroll/operation_history.h"

#include "data/history.h"
#include "data/schema.h"

namespace pension::payroll {

namespace {

const QString kSalaryList = QStringLiteral("hoghogh_mahane");

} // namespace

void recordSalaryListCreation(data::Database &database, const SalaryMonth &month,
                              std::optional<qint64> ledger, const SalaryListSummary &summary)
{
    data::recordOperation(database,
                          {.action = QStringLiteral("ایجاد لیست حقوق"),
                           .table = kSalaryList,
                           .month = month.month,
                           .year = month.year,
                           .ledger = ledger,
                           .counts = {{QStringLiteral("ردیف حذف شده"), summary.replacedRows},
                                      {QStringLiteral("ردیف بازنشسته"), summary.retireeRows},
                                      {QStringLiteral("ردیف ورثه"), summary.heirRows},
                                      {QStringLiteral("قسط وام"), summary.loanInstalments},
                                      {QStringLiteral("قسط سهام"), summary.shareInstalments}}});
}

void recordSalaryListRun(data::Database &database, const QString &action, const SalaryMonth &month,
                         int rows)
{
    data::recordOperation(database, {.action = action,
                                     .table = kSalaryList,
                                     .month = month.month,
                                     .year = month.year,
                                     .ledger = std::nullopt,
                                     .counts = {{QStringLiteral("ردیف"), rows}}});
}

void recordFixedDataUpdate(data::Database &database, const QString &action, const QString &year,
                           int records)
{
    data::recordOperation(database,
                          {.action = action,
                           .table = data::yearlyTableName(QStringLiteral("Data_sabet"), year),
                           .month = {},
                           .year = year,
                           .ledger = std::nullopt,
                           .counts = {{QStringLiteral("رکورد"), records}}});
}

} // namespace pension::payroll
