// The check of a month before approval: 50,000 payees (80 % retirees, 20 % heirs, two per case)
// in the month and in the month before, the registers and 1.2 loans per payee; one row in a
// thousand has something to find. Goal: under 1 s on SQLite.

#include "bench_month.h"
#include "data/database.h"
#include "payroll/batch_writer.h"
#include "payroll/month_check.h"
#include "people/national_code.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pension;
using payroll::BatchWriter;

// Read once, while statics are initialised, from PENSION_BENCH_PAYEES.
const int Payees = benchPayees();
const QString year = QStringLiteral("1397");
// Month 4 is the earlier month, filled without faults. Month 5 is the checked month.
const payroll::SalaryMonth before = payroll::SalaryMonth::parse(QStringLiteral("4"), year);
const payroll::SalaryMonth checked = payroll::SalaryMonth::parse(QStringLiteral("5"), year);
// The pay of each heir. A case's register row holds twice this amount, the sum for its two heirs.
constexpr qint64 Share = 7'000'000;

// A code that passes the check digit, from a nine-digit prefix.
QString validCode(qint64 prefix)
{
    // Pads the prefix to nine digits, then tries check digits from '0' upward until
    // nationalCodeFault reports none.
    const QString digits = QStringLiteral("%1").arg(prefix, 9, 10, QLatin1Char('0'));
    char last = '0';
    while (people::nationalCodeFault(digits + QLatin1Char(last)) != people::NationalCodeFault::None)
        ++last;
    return digits + QLatin1Char(last);
}

struct Payee {
    qint64 ledger;
    bool heir;
    int heirCode;
};

// The first four fifths of the payees are retirees with ledgers 1, 2 and so on. The rest are
// heirs, two per ledger, with heir codes 1 and 2. With 50,000 payees, i = 40,001 gives h = 1,
// ledger 40,001 and code 2.
Payee payee(int i)
{
    const int retirees = Payees * 4 / 5;
    if (i < retirees)
        return {i + 1, false, 0};
    const int h = i - retirees;
    return {retirees + 1 + h / 2, true, h % 2 + 1};
}

void fillMonth(data::Database &db, const payroll::SalaryMonth &month, bool odd)
{
    BatchWriter rows = BatchWriter::insert(
        db, QStringLiteral("hoghogh_mahane"),
        {QStringLiteral("mah"), QStringLiteral("sal"), QStringLiteral("sh_daftar_kol"),
         QStringLiteral("noe_list"), QStringLiteral("cod_varase"), QStringLiteral("cod_meli"),
         QStringLiteral("name"), QStringLiteral("family"), QStringLiteral("sh_hesab"),
         QStringLiteral("onvan_bank"), QStringLiteral("hoghogh"), QStringLiteral("aele_mandi"),
         QStringLiteral("hagh_olad"), QStringLiteral("kasr_vam"), QStringLiteral("bime_takmili"),
         QStringLiteral("bime_salamat"), QStringLiteral("tabai_2"), QStringLiteral("kanon_1"),
         QStringLiteral("bime_omr")});
    for (int i = 0; i < Payees; ++i) {
        const Payee p = payee(i);
        // Only in the checked month, rows 999, 1,999 and so on get an empty account number and
        // double pay: one row in a thousand.
        const bool off = odd && i % 1000 == 999;
        // noe_list is 2 for heirs and 1 for retirees. cod_varase is set only for heirs.
        rows.add({month.month, month.year, p.ledger, p.heir ? 2 : 1,
                  p.heir ? QVariant(p.heirCode) : QVariant(), validCode(100'000 + i),
                  QString(QStringLiteral("نام ") + QString::number(i)), QStringLiteral("خانوادگی"),
                  off ? QString() : QString::number(1'000'000 + i), QStringLiteral("ملی"),
                  (p.heir ? Share : 15'000'000 + i) * (off ? 2 : 1), 1'200'000, 800'000, 250'000,
                  250'000, 420'000, 50'000, 20'000, 40'000});
    }
    rows.finish();
}

void fillRegisters(data::Database &db)
{
    BatchWriter retirees =
        BatchWriter::insert(db, QStringLiteral("moshakhasat_ashkhas_1397"),
                            {QStringLiteral("sh_daftar_kol"), QStringLiteral("vaziyat_hayati")});
    BatchWriter cases =
        BatchWriter::insert(db, QStringLiteral("moshakhasat_movazafin_1397"),
                            {QStringLiteral("sh_daftar_kol"), QStringLiteral("khales_hoghogh"),
                             QStringLiteral("name"), QStringLiteral("family")});
    BatchWriter loans = BatchWriter::insert(
        db, QStringLiteral("vam_kasr"),
        {QStringLiteral("sh_daftar_kol"), QStringLiteral("shnase_vam"), QStringLiteral("mande_kol"),
         QStringLiteral("tedad_ghest"), QStringLiteral("ghest_pardakht_shode")});
    // One retiree row in a thousand (i % 1000 == 500) gets the other status. Only heir code 1 adds
    // its case, so each case is written once.
    for (int i = 0; i < Payees; ++i) {
        const Payee p = payee(i);
        if (!p.heir)
            retirees.add(
                {p.ledger, i % 1000 == 500 ? QStringLiteral("فوت") : QStringLiteral("عادی")});
        else if (p.heirCode == 1)
            cases.add({p.ledger, 2 * Share, QStringLiteral("متوفی"), QString::number(p.ledger)});
    }
    // Six fifths of the payees, 60,000 loans for 50,000 payees, wrapping over the payees. Every
    // thousandth loan has a remaining balance of -1.
    for (int i = 0; i < Payees * 6 / 5; ++i)
        loans.add({payee(i % Payees).ledger, i + 1, i % 1000 == 0 ? -1 : 70'000'000, 80, 10});
    retirees.finish();
    cases.finish();
    loans.finish();
}

void checkMonth(benchmark::State &state)
{
    // The database is built and filled before the loop, so the setup is repeated for each
    // repetition but never timed.
    BenchSqlite bench(year);
    data::Database &db = *bench.database;
    {
        data::Transaction transaction(db);
        fillMonth(db, before, false);
        fillMonth(db, checked, true);
        fillRegisters(db);
        transaction.commit();
    }
    qsizetype findings = 0;
    for (auto _ : state)
        findings = payroll::checkMonth(db, checked, year).findings.size();
    state.counters["payees"] = Payees;
    state.counters["findings"] = double(findings);
    state.SetLabel("goal: under 1 s");
}

// Each repetition is one check timed by the wall clock, and five repetitions are reported.
BENCHMARK(checkMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

} // namespace
