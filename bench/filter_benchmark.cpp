/*
 * Measures the filter expressions of the retiree register against 50,000 generated rows held in
 * memory. The rows are built once on first use and shared by all three benchmarks. filterRegister
 * parses and binds a filter once, then counts its matches over every row in each timed round.
 * BM_ParseAndBind times only the parse and bind that each keystroke repeats.
 */
#include "data/filter_expression.h"
#include "data/schema.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <vector>

using namespace pension::data;

namespace {

// Row count of the generated register; m_values holds rowCount times the column count values.
constexpr int rowCount = 50000;

// A year's retiree register as a record set holds it: every column of every row as a QVariant,
// names typed on both keyboards (Arabic and Persian yeh/kaf), national codes with leading zeros.
class RetireeRows {
public:
    // The values of each row follow m_columns' order, and the filters are bound to that same
    // column list.
    RetireeRows()
        : m_columns(Schema::instance().table(QStringLiteral("moshakhasat_ashkhas_1397")).columns)
    {
        const QStringList names{
            QStringLiteral("علی"),    QStringLiteral("علي"),     QStringLiteral("محمد"),
            QStringLiteral("فاطمه"),  QStringLiteral("زهرا"),    QStringLiteral("حسین"),
            QStringLiteral("علیرضا"), QStringLiteral("مریم"),    QStringLiteral("کریم"),
            QStringLiteral("كريم"),   QStringLiteral("غلامعلی"), QStringLiteral("رضا")};
        const QStringList families{QStringLiteral("رضایی"),   QStringLiteral("محمدی"),
                                   QStringLiteral("کریمی"),   QStringLiteral("احمدي"),
                                   QStringLiteral("علیزاده"), QStringLiteral("حسینی")};
        // A fixed seed gives the same rows on every run, so the match counts can be compared
        // between runs.
        QRandomGenerator random(1397);
        m_values.reserve(size_t(rowCount) * size_t(m_columns.size()));
        for (int r = 0; r < rowCount; ++r) {
            for (const Column &column : m_columns)
                m_values.push_back(valueFor(column, r, names, families, random));
        }
    }

    const QList<Column> &columns() const { return m_columns; }
    // Rows are stored flat, one after another: with 30 columns, row 2 starts at value 60. r must
    // lie in [0, rowCount).
    const QVariant *row(int r) const { return m_values.data() + qsizetype(r) * m_columns.size(); }

private:
    // ID is r + 1 and sh_daftar_kol is 10000 + r, so each ledger occurs once. cod_meli is a number
    // below 100,000,000 padded to ten digits, so it always starts with at least two zeros:
    // 12345678 gives 0012345678. Other numeric columns get a number below 5,000,000. Any other
    // column is null in about one row in four.
    static QVariant valueFor(const Column &column, int r, const QStringList &names,
                             const QStringList &families, QRandomGenerator &random)
    {
        if (column.name == QLatin1String("ID"))
            return qint64(r + 1);
        if (column.name == QLatin1String("sh_daftar_kol"))
            return qint64(10000 + r);
        if (column.name == QLatin1String("name"))
            return names[random.bounded(int(names.size()))];
        if (column.name == QLatin1String("family"))
            return families[random.bounded(int(families.size()))];
        if (column.name == QLatin1String("cod_meli"))
            return QStringLiteral("%1").arg(random.bounded(100000000), 10, 10, QLatin1Char('0'));
        if (column.isNumeric())
            return qint64(random.bounded(5000000));
        return random.bounded(4) == 0 ? QVariant() : QVariant(QStringLiteral("متن نمونه"));
    }

    QList<Column> m_columns;
    std::vector<QVariant> m_values;
};

// A function-local static is built on the first call and shared from then on. Each benchmark calls
// this before its timed loop, so building the rows is never timed.
const RetireeRows &retirees()
{
    static const RetireeRows rows;
    return rows;
}

// The filter is parsed and bound outside the loop, so the rounds time matching alone. The matches
// counter reports the count of the last round.
void filterRegister(benchmark::State &state, const QString &text)
{
    const RetireeRows &rows = retirees();
    const BoundFilter filter = FilterExpression::parse(text).bind(rows.columns());
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (int r = 0; r < rowCount; ++r)
            matches += filter.matches(rows.row(r)) ? 1 : 0;
        // Keeps the compiler from dropping the counting loop, whose result is otherwise unused.
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
    state.SetItemsProcessed(state.iterations() * rowCount);
}

void BM_NameContains(benchmark::State &state)
{
    filterRegister(state, QStringLiteral("name like '*علی*'"));
}
BENCHMARK(BM_NameContains)->Unit(benchmark::kMillisecond);

// The retiree search form with all five boxes filled.
void BM_RegisterSearch(benchmark::State &state)
{
    // sh_daftar_kol = 10042 holds for row 42 only, so at most one row can match all five
    // conditions.
    filterRegister(state, QStringLiteral("name like '*علی*' and family like '*ی*' and "
                                         "cod_meli = 0012345678 and sh_daftar_kol = 10042 and "
                                         "sh_hesab = '1001'"));
}
BENCHMARK(BM_RegisterSearch)->Unit(benchmark::kMillisecond);

// Each keystroke in a filter box parses and binds the filter anew.
void BM_ParseAndBind(benchmark::State &state)
{
    const RetireeRows &rows = retirees();
    // Parsing and binding happen inside the loop, so each round times both steps for this
    // four-condition text.
    const QString text = QStringLiteral("name like '*علی*' and family like '*رضا*' and "
                                        "cod_meli = 0012345678 and sh_daftar_kol = 10042");
    for (auto _ : state)
        benchmark::DoNotOptimize(FilterExpression::parse(text).bind(rows.columns()));
}
BENCHMARK(BM_ParseAndBind)->Unit(benchmark::kMicrosecond);

} // namespace
