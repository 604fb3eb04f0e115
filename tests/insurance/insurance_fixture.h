#pragma once

#include "insurance/insurance_list_builder.h"
#include "salary_fixture.h"

namespace pension::insurance::testing {

// The salary tests' registers of 1397, with the insurance list built from them.
class InsuranceTest : public payroll::testing::SalaryTest {
protected:
    InsuranceListSummary createInsurance(const QString &month, bool replace = false,
                                         std::optional<QString> ledger = std::nullopt,
                                         const QString &listYear = year);
    // The month's rows in table order, one line each: noe_list, sh_daftar_kol, cod_meli,
    // khales_hoghogh, the three counts, name, taid_nahai; empty values as "-".
    QStringList insuranceRows(const QString &month, const QString &listYear = year);
};

} // namespace pension::insurance::testing
