#pragma once

#include "data/database.h"
#include "payroll/salary_list_selection.h"

#include <QString>
#include <functional>

namespace pension::payroll {

// The three text files of a month's salary list for the bank: UTF-8 with a byte-order mark, CR LF
// after every line, fields joined by commas with neither spaces nor quoting, no header line.
enum class SalaryFileKind {
    Benefits,    // "مزایا_کسور": 24 fields per payee with any allowance or deduction
    Instalments, // "ریز_اقصاط": the health arrears, loans, share plans and association dues
    Dependants,  // "افراد_تحت_تکفل": each retiree's spouse and first three children
};

struct SalaryFileRequest {
    SalaryFileKind kind = SalaryFileKind::Benefits;
    SalaryListSelection selection; // the rows, in the order they are written
    QString workingYear;           // whose dependants the dependants file reads
    bool withHealthArrears = false; // instalments file: the line "معوقه بیمه سلامت" first
};

// Called after each list row: rows done so far, rows in all.
using SalaryFileProgress = std::function<void(int done, int total)>;

// Writes the file at `path`, whole or not at all, and returns the number of lines written. The
// benefits file sets the empty amounts of the rows it reads to 0 in their list rows (rows not
// approved only; the bytes are the same either way), in one transaction committed once the file
// is in place. A loan or share title holding a comma or line break refuses the file, naming the
// plan and its owner; so is a month whose list has no row, writing nothing.
int writeSalaryFile(data::Database &database, const SalaryFileRequest &request, const QString &path,
                    const SalaryFileProgress &progress = {});

} // namespace pension::payroll
