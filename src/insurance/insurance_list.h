#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace pension::insurance {

// One of the eleven columns of list_bime_mahane that the screen shows, the report prints and the
// insurer's file holds, in that order (the first is the rightmost on screen).
struct InsuranceColumn {
    QString name;
    QString heading; // on the screen and the report
    QString caption; // in the insurer's file
    bool amount = false;
    bool number = false; // written to the file as a number
};

const QList<InsuranceColumn> &insuranceColumns();

// Which payees a printout or a file covers: noe_list 1, 2 or both.
enum class PayeeKind { Retirees, Movazafin, Both };

// The month's rows of `kind` in list order (retirees before heirs, each in the order made), each
// as the values of insuranceColumns().
QList<QVariantList> readInsuranceRows(data::Database &database, const payroll::SalaryMonth &month,
                                      PayeeKind kind);

} // namespace pension::insurance
