#include "payroll/salary_list_builder.h"

#include "data/error.h"
#include "data/many_rows.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "payroll/batch_writer.h"
#include "payroll/deduction_plan.h"
#include "payroll/operation_history.h"

#include <QHash>
#include <QSqlQuery>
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

// "An empty amount counts as 0", in SQL.
QString sumOf(std::initializer_list<const char *> columns)
{
    QStringList terms;
    for (const char *column : columns)
        terms << QStringLiteral("COALESCE(") + QLatin1String(column) + QStringLiteral(", 0)");
    return terms.join(QStringLiteral(" + "));
}

QString differenceOf(const char *from, std::initializer_list<const char *> columns)
{
    QString text = QStringLiteral("COALESCE(") + QLatin1String(from) + QStringLiteral(", 0)");
    for (const char *column : columns)
        text += QStringLiteral(" - COALESCE(") + QLatin1String(column) + QStringLiteral(", 0)");
    return text;
}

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
            {"daryafti_sazman", differenceOf("r.khales_hoghogh", {"r.bime_takmili", "r.kasr_vam"})},
            {"jam_kosor",
             sumOf({"r.bime_salamat", "r.moavaghe_bime", "r.tabai_2_mablagh", "r.tabai_3_mablagh",
                    "r.kanon1", "r.kanon2", "r.bime_omr", "p.vam_2"})}};
}

QList<ListColumn> heirColumns()
{
    return {
        {"sh_daftar_kol", QStringLiteral("h.sh_daftar_kol")},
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
        // Without the deceased's record: a single space.
        {"fot_shode", QStringLiteral("COALESCE(d.name, '') || ' ' || COALESCE(d.family, '')")},
        {"aele_mandi", QStringLiteral("CASE WHEN p.first_spouse = 1 THEN d.aele_mandi END")},
        {"moavaghe_aele_mandi",
         QStringLiteral("CASE WHEN p.first_spouse = 1 THEN d.moavaghe_aele END")},
        {"vam_2", QStringLiteral("p.vam_2")},
        {"mande_ghest", QStringLiteral("p.mande_ghest")},
        {"daryafti_sazman", differenceOf("h.hoghogh_nakhales", {"h.bime_takmili", "h.kasr_vam"})},
        {"jam_kosor", sumOf({"h.bime_salamat", "h.moavaghe_bime", "h.tabai_3_mablagh", "h.kanon1",
                             "h.kanon2", "p.vam_2"})}};
}

// Scratch tables of one run, created and dropped inside its transaction.
const QString payeesTable = QStringLiteral("payroll_run_payees");
const QString plansTable = QStringLiteral("payroll_run_plans");
enum PlanKind { LoanPlan = 1, SharePlan = 2 };

const QString approvedMonthMessage =
    QStringLiteral("لیست حقوق ماه مورد نظر تائید نهایی شده است - امکان ایجاد مجدد لیست وجود ندارد");

// A loan (vam_kasr) or share plan (saham) as the run reads and advances it. Keys read as whole
// numbers, an empty one as 0, the way instalment rows are written.
struct Plan {
    qint64 id = 0;
    qint64 ledger = 0;
    qint64 nationalCode = 0;
    qint64 identifier = 0;
    qint64 instalment = 0;
    qint64 balance = 0;
    qint64 paid = 0;
};

// The plans of one table by ledger number, each ledger's in table order.
struct PlanBook {
    std::vector<Plan> plans;
    QHash<qint64, QList<int>> byLedger;
};

using PlanKey = QPair<qint64, qint64>; // ledger number, identifier

struct RecordedInstalment {
    qint64 nationalCode;
    qint64 amount;
};

// Whose loans and shares a list row takes: the heirs' pass also matches the national code.
struct Payee {
    std::optional<qint64> ledger;
    bool heir = false;
    qint64 nationalCode = 0;

    bool owns(const Plan &plan) const { return !heir || plan.nationalCode == nationalCode; }
};

struct Deductions {
    qint64 taken = 0;    // T: this month's loan and share instalments
    qint64 balances = 0; // remaining balances of the payee's loans
    bool anyLoan = false;
};

// The deceased's record of a case: its ID and the length of its name and family in fot_shode.
struct Deceased {
    qint64 id = 0;
    qsizetype nameLength = 0;
};

bool sameText(const QVariant &value, const QString &text)
{
    return data::comparisonForm(value.toString().trimmed()) == data::comparisonForm(text);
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
    PlanBook readPlans(const QString &table, const QString &condition);
    QHash<PlanKey, QList<RecordedInstalment>> readRecorded(const QString &table);
    QHash<qint64, Deceased> readDeceased(const QString &table);
    void createScratchTables();
    void retireePass(const QString &table);
    void heirPass(const QString &table, const QString &deceasedTable);
    Deductions takeInstalments(const Payee &payee);
    void takeLoan(Plan &loan, const Payee &payee, Deductions &deductions);
    void takeShare(Plan &share, Deductions &deductions);
    void insertListRows(const QList<ListColumn> &columns, const QString &from);
    void writePlans(const QString &table, const QString &instalmentTable, PlanKind kind,
                    const QString &assignments);

    data::Database &m_database;
    const SalaryListRequest &m_request;
    std::optional<qint64> m_ledger;
    PlanBook m_loans;
    PlanBook m_shares;
    QHash<PlanKey, QList<RecordedInstalment>> m_loanRecorded;
    QHash<PlanKey, QList<RecordedInstalment>> m_shareRecorded;
    std::optional<BatchWriter> m_payees;
    std::optional<BatchWriter> m_plans;
    qint64 m_planSequence = 0;
    SalaryListSummary m_summary;
};

Run::Run(data::Database &database, const SalaryListRequest &request, std::optional<qint64> ledger)
    : m_database(database), m_request(request), m_ledger(ledger)
{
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

PlanBook Run::readPlans(const QString &table, const QString &condition)
{
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT ") + m_database.quote(QStringLiteral("ID")) +
            QStringLiteral(", sh_daftar_kol, cod_meli, shnase_vam, mablagh_ghest, mande_kol, "
                           "ghest_pardakht_shode FROM ") +
            m_database.quote(table) + QStringLiteral(" WHERE ") + narrowed(condition) + orderById(),
        narrowedValues());
    PlanBook book;
    while (query.next()) {
        book.plans.push_back({query.value(0).toLongLong(), amountOrZero(query.value(1)),
                              amountOrZero(query.value(2)), amountOrZero(query.value(3)),
                              amountOrZero(query.value(4)), amountOrZero(query.value(5)),
                              amountOrZero(query.value(6))});
        book.byLedger[book.plans.back().ledger].append(int(book.plans.size()) - 1);
    }
    return book;
}

QHash<PlanKey, QList<RecordedInstalment>> Run::readRecorded(const QString &table)
{
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT sh_daftar_kol, shnase_vam, cod_meli, mablagh FROM ") +
            m_database.quote(table) + QStringLiteral(" WHERE ") + SalaryMonth::condition() +
            orderById(),
        m_request.month.values());
    QHash<PlanKey, QList<RecordedInstalment>> recorded;
    while (query.next()) {
        recorded[{amountOrZero(query.value(0)), amountOrZero(query.value(1))}].append(
            {amountOrZero(query.value(2)), amountOrZero(query.value(3))});
    }
    return recorded;
}

// The deceased's record of each case: the first row of the case's ledger number.
QHash<qint64, Deceased> Run::readDeceased(const QString &table)
{
    QSqlQuery query =
        m_database.exec(QStringLiteral("SELECT ") + m_database.quote(QStringLiteral("ID")) +
                            QStringLiteral(", sh_daftar_kol, name, family FROM ") +
                            m_database.quote(table) + QStringLiteral(" WHERE ") +
                            narrowed(QStringLiteral("sh_daftar_kol IS NOT NULL")) + orderById(),
                        narrowedValues());
    QHash<qint64, Deceased> deceased;
    while (query.next()) {
        const qint64 ledger = amountOrZero(query.value(1));
        if (!deceased.contains(ledger)) {
            deceased.insert(ledger,
                            {query.value(0).toLongLong(), query.value(2).toString().size() + 1 +
                                                              query.value(3).toString().size()});
        }
    }
    return deceased;
}

void Run::createScratchTables()
{
    m_database.exec(
        QStringLiteral("CREATE TEMPORARY TABLE ") + m_database.quote(payeesTable) +
        QStringLiteral(" (source_id BIGINT, kind INTEGER, vam_2 BIGINT, "
                       "mande_ghest BIGINT, first_spouse INTEGER, deceased_id BIGINT)"));
    m_database.exec(QStringLiteral("CREATE TEMPORARY TABLE ") + m_database.quote(plansTable) +
                    QStringLiteral(" (seq BIGINT, kind INTEGER, plan_id BIGINT, taken BIGINT, "
                                   "balance BIGINT, paid BIGINT)"));
    m_payees.emplace(
        BatchWriter::insert(m_database, payeesTable,
                            {QStringLiteral("source_id"), QStringLiteral("kind"),
                             QStringLiteral("vam_2"), QStringLiteral("mande_ghest"),
                             QStringLiteral("first_spouse"), QStringLiteral("deceased_id")}));
    m_plans.emplace(BatchWriter::insert(m_database, plansTable,
                                        {QStringLiteral("seq"), QStringLiteral("kind"),
                                         QStringLiteral("plan_id"), QStringLiteral("taken"),
                                         QStringLiteral("balance"), QStringLiteral("paid")}));
}

void Run::retireePass(const QString &table)
{
    QSqlQuery query = selectWhole(
        m_database,
        QStringLiteral("SELECT ") + m_database.quote(QStringLiteral("ID")) +
            QStringLiteral(", sh_daftar_kol FROM ") + m_database.quote(table) +
            QStringLiteral(" WHERE ") +
            narrowed(QStringLiteral("(vaziyat_hayati IS NULL OR vaziyat_hayati <> ?)")) +
            orderById(),
        narrowedValues({QStringLiteral("فوت")}));
    while (query.next()) {
        Payee payee;
        if (!query.value(1).isNull())
            payee.ledger = amountOrZero(query.value(1));
        const Deductions deductions = takeInstalments(payee);
        // A retiree without any loan row gets an empty balance sum.
        m_payees->add({query.value(0), 1, deductions.taken,
                       deductions.anyLoan ? QVariant(deductions.balances) : QVariant(), 0,
                       QVariant()});
        ++m_summary.retireeRows;
    }
}

void Run::heirPass(const QString &table, const QString &deceasedTable)
{
    const QHash<qint64, Deceased> deceased = readDeceased(deceasedTable);
    const int nameWidth = data::Schema::instance()
                              .plainTable(QStringLiteral("hoghogh_mahane"))
                              .column(QStringLiteral("fot_shode"))
                              ->width;
    QSqlQuery query =
        selectWhole(m_database,
                    QStringLiteral("SELECT ") + m_database.quote(QStringLiteral("ID")) +
                        QStringLiteral(", sh_daftar_kol, cod_meli, noe, vaziyat_hayati FROM ") +
                        m_database.quote(table) + QStringLiteral(" WHERE ") +
                        narrowed(QStringLiteral("sh_daftar_kol IS NOT NULL")) + orderById(),
                    narrowedValues());
    while (query.next()) {
        if (sameText(query.value(4), QStringLiteral("غیر فعال")))
            continue;
        const qint64 ledger = amountOrZero(query.value(1));
        const Deceased of = deceased.value(ledger);
        if (of.nameLength > nameWidth)
            throw Error(
                QStringLiteral("نام و نام خانوادگی متوفی پرونده ") + QString::number(ledger) +
                QStringLiteral(" بیش از ") + QString::number(nameWidth) +
                QStringLiteral(
                    " نویسه است و در ستون «fot_shode» جا نمی‌گیرد"));
        const Payee payee{ledger, true, digitsNumber(query.value(2).toString()).value_or(0)};
        const Deductions deductions = takeInstalments(payee);
        m_payees->add({query.value(0), 2, deductions.taken, deductions.balances,
                       sameText(query.value(3), QStringLiteral("همسر1")) ? 1 : 0,
                       of.id ? QVariant(of.id) : QVariant()});
        ++m_summary.heirRows;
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
            takeShare(share, deductions);
    }
    return deductions;
}

// An instalment already recorded for the month is counted, never taken again, even when it was
// the one that closed the loan; otherwise an open loan gives one instalment, or its rest.
void Run::takeLoan(Plan &loan, const Payee &payee, Deductions &deductions)
{
    deductions.anyLoan = true;
    const PlanKey key{loan.ledger, loan.identifier};
    const QList<RecordedInstalment> recorded = m_loanRecorded.value(key);
    const auto found = std::find_if(recorded.begin(), recorded.end(), [&](const auto &row) {
        return !payee.heir || row.nationalCode == loan.nationalCode;
    });
    if (found != recorded.end()) {
        deductions.taken += found->amount;
    } else if (loan.balance > 0) {
        const qint64 taken = loan.balance > loan.instalment ? loan.instalment : loan.balance;
        loan.balance -= taken;
        ++loan.paid;
        m_loanRecorded[key].append({loan.nationalCode, taken});
        m_plans->add({++m_planSequence, LoanPlan, loan.id, taken, loan.balance, loan.paid});
        ++m_summary.loanInstalments;
        deductions.taken += taken;
    }
    deductions.balances += loan.balance;
}

// The month's share instalment counts whether or not it was recorded before; it is recorded,
// and raises the plan's total, once.
void Run::takeShare(Plan &share, Deductions &deductions)
{
    deductions.taken += share.instalment;
    const PlanKey key{share.ledger, share.identifier};
    if (m_shareRecorded.contains(key))
        return;
    share.balance += share.instalment;
    m_shareRecorded[key].append({share.nationalCode, share.instalment});
    m_plans->add(
        {++m_planSequence, SharePlan, share.id, share.instalment, share.balance, QVariant()});
    ++m_summary.shareInstalments;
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
void Run::writePlans(const QString &table, const QString &instalmentTable, PlanKind kind,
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
    m_loans = readPlans(QStringLiteral("vam_kasr"), QStringLiteral("1 = 1"));
    m_shares = readPlans(QStringLiteral("saham"), QStringLiteral("mablagh_ghest > 0"));
    m_loanRecorded = readRecorded(QStringLiteral("zir_kasr_vam"));
    m_shareRecorded = readRecorded(QStringLiteral("zir_saham"));
    createScratchTables();
    retireePass(retirees);
    heirPass(heirs, deceased);
    m_payees->finish();
    m_plans->finish();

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
    writePlans(QStringLiteral("vam_kasr"), QStringLiteral("zir_kasr_vam"), LoanPlan,
               QStringLiteral("mande_kol = c.balance, ghest_pardakht_shode = c.paid"));
    writePlans(QStringLiteral("saham"), QStringLiteral("zir_saham"), SharePlan,
               QStringLiteral("mande_kol = c.balance"));
    m_database.exec(QStringLiteral("DROP TABLE ") + payees);
    m_database.exec(QStringLiteral("DROP TABLE ") + m_database.quote(plansTable));
    return m_summary;
}

} // namespace

SalaryListBuilder::SalaryListBuilder(data::Database &database, SalaryListRequest request)
    : m_database(database), m_request(std::move(request))
{
    if (!m_request.ledger)
        return;
    if (m_request.ledger->trimmed().isEmpty())
        throw Error(QStringLiteral("لطفا شماره دفتر کل را وارد کنید"));
    m_ledger = digitsNumber(*m_request.ledger);
    if (!m_ledger)
        throw Error(QStringLiteral("شماره دفتر کل «") + *m_request.ledger +
                    QStringLiteral("» عدد نیست"));
}

QString SalaryListBuilder::scopeCondition() const
{
    return SalaryMonth::condition() +
           (m_ledger ? QStringLiteral(" AND sh_daftar_kol = ?") : QString());
}

QVariantList SalaryListBuilder::scopeValues() const
{
    QVariantList values = m_request.month.values();
    if (m_ledger)
        values << *m_ledger;
    return values;
}

bool SalaryListBuilder::scopeHasRows()
{
    return m_database
        .scalar(QStringLiteral("SELECT 1 FROM hoghogh_mahane WHERE ") + scopeCondition() +
                    QStringLiteral(" LIMIT 1"),
                scopeValues())
        .isValid();
}

// Any approved row closes the whole month, in ledger mode too: approval is given to a month.
void SalaryListBuilder::refuseApprovedMonth()
{
    if (isApproved(m_database, m_request.month))
        throw Error(approvedMonthMessage);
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
    refuseApprovedMonth();
    int replacedRows = 0;
    if (scopeHasRows()) {
        if (!m_request.replace)
            throw Error(QStringLiteral("لیست حقوق در این ماه وجود دارد"));
        replacedRows =
            m_database
                .exec(QStringLiteral("DELETE FROM hoghogh_mahane WHERE ") + scopeCondition(),
                      scopeValues())
                .numRowsAffected();
    }
    const SalaryListSummary summary = Run(m_database, m_request, m_ledger).execute(replacedRows);
    recordSalaryListCreation(m_database, m_request.month, m_ledger, summary);
    transaction.commit();
    return summary;
}

} // namespace pension::payroll
