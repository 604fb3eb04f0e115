#pragma once

#include <QtGlobal>

// The payees of a benchmark's month: PENSION_BENCH_PAYEES sets a smaller month, e.g. for
// profiling; 50,000 otherwise.
inline int benchPayees()
{
    const int asked = qEnvironmentVariableIntValue("PENSION_BENCH_PAYEES");
    return asked > 0 ? asked : 50000;
}
