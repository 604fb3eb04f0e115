#include "payroll/salary_list_builder.h"

#include "data/filter_expression.h"
#include "data/many_rows.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "payroll/batch_writer.h"
#include "payroll/checked_amounts.h"
#include "payroll/deduction_plan.h"
#include "payroll/operation_history.h"
#include "payroll/salary_row_totals.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace pension::payroll {

namespace {

using data::amountOrZero;

// A column of hoghogh_mahane and the SQL that fills it from the register row `r` (a retiree),
// or `h` (an heir) with `d` (the deceased's record), and `p`, the payee's row of the run's
// computed amounts. A copied column takes the register value as it stands: empty stays empty.
struct ListColumn {
    const char *name;
    QString expression;
};

QList<ListColumn> retireeColumns()
{
    return {{"sh_daftar_kol", QStringLiteral("r.sh_daftar_kol")},
            {"name", QStringLiteral("r.name")},
            {"family", QStringLiteral("r.family")},
            {"hoghogh", QStringLiteral("r.khales_hoghogh")},
            {"aele_mandi", QStringLiteral("r.aele_mandi")},
            {"hagh_olad", QStringLiteral("r.hagh_olad")},
            {"kasr_vam", QStringLiteral("r.kasr_vam")},
            {"vam", QStringLiteral("r.kasr_vam")},
            {"bime_takmili", QStringLiteral("r.bime_takmili")},
            {"bime_salamat", QStringLiteral("COALESCE(r.bime_salamat, 0)")},
            {"moavaghe_bime", QStringLiteral("r.moavaghe_bime")},
            {"tabai_2", QStringLiteral("r.tabai_2_mablagh")},
            {"tabai_3", QStringLiteral("r.tabai_3_mablagh")},
            {"moavaghe_tabai_2", QStringLiteral("r.moavaghe_tabai_2")},
            {"moavaghe_tabai_3", QStringLiteral("r.moavaghe_tabai_3")},
            {"kanon_1", QStringLiteral("r.kanon1")},
            {"kanon_2", QStringLiteral("r.kanon2")},
            {"cod_shahr", QStringLiteral("r.cod_shahr_khedmat")},
            {"onvan_shahr", QStringLiteral("r.onvan_shahr_khedmat")},
            {"sh_hesab", QStringLiteral("r.sh_hesab")},
            {"moavaghe_aele_mandi", QStringLiteral("r.moavaghe_aele")},
            {"moavaghe_hagh_olad", QStringLiteral("r.moavaghe_olad")},
            {"cod_meli", QStringLiteral("r.cod_meli")},
            {"bime_omr", QStringLiteral("r.bime_omr")},
            {"bime_omr_dastgah", QStringLiteral("r.bime_omr_dastgah")},
            {"noe_list", QStringLiteral("1")},
            {"vam_2", QStringLiteral("p.vam_2")},
            {"mande_ghest", QStringLiteral("p.mande_ghest")},
            {"daryafti_sazman", QStringLiteral("p.daryafti_sazman")},
            {"jam_kosor", QStringLiteral("p.jam_kosor")}};
}

QList<ListColumn> heirColumns()
{
    return {{"sh_daftar_kol", QStringLiteral("h.sh_daftar_kol")},
            {"name", QStringLiteral("h.name")},
            {"family", QStringLiteral("h.family")},
            {"hoghogh", QStringLiteral("h.hoghogh_nakhales")},
            {"hagh_olad", QStringLiteral("h.hagh_olad")},
            {"kasr_vam", QStringLiteral("h.kasr_vam")},
            {"bime_takmili", QStringLiteral("h.bime_takmili")},
            {"bime_salamat", QStringLiteral("h.bime_salamat")},
            {"moavaghe_bime", QStringLiteral("h.moavaghe_bime")},
            {"moavaghe_tabai_3", QStringLiteral("h.moavaghe_tabai_3")},
            {"tabai_3", QStringLiteral("h.tabai_3_mablagh")},
            {"kanon_1", QStringLiteral("h.kanon1")},
            {"kanon_2", QStringLiteral("h.kanon2")},
            {"cod_meli", QStringLiteral("h.cod_meli")},
            {"cod_shahr", QStringLiteral("h.cod_shahr_khedmat")},
            {"onvan_shahr", QStringLiteral("h.onvan_shahr_khedmat")},
            {"moavaghe_hagh_olad", QStringLiteral("h.moavaghe_olad")},
            {"cod_varase", QStringLiteral("h.cod")},
            {"sh_hesab", QStringLiteral("h.sh_hesab")},
            {"onvan_bank", QStringLiteral("h.onvan_bank")},
            {"noe_list", QStringLiteral("2")},
            // Cut to the column's width; a single space without the deceased's record.
            {"fot_shode", QStringLiteral("p.fot_shode")},
            {"aele_mandi", QStringLiteral("CASE WHEN p.first_spouse = 1 THEN d.aele_mandi END")},
            {"moavaghe_aele_mandi",
             QStringLiteral("CASE WHEN p.first_spouse = 1 THEN d.moavaghe_aele END")},
            {"vam_2", QStringLiteral("p.vam_2")},
            {"mande_ghest", QStringLiteral("p.mande_ghest")},
            {"daryafti_sazman", QStringLiteral("p.daryafti_sazman")},
            {"jam_kosor", QStringLiteral("p.jam_kosor")}};
}

// Scratch tables of one run, created and dropped inside its transaction.
const QString payeesTable = QStringLiteral("payroll_run_payees");
const QString plansTable = QStringLiteral("payroll_run_plans");

// A loan (vam_kasr) or share plan (saham) as the run reads and advances it. Keys read as whole
// numbers, an empty one as 0, the way instalment rows are written; the owner's national code
// stays empty when it is.
struct Plan {
    qint64 id = 0;
    qint64 ledger = 0;
    std::optional<qint64> nationalCode;
    qint64 identifier = 0;
    qint64 instalment = 0;
    qint64 balance = 0;
    qint64 paid = 0;
    bool charged = false; // some payee of the run owns it
};

// The plans of one table by ledger number, each ledger's in table order.
struct PlanBook {
    NamedPlan::Kind kind = NamedPlan::Loan;
    std::vector<Plan> plans;
    QHash<qint64, QList<int>> byLedger;

    NamedPlan named(const Plan &plan) const { return {kind, plan.ledger, plan.identifier}; }
};

using PlanKey = QPair<qint64, qint64>; // ledger number, identifier

struct RecordedInstalment {
    qint64 nationalCode;
    qint64 amount;
};

using RecordedInstalments = QHash<PlanKey, QList<RecordedInstalment>>;

// Whose loans and shares a list row takes.
struct Payee {
    std::optional<qint64> ledger;
    bool heir = false;
    std::optional<qint64> nationalCode;
    NamedPerson person;

    // A retiree takes every plan of the ledger, an heir only those whose owner code is its own:
    // an heir without a code takes none, and a case's plan without an owner code nobody.
    bool owns(const Plan &plan) const
    {
        return !heir || (nationalCode && plan.nationalCode == nationalCode);
    }
};

struct Deductions {
    qint64 taken = 0;    // vam_2: this month's loan and share instalments
    qint64 balances = 0; // mande_ghest: remaining balances of the payee's loans
    bool anyLoan = false;

    void take(qint64 amount, const NamedPerson &person)
    {
        taken = checkedSum({taken, amount}, {person, "vam_2"});
    }
};

// The deceased's record of a case: its ID and its name as fot_shode holds it.
struct Deceased {
    qint64 id = 0;
    QString name = QStringLiteral(" "); // a single space without the record
    bool shortened = false;
};

std::optional<qint64> optionalAmount(const QVariant &value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return amountOrZero(value);
}

// Cut at the last word boundary that fits, or at the width when one word is longer.
QString fitted(const QString &text, int width)
{
    if (text.size() <= width)
        return text;
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '), width);
    return (space > 0 ? text.left(space) : text.left(width)).trimmed();
}

// One run: reads the payees' keys and every loan and share plan, takes the month's instalments in
// memory in register order, and writes the list rows with one INSERT … SELECT per pass that
// joins the registers to the computed amounts, so the copied columns never leave the database.
class Run {
public:
    Run(data::Database &database, const SalaryListRequest &request, std::optional<qint64> ledger);
    SalaryListSummary execute(int replacedRows);

private:
    QString narrowed(const QString &condition) const;
    QVariantList narrowedValues(QVariantList values = {}) const;
    QString orderById(const QString &alias = {}) const;
    QSqlQuery selectPayees(const QString &table, const QStringList &columns,
                           const QString &condition, const QVariantList &values);
    PlanBook readPlans(const QString &table, NamedPlan::Kind kind);
    RecordedInstalments readRecorded(const QString &table);
    QHash<qint64, Deceased> readDeceased(const QString &table);
    void createScratchTables();
    void retireePass(const QString &table);
    void heirPass(const QString &table, const QString &deceasedTable);
    void nameUnownedPlans(const QList<qint64> &cases);
    Deductions takeInstalments(const Payee &payee);
    void takeLoan(Plan &loan, const Payee &payee, Deductions &deductions);
    void takeShare(Plan &share, const Payee &payee, Deductions &deductions);
    void insertListRows(const QList<ListColumn> &columns, const QString &from);
    void writePlans(const QString &table, const QString &instalmentTable, NamedPlan::Kind kind,
                    const QString &assignments);
    void reportProgress(int stepsDone) const;

    data::Database &m_database;
    const SalaryListRequest &m_request;
    std::optional<qint64> m_ledger;
    PlanBook m_loans;
    PlanBook m_shares;
    RecordedInstalments m_loanRecorded;
    RecordedInstalments m_shareRecorded;
    std::optional<BatchWriter> m_payees;
    std::optional<BatchWriter> m_plans;
    qint64 m_planSequence = 0;
    SalaryListSummary m_summary;
};

Run::Run(data::Database &database, const SalaryListRequest &request, std::optional<qint64> ledger)
    : m_database(database), m_request(request), m_ledger(ledger)
{
}

// The steps: plans read, retirees passed, heirs passed, rows written.
constexpr int kRunSteps = 4;

void Run::reportProgress(int stepsDone) const
{
    if (m_request.progress)
        m_request.progress(stepsDone, kRunSteps);
}

// In ledger mode every pass, the heirs' included, reads only that ledger's rows.
QString Run::narrowed(const QString &condition) const
{
    return m_ledger ? condition + QStringLiteral(" AND sh_daftar_kol = ?") : condition;
}

QVariantList Run::narrowedValues(QVariantList values) const
{
    if (m_ledger)
        values << *m_ledger;
    return values;
}

QString Run::orderById(const QString &alias) const
{
    return QStringLiteral(" ORDER BY ") + (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) +
           m_database.quote(QStringLiteral("ID"));
}

// ID, ledger number, name and family of a pass's register rows, then `columns`.
QSqlQuery Run::selectPayees(const QString &table, const QStringList &columns,
                            const QString &condition, const QVariantList &values)
{
    return selectWhole(m_database,
                       QStringLiteral("SELECT ") + m_database.quote(QStringLiteral("ID")) +
                           QStringLiteral(", sh_daftar_kol, name, family, ") +
                           columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                           m_database.quote(table) + QStringLiteral(" WHERE ") +
                           narrowed(condition) + orderById(),
                       narrowedValues(values));
}

// The amounts of a rule's columns, selected from `first` on.
std::function<qint64(int)> amountsFrom(const QSqlQuery &row, int first)
{
    return [&row, first](int i) { return amountOrZero(row.value(first + i)); };
}

NamedPerson personOf(const QSqlQuery &row)
{
    return {amountOrZero(row.value(1)),
            row.value(2).toString() + QLatin1Char(' ') + row.value(3).toString()};
}

PlanBook Run::readPlans(const QString &table, NamedPlan::Kind kind)
{
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT ") + m_database.quote(QStringLiteral("ID")) +
            QStringLiteral(", sh_daftar_kol, cod_meli, shnase_vam, mablagh_ghest, mande_kol, "
                           "ghest_pardakht_shode FROM ") +
            m_database.quote(table) + QStringLiteral(" WHERE ") +
            narrowed(QStringLiteral("1 = 1")) + orderById(),
        narrowedValues());
    PlanBook book{kind, {}, {}};
    while (query.next()) {
        book.plans.push_back({query.value(0).toLongLong(), amountOrZero(query.value(1)),
                              optionalAmount(query.value(2)), amountOrZero(query.value(3)),
                              amountOrZero(query.value(4)), amountOrZero(query.value(5)),
                              amountOrZero(query.value(6))});
        book.byLedger[book.plans.back().ledger].append(int(book.plans.size()) - 1);
    }
    return book;
}

RecordedInstalments Run::readRecorded(const QString &table)
{
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT sh_daftar_kol, shnase_vam, cod_meli, mablagh FROM ") +
            m_database.quote(table) + QStringLiteral(" WHERE ") + SalaryMonth::condition() +
            orderById(),
        m_request.month.values());
    RecordedInstalments recorded;
    while (query.next()) {
        recorded[{amountOrZero(query.value(0)), amountOrZero(query.value(1))}].append(
            {amountOrZero(query.value(2)), amountOrZero(query.value(3))});
    }
    return recorded;
}

// The deceased's record of each case: the first row of the case's ledger number. The register
// keeps the full name; the list row takes what fits.
QHash<qint64, Deceased> Run::readDeceased(const QString &table)
{
    const int width = data::Schema::instance()
                          .plainTable(QStringLiteral("hoghogh_mahane"))
                          .column(QStringLiteral("fot_shode"))
                          ->width;
    QSqlQuery query =
        m_database.exec(QStringLiteral("SELECT ") + m_database.quote(QStringLiteral("ID")) +
                            QStringLiteral(", sh_daftar_kol, name, family FROM ") +
                            m_database.quote(table) + QStringLiteral(" WHERE ") +
                            narrowed(QStringLiteral("sh_daftar_kol IS NOT NULL")) + orderById(),
                        narrowedValues());
    QHash<qint64, Deceased> deceased;
    while (query.next()) {
        const qint64 ledger = amountOrZero(query.value(1));
        if (deceased.contains(ledger))
            continue;
        const QString name =
            query.value(2).toString() + QLatin1Char(' ') + query.value(3).toString();
        deceased.insert(ledger,
                        {query.value(0).toLongLong(), fitted(name, width), name.size() > width});
    }
    return deceased;
}

void Run::createScratchTables()
{
    m_database.exec(QStringLiteral("CREATE TEMPORARY TABLE ") + m_database.quote(payeesTable) +
                    QStringLiteral(" (source_id BIGINT, kind INTEGER, vam_2 BIGINT, "
                                   "mande_ghest BIGINT, first_spouse INTEGER, deceased_id BIGINT, "
                                   "daryafti_sazman BIGINT, jam_kosor BIGINT, fot_shode TEXT)"));
    m_database.exec(QStringLiteral("CREATE TEMPORARY TABLE ") + m_database.quote(plansTable) +
                    QStringLiteral(" (seq BIGINT, kind INTEGER, plan_id BIGINT, taken BIGINT, "
                                   "balance BIGINT, paid BIGINT)"));
    m_payees.emplace(BatchWriter::insert(
        m_database, payeesTable,
        {QStringLiteral("source_id"), QStringLiteral("kind"), QStringLiteral("vam_2"),
         QStringLiteral("mande_ghest"), QStringLiteral("first_spouse"),
         QStringLiteral("deceased_id"), QStringLiteral("daryafti_sazman"),
         QStringLiteral("jam_kosor"), QStringLiteral("fot_shode")}));
    m_plans.emplace(BatchWriter::insert(m_database, plansTable,
                                        {QStringLiteral("seq"), QStringLiteral("kind"),
                                         QStringLiteral("plan_id"), QStringLiteral("taken"),
                                         QStringLiteral("balance"), QStringLiteral("paid")}));
}

void Run::retireePass(const QString &table)
{
    const data::SqlFragment living = data::filterCondition(
        QStringLiteral("vaziyat_hayati = NULL or vaziyat_hayati <> 'فوت'"), table,
        m_database.dialect());
    QSqlQuery query =
        selectPayees(table, RowTotalsRule::retiree().registerColumns(), living.sql, living.values);
    while (query.next()) {
        reportProgress(1);
        Payee payee{.person = personOf(query)};
        if (!query.value(1).isNull())
            payee.ledger = payee.person.ledger;
        const Deductions deductions = takeInstalments(payee);
        const RowTotals totals =
            RowTotalsRule::retiree().of(amountsFrom(query, 4), deductions.taken, payee.person);
        // A retiree without any loan row gets an empty balance sum.
        m_payees->add({query.value(0), 1, deductions.taken,
                       deductions.anyLoan ? QVariant(deductions.balances) : QVariant(), 0,
                       QVariant(), totals.received, totals.deductions, QVariant()});
        ++m_summary.retireeRows;
    }
}

void Run::heirPass(const QString &table, const QString &deceasedTable)
{
    const QHash<qint64, Deceased> deceased = readDeceased(deceasedTable);
    QSqlQuery query = selectPayees(table,
                                   QStringList{QStringLiteral("cod_meli"), QStringLiteral("noe"),
                                               QStringLiteral("vaziyat_hayati")} +
                                       RowTotalsRule::heir().registerColumns(),
                                   QStringLiteral("sh_daftar_kol IS NOT NULL"), {});
    QList<qint64> cases; // in the order met
    QSet<qint64> met;
    while (query.next()) {
        reportProgress(2);
        if (data::sameText(query.value(6).toString(), u"غیر فعال"))
            continue;
        const Payee payee{amountOrZero(query.value(1)), true,
                          digitsNumber(query.value(4).toString()), personOf(query)};
        const qint64 ledger = *payee.ledger;
        const Deceased of = deceased.value(ledger);
        if (!met.contains(ledger)) {
            met.insert(ledger);
            cases.append(ledger);
            if (of.shortened)
                m_summary.shortenedDeceasedNames.append(ledger);
        }
        if (!payee.nationalCode &&
            (m_loans.byLedger.contains(ledger) || m_shares.byLedger.contains(ledger)))
            m_summary.heirsWithoutCode.append(payee.person);
        const Deductions deductions = takeInstalments(payee);
        const RowTotals totals =
            RowTotalsRule::heir().of(amountsFrom(query, 7), deductions.taken, payee.person);
        m_payees->add({query.value(0), 2, deductions.taken, deductions.balances,
                       data::sameText(query.value(5).toString(), u"همسر1") ? 1 : 0,
                       of.id ? QVariant(of.id) : QVariant(), totals.received, totals.deductions,
                       of.name});
        ++m_summary.heirRows;
    }
    nameUnownedPlans(cases);
}

// The open plans of the heirs' cases that no payee owns (no owner code, or one no heir has), for
// the register to give them an owner.
void Run::nameUnownedPlans(const QList<qint64> &cases)
{
    for (const qint64 ledger : cases) {
        for (const PlanBook *book : {&m_loans, &m_shares}) {
            for (const int index : book->byLedger.value(ledger)) {
                const Plan &plan = book->plans[index];
                const bool open =
                    book->kind == NamedPlan::Loan ? plan.balance > 0 : plan.instalment > 0;
                if (!plan.charged && open)
                    m_summary.plansWithoutOwner.append(book->named(plan));
            }
        }
    }
}

Deductions Run::takeInstalments(const Payee &payee)
{
    Deductions deductions;
    if (!payee.ledger)
        return deductions;
    for (const int index : m_loans.byLedger.value(*payee.ledger)) {
        Plan &loan = m_loans.plans[index];
        if (payee.owns(loan))
            takeLoan(loan, payee, deductions);
    }
    for (const int index : m_shares.byLedger.value(*payee.ledger)) {
        Plan &share = m_shares.plans[index];
        if (payee.owns(share))
            takeShare(share, payee, deductions);
    }
    return deductions;
}

// The month's instalment already recorded for the plan (for an heir, under its national code).
std::optional<qint64> recordedAmount(const RecordedInstalments &recorded, const Plan &plan,
                                     const Payee &payee)
{
    const QList<RecordedInstalment> rows = recorded.value({plan.ledger, plan.identifier});
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto &row) {
        return !payee.heir || row.nationalCode == plan.nationalCode.value_or(0);
    });
    return found == rows.end() ? std::nullopt : std::optional(found->amount);
}

// An instalment already recorded for the month is counted, never taken again, even when it was
// the one that closed the loan; otherwise an open loan gives one instalment, or its rest. An open
// loan without an instalment gives nothing and is named, rather than counted as paid.
void Run::takeLoan(Plan &loan, const Payee &payee, Deductions &deductions)
{
    loan.charged = true;
    deductions.anyLoan = true;
    if (const auto recorded = recordedAmount(m_loanRecorded, loan, payee)) {
        deductions.take(*recorded, payee.person);
    } else if (loan.balance > 0 && loan.instalment <= 0) {
        m_summary.loansWithoutInstalment.append(m_loans.named(loan));
    } else if (loan.balance > 0) {
        const qint64 taken = std::min(loan.balance, loan.instalment);
        loan.balance -= taken;
        ++loan.paid;
        m_loanRecorded[{loan.ledger, loan.identifier}].append(
            {loan.nationalCode.value_or(0), taken});
        m_plans->add({++m_planSequence, NamedPlan::Loan, loan.id, taken, loan.balance, loan.paid});
        ++m_summary.loanInstalments;
        deductions.take(taken, payee.person);
    }
    deductions.balances =
        checkedSum({deductions.balances, loan.balance}, {payee.person, "mande_ghest"});
}

// A share instalment already recorded for the month counts as recorded, whatever the plan's
// instalment is now; otherwise the plan's instalment is recorded and raises its total, once.
void Run::takeShare(Plan &share, const Payee &payee, Deductions &deductions)
{
    share.charged = true;
    if (const auto recorded = recordedAmount(m_shareRecorded, share, payee)) {
        deductions.take(*recorded, payee.person);
        return;
    }
    if (share.instalment <= 0)
        return;
    share.balance = checkedSum({share.balance, share.instalment}, {payee.person, "mande_kol"});
    m_shareRecorded[{share.ledger, share.identifier}].append(
        {share.nationalCode.value_or(0), share.instalment});
    m_plans->add({++m_planSequence, NamedPlan::Share, share.id, share.instalment, share.balance,
                  QVariant()});
    ++m_summary.shareInstalments;
    deductions.take(share.instalment, payee.person);
}

void Run::insertListRows(const QList<ListColumn> &columns, const QString &from)
{
    QStringList names{QStringLiteral("mah"), QStringLiteral("sal")};
    QStringList values{QStringLiteral("CAST(? AS TEXT)"), QStringLiteral("CAST(? AS TEXT)")};
    for (const ListColumn &column : columns) {
        names << QLatin1String(column.name);
        values << column.expression;
    }
    m_database.exec(QStringLiteral("INSERT INTO hoghogh_mahane (") +
                        names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                        values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from,
                    m_request.month.values());
}

// Records the instalments taken of one kind of plan, in the order taken, and stores the plans'
// new balances.
void Run::writePlans(const QString &table, const QString &instalmentTable, NamedPlan::Kind kind,
                     const QString &assignments)
{
    const QString plan = m_database.quote(table);
    const QString changed = m_database.quote(plansTable);
    const QString id = m_database.quote(QStringLiteral("ID"));
    const QString ofKind = QStringLiteral(" WHERE c.kind = ") + QString::number(kind);
    m_database.exec(
        QStringLiteral("INSERT INTO ") + m_database.quote(instalmentTable) +
            QStringLiteral(" (sh_daftar_kol, cod_meli, shnase_vam, mablagh, mah, sal) "
                           "SELECT COALESCE(v.sh_daftar_kol, 0), COALESCE(v.cod_meli, 0), "
                           "COALESCE(v.shnase_vam, 0), c.taken, CAST(? AS TEXT), "
                           "CAST(? AS TEXT) FROM ") +
            changed + QStringLiteral(" AS c JOIN ") + plan + QStringLiteral(" AS v ON v.") + id +
            QStringLiteral(" = c.plan_id") + ofKind + QStringLiteral(" ORDER BY c.seq"),
        m_request.month.values());
    m_database.exec(QStringLiteral("UPDATE ") + plan + QStringLiteral(" SET ") + assignments +
                    QStringLiteral(" FROM ") + changed + QStringLiteral(" AS c") + ofKind +
                    QStringLiteral(" AND ") + plan + QLatin1Char('.') + id +
                    QStringLiteral(" = c.plan_id"));
}

SalaryListSummary Run::execute(int replacedRows)
{
    const QString &year = m_request.workingYear;
    const QString retirees = data::yearlyTableName(QStringLiteral("moshakhasat_ashkhas"), year);
    const QString deceased = data::yearlyTableName(QStringLiteral("moshakhasat_movazafin"), year);
    const QString heirs = data::yearlyTableName(QStringLiteral("zir_form_movazafin"), year);
    m_summary.replacedRows = replacedRows;
    m_loans = readPlans(QStringLiteral("vam_kasr"), NamedPlan::Loan);
    m_shares = readPlans(QStringLiteral("saham"), NamedPlan::Share);
    m_loanRecorded = readRecorded(QStringLiteral("zir_kasr_vam"));
    m_shareRecorded = readRecorded(QStringLiteral("zir_saham"));
    createScratchTables();
    reportProgress(1);
    retireePass(retirees);
    reportProgress(2);
    heirPass(heirs, deceased);
    m_payees->finish();
    m_plans->finish();
    reportProgress(3);

    const QString payees = m_database.quote(payeesTable);
    const QString id = m_database.quote(QStringLiteral("ID"));
    insertListRows(retireeColumns(),
                   m_database.quote(retirees) + QStringLiteral(" AS r JOIN ") + payees +
                       QStringLiteral(" AS p ON p.kind = 1 AND p.source_id = r.") + id +
                       orderById(QStringLiteral("r")));
    insertListRows(heirColumns(), m_database.quote(heirs) + QStringLiteral(" AS h JOIN ") + payees +
                                      QStringLiteral(" AS p ON p.kind = 2 AND p.source_id = h.") +
                                      id + QStringLiteral(" LEFT JOIN ") +
                                      m_database.quote(deceased) + QStringLiteral(" AS d ON d.") +
                                      id + QStringLiteral(" = p.deceased_id") +
                                      orderById(QStringLiteral("h")));
    writePlans(QStringLiteral("vam_kasr"), QStringLiteral("zir_kasr_vam"), NamedPlan::Loan,
               QStringLiteral("mande_kol = c.balance, ghest_pardakht_shode = c.paid"));
    writePlans(QStringLiteral("saham"), QStringLiteral("zir_saham"), NamedPlan::Share,
               QStringLiteral("mande_kol = c.balance"));
    m_database.exec(QStringLiteral("DROP TABLE ") + payees);
    m_database.exec(QStringLiteral("DROP TABLE ") + m_database.quote(plansTable));
    reportProgress(kRunSteps);
    return m_summary;
}

} // namespace

SalaryListBuilder::SalaryListBuilder(data::Database &database, SalaryListRequest request)
    : m_database(database), m_request(std::move(request)),
      m_scope{.list = salaryList(), .month = m_request.month, .ledger = std::nullopt}
{
    if (m_request.ledger)
        m_scope.ledger = ledgerNumber(*m_request.ledger);
}

bool SalaryListBuilder::scopeHasRows()
{
    return m_scope.hasRows(m_database);
}

void SalaryListBuilder::refuseApprovedMonth()
{
    m_scope.refuseApprovedMonth(m_database);
}

SalaryListSummary SalaryListBuilder::build()
{
    for (const QString &base :
         {QStringLiteral("moshakhasat_ashkhas"), QStringLiteral("moshakhasat_movazafin"),
          QStringLiteral("zir_form_movazafin")})
        m_database.requireTable(data::yearlyTableName(base, m_request.workingYear));

    if (m_request.replace && scopeHasRows())
        data::beforeManyRows(m_database);
    data::Transaction transaction(m_database, m_request.month.lockKey());
    // Loans and share plans are shared by every month, so runs of different months queue too.
    lockAlso(m_database, QStringLiteral("salary-instalments"));
    // The run computes its totals from register rows it reads before it copies them.
    lockAlso(m_database, registersLockKey(m_request.workingYear));
    const int replacedRows = m_scope.clear(m_database, m_request.replace);
    const SalaryListSummary summary =
        Run(m_database, m_request, m_scope.ledger).execute(replacedRows);
    m_scope.requireRowsAdded(summary.retireeRows + summary.heirRows, m_request.workingYear);
    recordSalaryListCreation(m_database, m_request.month, m_scope.ledger, summary);
    transaction.commit();
    return summary;
}

} // namespace pension::payroll
