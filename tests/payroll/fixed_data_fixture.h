#pragma once

#include "people/allowances.h"
#include "support/test_database.h"

namespace pension::payroll::testing {

// Year 1397 with the fixed data, three retirees and two movazafin cases (one whose save is refused
// for a missing father's name), their dependants and heirs, and an earlier salary list.
class FixedDataTest : public pension::testing::DatabaseTest {
protected:
    static inline const QString year = QStringLiteral("1397");

    void SetUp() override;

    static QString table(const char *base);
    qint64 insert(const char *base, const people::Record &row);
    void update(const char *base, qint64 id, const people::Record &values);
    people::Record row(const char *base, qint64 id);
    QList<people::Record> rows(const char *base);
    qint64 money(const char *base, qint64 id, const char *column);
    bool isNull(const char *base, qint64 id, const char *column);
    // A row of the earlier salary list.
    void addListRow(const char *month, qint64 ledger, const QString &code,
                    const people::Record &amounts);
    // Every row of every table the updates touch, as text, to compare before and after.
    QString snapshot();

    qint64 m_married = 0; // retiree 1: two spouse rows, two children, a typed child allowance
    qint64 m_single = 0;  // retiree 2: not sent to insurance, a typed family allowance
    qint64 m_widow = 0;   // retiree 3
    qint64 m_case = 0;    // movazafin 10, complete
    qint64 m_refused = 0; // movazafin 20, no father's name
    qint64 m_spouse = 0;  // heirs of case 10
    qint64 m_child = 0;
    qint64 m_blank = 0;
    qint64 m_inactive = 0;
    qint64 m_refusedHeir = 0; // heir of case 20
};

} // namespace pension::payroll::testing
