#include "payroll/salary_list_builder.h"

#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "payroll/batch_writer.h"
#include "payroll/deduction_plan.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <vector>

namespace pension::payroll {

namespace {

using data::amountOrZero;

// The columns of hoghogh_mahane that creation writes, in the order of `listColumnNames`.
enum ListColumn {
    Mah, Sal, ShDaftarKol, Name, Family, Hoghogh, AeleMandi, HaghOlad, KasrVam, Vam, BimeTakmili,
    BimeSalamat, MoavagheBime, Tabai2, Tabai3, MoavagheTabai2, MoavagheTabai3, Kanon1, Kanon2,
    CodShahr, OnvanShahr, ShHesab, OnvanBank, MoavagheAeleMandi, MoavagheHaghOlad, CodMeli, BimeOmr,
    BimeOmrDastgah, NoeList, FotShode, CodVarase, Vam2, MandeGhest, DaryaftiSazman, JamKosor,
    ListColumnCount
};

const char *const listColumnNames[ListColumnCount] = {
    "mah", "sal", "sh_daftar_kol", "name", "family", "hoghogh", "aele_mandi", "hagh_olad",
    "kasr_vam", "vam", "bime_takmili", "bime_salamat", "moavaghe_bime", "tabai_2", "tabai_3",
    "moavaghe_tabai_2", "moavaghe_tabai_3", "kanon_1", "kanon_2", "cod_shahr", "onvan_shahr",
    "sh_hesab", "onvan_bank", "moavaghe_aele_mandi", "moavaghe_hagh_olad", "cod_meli", "bime_omr",
    "bime_omr_dastgah", "noe_list", "fot_shode", "cod_varase", "vam_2", "mande_ghest",
    "daryafti_sazman", "jam_kosor"};

// A list column copied as it stands from a register column (an empty value stays empty).
struct Copy {
    ListColumn target;
    const char *source;
};

const Copy retireeCopies[] = {
    {ShDaftarKol, "sh_daftar_kol"}, {Name, "name"}, {Family, "family"},
    {Hoghogh, "khales_hoghogh"}, {AeleMandi, "aele_mandi"}, {HaghOlad, "hagh_olad"},
    {KasrVam, "kasr_vam"}, {Vam, "kasr_vam"}, {BimeTakmili, "bime_takmili"},
    {BimeSalamat, "bime_salamat"}, {MoavagheBime, "moavaghe_bime"}, {Tabai2, "tabai_2_mablagh"},
    {Tabai3, "tabai_3_mablagh"}, {MoavagheTabai2, "moavaghe_tabai_2"},
    {MoavagheTabai3, "moavaghe_tabai_3"}, {Kanon1, "kanon1"}, {Kanon2, "kanon2"},
    {CodShahr, "cod_shahr_khedmat"}, {OnvanShahr, "onvan_shahr_khedmat"}, {ShHesab, "sh_hesab"},
    {MoavagheAeleMandi, "moavaghe_aele"}, {MoavagheHaghOlad, "moavaghe_olad"},
    {CodMeli, "cod_meli"}, {BimeOmr, "bime_omr"}, {BimeOmrDastgah, "bime_omr_dastgah"}};

const Copy heirCopies[] = {
    {ShDaftarKol, "sh_daftar_kol"}, {Name, "name"}, {Family, "family"},
    {Hoghogh, "hoghogh_nakhales"}, {HaghOlad, "hagh_olad"}, {KasrVam, "kasr_vam"},
    {BimeTakmili, "bime_takmili"}, {BimeSalamat, "bime_salamat"}, {MoavagheBime, "moavaghe_bime"},
    {MoavagheTabai3, "moavaghe_tabai_3"}, {Tabai3, "tabai_3_mablagh"}, {Kanon1, "kanon1"},
    {Kanon2, "kanon2"}, {CodMeli, "cod_meli"}, {CodShahr, "cod_shahr_khedmat"},
    {OnvanShahr, "onvan_shahr_khedmat"}, {MoavagheHaghOlad, "moavaghe_olad"}, {CodVarase, "cod"},
    {ShHesab, "sh_hesab"}, {OnvanBank, "onvan_bank"}};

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
    bool changed = false;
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

struct Deceased {
    QString fullName;
    QVariant familyAllowance;
    QVariant familyAllowanceArrears;
};

bool sameText(const QVariant &value, const QString &text)
{
    return data::comparisonForm(value.toString().trimmed()) == data::comparisonForm(text);
}

class Run {
public:
    Run(data::Database &database, const SalaryListRequest &request, std::optional<qint64> ledger);
    SalaryListSummary execute(int replacedRows);

private:
    QString narrowed(const QString &condition) const;
    QVariantList narrowedValues(QVariantList values = {}) const;
    PlanBook readPlans(const QString &table, const QString &condition);
    QHash<PlanKey, QList<RecordedInstalment>> readRecorded(const QString &table);
    QHash<qint64, Deceased> readDeceased();
    QSqlQuery selectRegister(const QString &table, const Copy *copies, qsizetype count,
                             const QStringList &extra, const QString &condition,
                             const QVariantList &values);
    void retireePass();
    void heirPass();
    Deductions takeInstalments(const Payee &payee);
    void takeLoan(Plan &loan, const Payee &payee, Deductions &deductions);
    void takeShare(Plan &share, Deductions &deductions);
    void finishRow(QVariantList &row, const Deductions &deductions, bool emptyWithoutLoans);
    void writeAdvancedPlans(const PlanBook &book, const QString &table, bool loans);

    data::Database &m_database;
    const SalaryListRequest &m_request;
    std::optional<qint64> m_ledger;
    PlanBook m_loans;
    PlanBook m_shares;
    QHash<PlanKey, QList<RecordedInstalment>> m_loanRecorded;
    QHash<PlanKey, QList<RecordedInstalment>> m_shareRecorded;
    BatchWriter m_rows;
    BatchWriter m_loanInstalments;
    BatchWriter m_shareInstalments;
    SalaryListSummary m_summary;
};

QStringList listColumns()
{
    QStringList names;
    for (const char *name : listColumnNames)
        names << QLatin1String(name);
    return names;
}

QStringList instalmentColumns()
{
    return {QStringLiteral("sh_daftar_kol"), QStringLiteral("cod_meli"),
            QStringLiteral("shnase_vam"), QStringLiteral("mablagh"), QStringLiteral("mah"),
            QStringLiteral("sal")};
}

Run::Run(data::Database &database, const SalaryListRequest &request, std::optional<qint64> ledger)
    : m_database(database), m_request(request), m_ledger(ledger),
      m_rows(BatchWriter::insert(database, QStringLiteral("hoghogh_mahane"), listColumns())),
      m_loanInstalments(
          BatchWriter::insert(database, QStringLiteral("zir_kasr_vam"), instalmentColumns())),
      m_shareInstalments(
          BatchWriter::insert(database, QStringLiteral("zir_saham"), instalmentColumns()))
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

PlanBook Run::readPlans(const QString &table, const QString &condition)
{
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT ") + m_database.quote(QStringLiteral("ID")) +
            QStringLiteral(", sh_daftar_kol, cod_meli, shnase_vam, mablagh_ghest, mande_kol, "
                           "ghest_pardakht_shode FROM ") +
            m_database.quote(table) + QStringLiteral(" WHERE ") + narrowed(condition) +
            QStringLiteral(" ORDER BY ") + m_database.quote(QStringLiteral("ID")),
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
            QStringLiteral(" ORDER BY ") + m_database.quote(QStringLiteral("ID")),
        m_request.month.values());
    QHash<PlanKey, QList<RecordedInstalment>> recorded;
    while (query.next()) {
        recorded[{amountOrZero(query.value(0)), amountOrZero(query.value(1))}].append(
            {amountOrZero(query.value(2)), amountOrZero(query.value(3))});
    }
    return recorded;
}

// The deceased's record of each case: the first row of the case's ledger number.
QHash<qint64, Deceased> Run::readDeceased()
{
    const QString table =
        data::yearlyTableName(QStringLiteral("moshakhasat_movazafin"), m_request.workingYear);
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT sh_daftar_kol, name, family, aele_mandi, moavaghe_aele FROM ") +
            m_database.quote(table) + QStringLiteral(" WHERE ") +
            narrowed(QStringLiteral("sh_daftar_kol IS NOT NULL")) + QStringLiteral(" ORDER BY ") +
            m_database.quote(QStringLiteral("ID")),
        narrowedValues());
    QHash<qint64, Deceased> deceased;
    while (query.next()) {
        const qint64 ledger = amountOrZero(query.value(0));
        if (!deceased.contains(ledger)) {
            deceased.insert(ledger, {query.value(1).toString() + QLatin1Char(' ') +
                                         query.value(2).toString(),
                                     query.value(3), query.value(4)});
        }
    }
    return deceased;
}

QSqlQuery Run::selectRegister(const QString &table, const Copy *copies, qsizetype count,
                              const QStringList &extra, const QString &condition,
                              const QVariantList &values)
{
    QStringList columns;
    for (qsizetype i = 0; i < count; ++i)
        columns << m_database.quote(QLatin1String(copies[i].source));
    for (const QString &name : extra)
        columns << m_database.quote(name);
    return selectWhole(m_database,
                       QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM ") + m_database.quote(table) +
                           QStringLiteral(" WHERE ") + narrowed(condition) +
                           QStringLiteral(" ORDER BY ") + m_database.quote(QStringLiteral("ID")),
                       narrowedValues(values));
}

QVariantList newRow(const SalaryMonth &month, int kind)
{
    QVariantList row(ListColumnCount);
    row[Mah] = month.month;
    row[Sal] = month.year;
    row[NoeList] = kind;
    return row;
}

void Run::retireePass()
{
    const QString table =
        data::yearlyTableName(QStringLiteral("moshakhasat_ashkhas"), m_request.workingYear);
    const qsizetype copies = std::size(retireeCopies);
    QSqlQuery query = selectRegister(table, retireeCopies, copies, {},
                                     QStringLiteral("(vaziyat_hayati IS NULL OR vaziyat_hayati <> ?)"),
                                     {QStringLiteral("فوت")});
    while (query.next()) {
        QVariantList row = newRow(m_request.month, 1);
        for (qsizetype i = 0; i < copies; ++i)
            row[retireeCopies[i].target] = query.value(int(i));
        row[BimeSalamat] = amountOrZero(row[BimeSalamat]);
        Payee payee;
        if (!row[ShDaftarKol].isNull())
            payee.ledger = amountOrZero(row[ShDaftarKol]);
        finishRow(row, takeInstalments(payee), true);
        ++m_summary.retireeRows;
    }
}

void Run::heirPass()
{
    const QString table =
        data::yearlyTableName(QStringLiteral("zir_form_movazafin"), m_request.workingYear);
    const QHash<qint64, Deceased> deceased = readDeceased();
    const qsizetype copies = std::size(heirCopies);
    QSqlQuery query = selectRegister(table, heirCopies, copies,
                                     {QStringLiteral("noe"), QStringLiteral("vaziyat_hayati")},
                                     QStringLiteral("sh_daftar_kol IS NOT NULL"), {});
    const QString firstSpouse = QStringLiteral("همسر1");
    const QString inactive = QStringLiteral("غیر فعال");
    while (query.next()) {
        if (sameText(query.value(int(copies) + 1), inactive))
            continue;
        QVariantList row = newRow(m_request.month, 2);
        for (qsizetype i = 0; i < copies; ++i)
            row[heirCopies[i].target] = query.value(int(i));
        const qint64 ledger = amountOrZero(row[ShDaftarKol]);
        const Deceased of = deceased.value(ledger, {QStringLiteral(" "), {}, {}});
        row[FotShode] = of.fullName;
        if (sameText(query.value(int(copies)), firstSpouse)) {
            row[AeleMandi] = of.familyAllowance;
            row[MoavagheAeleMandi] = of.familyAllowanceArrears;
        }
        const int width = data::Schema::instance().plainTable(QStringLiteral("hoghogh_mahane"))
                              .column(QStringLiteral("fot_shode"))->width;
        if (of.fullName.size() > width)
            throw Error(QStringLiteral("نام متوفی پرونده ") + QString::number(ledger) +
                        QStringLiteral(" بیش از ") + QString::number(width) +
                        QStringLiteral(" نویسه است و در ستون «fot_shode» جا نمی‌گیرد"));
        const Payee payee{ledger, true, digitsNumber(row[CodMeli].toString()).value_or(0)};
        finishRow(row, takeInstalments(payee), false);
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
        loan.changed = true;
        m_loanRecorded[key].append({loan.nationalCode, taken});
        m_loanInstalments.add({loan.ledger, loan.nationalCode, loan.identifier, taken,
                               m_request.month.month, m_request.month.year});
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
    share.changed = true;
    m_shareRecorded[key].append({share.nationalCode, share.instalment});
    m_shareInstalments.add({share.ledger, share.nationalCode, share.identifier, share.instalment,
                            m_request.month.month, m_request.month.year});
}

// A retiree without any loan row gets an empty balance sum; an heir gets 0.
void Run::finishRow(QVariantList &row, const Deductions &deductions, bool emptyWithoutLoans)
{
    const auto amount = [&](ListColumn column) { return amountOrZero(row[column]); };
    row[Vam2] = deductions.taken;
    row[MandeGhest] = deductions.anyLoan || !emptyWithoutLoans ? QVariant(deductions.balances)
                                                                : QVariant();
    row[DaryaftiSazman] = amount(Hoghogh) - amount(BimeTakmili) - amount(KasrVam);
    // Heir rows leave tabai_2 and bime_omr empty, so one sum serves both kinds.
    row[JamKosor] = amount(BimeSalamat) + amount(MoavagheBime) + amount(Tabai2) + amount(Tabai3) +
                    amount(Kanon1) + amount(Kanon2) + amount(BimeOmr) + deductions.taken;
    m_rows.add(row);
}

void Run::writeAdvancedPlans(const PlanBook &book, const QString &table, bool loans)
{
    QStringList columns{QStringLiteral("mande_kol")};
    if (loans)
        columns << QStringLiteral("ghest_pardakht_shode");
    BatchWriter updates = BatchWriter::updateById(m_database, table, columns);
    for (const Plan &plan : book.plans) {
        if (!plan.changed)
            continue;
        QVariantList row{plan.id, plan.balance};
        if (loans)
            row << plan.paid;
        updates.add(row);
    }
    updates.finish();
}

SalaryListSummary Run::execute(int replacedRows)
{
    m_summary.replacedRows = replacedRows;
    m_loans = readPlans(QStringLiteral("vam_kasr"), QStringLiteral("1 = 1"));
    m_shares = readPlans(QStringLiteral("saham"), QStringLiteral("mablagh_ghest > 0"));
    m_loanRecorded = readRecorded(QStringLiteral("zir_kasr_vam"));
    m_shareRecorded = readRecorded(QStringLiteral("zir_saham"));
    retireePass();
    heirPass();
    m_rows.finish();
    m_loanInstalments.finish();
    m_shareInstalments.finish();
    writeAdvancedPlans(m_loans, QStringLiteral("vam_kasr"), true);
    writeAdvancedPlans(m_shares, QStringLiteral("saham"), false);
    m_summary.loanInstalments = m_loanInstalments.rowCount();
    m_summary.shareInstalments = m_shareInstalments.rowCount();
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
    if (m_database
            .scalar(QStringLiteral("SELECT 1 FROM hoghogh_mahane WHERE ") +
                        SalaryMonth::condition() + QStringLiteral(" AND taid_nahai = 1 LIMIT 1"),
                    m_request.month.values())
            .isValid())
        throw Error(approvedMonthMessage);
}

SalaryListSummary SalaryListBuilder::build()
{
    for (const QString &base : {QStringLiteral("moshakhasat_ashkhas"),
                                QStringLiteral("moshakhasat_movazafin"),
                                QStringLiteral("zir_form_movazafin")})
        m_database.requireTable(data::yearlyTableName(base, m_request.workingYear));

    data::Transaction transaction(m_database, m_request.month.lockKey());
    // Loans and share plans are shared by every month, so runs of different months queue too.
    lockAlso(m_database, QStringLiteral("salary-instalments"));
    refuseApprovedMonth();
    int replacedRows = 0;
    if (scopeHasRows()) {
        if (!m_request.replace)
            throw Error(QStringLiteral("لیست حقوق در این ماه وجود دارد"));
        replacedRows = m_database
                           .exec(QStringLiteral("DELETE FROM hoghogh_mahane WHERE ") +
                                     scopeCondition(),
                                 scopeValues())
                           .numRowsAffected();
    }
    const SalaryListSummary summary = Run(m_database, m_request, m_ledger).execute(replacedRows);
    transaction.commit();
    return summary;
}

} // namespace pension::payroll
