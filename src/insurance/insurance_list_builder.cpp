/*
 * Fills list_bime_mahane for one month from the year's retiree and heir registers. Each Pass names
 * a register, a row filter in the record-filter language and the SQL expression for each list
 * column, and insertRows turns one pass into a single INSERT … SELECT. InsuranceListBuilder keeps
 * the request and a ListScope. Callers may ask scopeHasRows and refuseApprovedMonth before build.
 * build checks both registers exist, takes the month's lock and the registers' lock, clears the
 * scope, inserts retirees then heirs, requires that rows were added, records the operation and
 * commits. Progress is reported in three steps.
 */
#include "insurance/insurance_list_builder.h"

#include "data/filter_expression.h"
#include "data/history.h"
#include "data/many_rows.h"
#include "data/schema.h"

namespace pension::insurance {

namespace {

struct ListColumn {
    // The list column filled by the INSERT.
    QString name;       // of list_bime_mahane
    // Pasted verbatim into the SELECT list, so it may be a column, a constant or a CASE.
    QString expression; // over the register row
};

// One register's rows and what each gives the list. The texts compare as every filter does:
// yeh and kaf in either form, spaces left out; an empty status passes.
struct Pass {
    QString base;
    QString filter; // in the record-filter language
    QList<ListColumn> columns;
};

const Pass &retireePass()
{
    // Retirees go in as noe_list 1. The list columns not named here are not filled by this pass.
    static const Pass pass{
        .base = QStringLiteral("moshakhasat_ashkhas"),
        .filter = QStringLiteral("(vaziyat_hayati = NULL or vaziyat_hayati <> 'فوت') and "
                                 "(vaziyat_jesmani = NULL or vaziyat_jesmani <> 'زوجین')"),
        .columns = {{QStringLiteral("sh_daftar_kol"), QStringLiteral("sh_daftar_kol")},
                    {QStringLiteral("cod_meli"), QStringLiteral("cod_meli")},
                    {QStringLiteral("khales_hoghogh"), QStringLiteral("khales_hoghogh")},
                    // One fewer than the register counts; an empty count is 0 and a count is
                    // never negative.
                    {QStringLiteral("tabai_1_tedad"),
                     QStringLiteral("CASE WHEN tabai_1_tedad > 0 THEN tabai_1_tedad - 1 ELSE 0 END")},
                    {QStringLiteral("tabai_2_tedad"), QStringLiteral("tabai_2_tedad")},
                    {QStringLiteral("tabai_3_tedad"), QStringLiteral("tabai_3_tedad")},
                    {QStringLiteral("name"), QStringLiteral("name")},
                    {QStringLiteral("family"), QStringLiteral("family")},
                    {QStringLiteral("noe_list"), QStringLiteral("1")}}};
    return pass;
}

const Pass &heirPass()
{
    // Heirs go in as noe_list 2 and need a ledger number. Their pension comes from
    // hoghogh_nakhales, tabai_1_tedad is always 0, and tabai_2_tedad is not filled at all.
    static const Pass pass{
        .base = QStringLiteral("zir_form_movazafin"),
        .filter = QStringLiteral("sh_daftar_kol <> NULL and "
                                 "(vaziyat_hayati = NULL or vaziyat_hayati <> 'غیر فعال') and "
                                 "(kasr_bime = NULL or kasr_bime <> 'خیر')"),
        .columns = {{QStringLiteral("sh_daftar_kol"), QStringLiteral("sh_daftar_kol")},
                    {QStringLiteral("cod_meli"), QStringLiteral("cod_meli")},
                    {QStringLiteral("khales_hoghogh"), QStringLiteral("hoghogh_nakhales")},
                    {QStringLiteral("tabai_1_tedad"), QStringLiteral("0")},
                    {QStringLiteral("tabai_3_tedad"), QStringLiteral("COALESCE(tabai_3_tedad, 0)")},
                    {QStringLiteral("name"), QStringLiteral("name")},
                    {QStringLiteral("family"), QStringLiteral("family")},
                    {QStringLiteral("noe_list"), QStringLiteral("2")}}};
    return pass;
}

// Copies the pass's register rows of the scope into the month, in table order, with one
// INSERT … SELECT; returns the number of rows added.
int insertRows(data::Database &database, const payroll::ListScope &scope, const QString &year,
               const Pass &pass)
{
    const QString table = data::yearlyTableName(pass.base, year);
    // The filter is compiled against this year's table in the database's dialect, giving SQL and
    // its bound values.
    data::SqlFragment where = data::filterCondition(pass.filter, table, database.dialect());
    if (scope.ledger) {
        where.sql += QStringLiteral(" AND sh_daftar_kol = ?");
        where.values << *scope.ledger;
    }
    QStringList names{QStringLiteral("mah"), QStringLiteral("sal")};
    // mah and sal come first and take the month's values, which therefore lead the bind list
    // before the WHERE values. They are cast to text so they are stored as texts whatever type the
    // binding carries.
    QStringList values{QStringLiteral("CAST(? AS TEXT)"), QStringLiteral("CAST(? AS TEXT)")};
    for (const ListColumn &column : pass.columns) {
        names << column.name;
        values << column.expression;
    }
    return database
        .exec(QStringLiteral("INSERT INTO list_bime_mahane (") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(") SELECT ") + values.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + database.quote(table) + QStringLiteral(" WHERE ") +
                  where.sql + QStringLiteral(" ORDER BY ") +
                  database.quote(QStringLiteral("ID")),
              scope.month.values() + where.values)
        .numRowsAffected();
}

void recordCreation(data::Database &database, const payroll::ListScope &scope,
                    const InsuranceListSummary &summary)
{
    // One history entry for the run, with the month, the ledger if any, and the replaced, retiree
    // and heir counts.
    data::recordOperation(database,
                          {.action = QStringLiteral("ایجاد لیست بیمه"),
                           .table = scope.list.table,
                           .month = scope.month.month,
                           .year = scope.month.year,
                           .ledger = scope.ledger,
                           .counts = {{QStringLiteral("ردیف حذف شده"), summary.replacedRows},
                                      {QStringLiteral("ردیف بازنشسته"), summary.retireeRows},
                                      {QStringLiteral("ردیف ورثه"), summary.heirRows}}});
}

} // namespace

InsuranceListBuilder::InsuranceListBuilder(data::Database &database,
                                           InsuranceListRequest request)
    : m_database(database), m_request(std::move(request)),
      m_scope{.list = payroll::insuranceList(), .month = m_request.month, .ledger = std::nullopt}
{
    if (m_request.ledger) {
        // Refuses here a typed ledger that is not a number.
        m_scope.ledger = payroll::ledgerNumber(*m_request.ledger);
        for (const Pass *pass : {&retireePass(), &heirPass()})
            m_scope.codeRegisters << data::yearlyTableName(pass->base, m_request.workingYear);
    }
}

bool InsuranceListBuilder::scopeHasRows()
{
    return m_scope.hasRows(m_database);
}

void InsuranceListBuilder::refuseApprovedMonth()
{
    m_scope.refuseApprovedMonth(m_database);
}

InsuranceListSummary InsuranceListBuilder::build()
{
    const QString &year = m_request.workingYear;
    // Both registers must exist before anything is locked or deleted.
    for (const Pass *pass : {&retireePass(), &heirPass()})
        m_database.requireTable(data::yearlyTableName(pass->base, year));
    const auto step = [this](int done) {
        if (m_request.progress)
            m_request.progress(done, 3);
    };

    step(0);
    // Runs only when existing rows will be replaced, and before the transaction opens.
    if (m_request.replace && scopeHasRows())
        data::beforeManyRows(m_database);
    data::Transaction transaction(m_database, m_request.month.lockKey(m_scope.list));
    // The year's registers lock is taken inside the month's transaction, so both locks are held
    // while rows are copied.
    payroll::lockAlso(m_database, payroll::registersLockKey(year));
    InsuranceListSummary summary;
    // With replace false, the scope's existing rows are not cleared; the header comment calls that
    // a refusal.
    summary.replacedRows = m_scope.clear(m_database, m_request.replace);
    step(1);
    summary.retireeRows = insertRows(m_database, m_scope, year, retireePass());
    step(2);
    summary.heirRows = insertRows(m_database, m_scope, year, heirPass());
    // Checks the sum, so a month where neither pass added a row is refused. commit is reached only
    // after this check and the history entry, so all three are part of the same transaction.
    m_scope.requireRowsAdded(summary.retireeRows + summary.heirRows, m_request.workingYear);
    recordCreation(m_database, m_scope, summary);
    transaction.commit();
    // Reported only after the commit has succeeded.
    step(3);
    return summary;
}

} // namespace pension::insurance
