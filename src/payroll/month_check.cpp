/*
 * Checks one month's salary list before approval and returns every finding in one MonthCheck.
 * checkMonth has readMonth gather the month's rows, the previous month's rows, the working year's
 * deceased retirees and movazafin cases, and the faulty loans into one MonthData. It then runs
 * each function of checks() over that data and appends their findings in that order. readMonth
 * fills MonthData in place and builds the payee hashes last, because those hashes hold pointers
 * into its row lists. Comparisons with the month before run only when that month's list has rows,
 * and the allowed net-pay change comes from a stored setting limited to 1..100.
 */
#include "payroll/month_check.h"

#include "data/error.h"
#include "data/filter_expression.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "data/settings.h"
#include "payroll/deduction_plan.h"
#include "payroll/salary_amounts.h"
#include "payroll/salary_list_operations.h"
#include "payroll/salary_list_selection.h"
#include "people/national_code.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace pension::payroll {

namespace {

// Settings key under which the allowed percent is kept as text; netPayChangePercent reads it and
// setNetPayChangePercent writes it.
const QString kChangeSetting = QStringLiteral("month_check_change_percent");
constexpr int kDefaultChangePercent = 20;
// A limit past 100 % lets a net pay fall to nothing unreported: it is no limit.
constexpr int kMostChangePercent = 100;
// Matched as vaziyat_hayati in the register query and also printed in DeceasedPaid findings, so
// both use the same text.
const QString kDeceased = QStringLiteral("فوت");

// Decimal text in ASCII digits, as MonthFinding values are written.
QString number(qint64 value)
{
    return QString::number(value);
}

// Later rows of the same key leave the first in place.
template <typename Key, typename Value>
void keepFirst(QHash<Key, Value> &hash, const Key &key, Value value)
{
    if (!hash.contains(key))
        hash.insert(key, std::move(value));
}

// Who a row pays, the same from month to month: the ledger number, and for an heir the heir's
// code on the case (the name where there is no code).
struct PayeeKey {
    qint64 ledger = 0;
    qint64 heirCode = -1; // -1: the retiree's own row; -2: an heir without a code
    // Set only with heirCode -2, in data::comparisonForm; empty otherwise, so equality then rests
    // on ledger and code.
    QString heirName;

    // Example: a retiree row on ledger 512 gives {512, -1, ''}; an heir on 512 with cod_varase
    // 4410 gives {512, 4410, ''}; an heir on 512 with cod_varase 0 or blank gives {512, -2,
    // compared name}. Two code-less heirs of one case whose compared names are equal get one key.
    static PayeeKey of(const SalaryRow &row)
    {
        if (!row.isHeir())
            return {row.ledger(), -1, {}};
        // The benefits file writes 0 into an empty code, and old rows hold '' or blanks: none of
        // them tells two heirs of a case apart.
        const qint64 code = data::amountOrZero(row.value(QStringLiteral("cod_varase")));
        if (code == 0)
            return {row.ledger(), -2, data::comparisonForm(row.fullName())};
        return {row.ledger(), code, {}};
    }
    // Defaulted equality compares all three fields, and qHash below hashes the same three so equal
    // keys hash alike.
    friend bool operator==(const PayeeKey &, const PayeeKey &) = default;
};

size_t qHash(const PayeeKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.ledger, key.heirCode, key.heirName);
}

// A row of a month's list with its key in the table and what several checks read of it.
struct ListedRow {
    qint64 id = 0;
    SalaryRow row;
    PayeeKey payee;
    QString nationalCode; // as the files write it

    // payee and nationalCode are computed from row in the initialiser list, which works only
    // because row is declared before them; moving those fields above row would make them read it
    // before it is built.
    ListedRow(qint64 id, SalaryRow values)
        : id(id), row(std::move(values)), payee(PayeeKey::of(row)),
          nationalCode(people::nationalCodeDigits(row.text(QStringLiteral("cod_meli"))))
    {
    }
    // slipPayable of the row's computed amounts; every net-pay check and every netPayText reads
    // this value.
    qint64 netPay() const { return row.amounts().slipPayable; }
};

// Selects the whole month with ID placed before SalaryRow::columns(), then takes the ID off the
// front of each value list so the rest lines up with SalaryRow's columns. An empty result means
// the month has no list.
QList<ListedRow> readListedRows(data::Database &database, const SalaryMonth &month)
{
    QList<ListedRow> rows;
    for (QVariantList &values :
         selectedSalaryRows(database, SalaryListSelection::wholeMonth(month),
                            QStringList{QStringLiteral("ID")} + SalaryRow::columns())) {
        const qint64 id = values.takeFirst().toLongLong();
        rows.append(ListedRow(id, SalaryRow(std::move(values))));
    }
    return rows;
}

using ByPayee = QHash<PayeeKey, const ListedRow *>;

// The first row of each payee, in list order.
ByPayee byPayee(const QList<ListedRow> &rows)
{
    ByPayee found;
    found.reserve(rows.size());
    // The hash stores pointers into rows, so rows must outlive it and must not be appended to or
    // reassigned afterwards.
    for (const ListedRow &listed : rows)
        keepFirst(found, listed.payee, &listed);
    return found;
}

// A loan as the check reads it from vam_kasr.
struct LoanRecord {
    qint64 ledger = 0;
    std::optional<qint64> owner; // the national code of the heir it is kept under
    qint64 identifier = 0;
    qint64 balance = 0;
    // Kept as QVariant, like paid, so a null count prints as '-' through countText instead of 0.
    QVariant instalments;
    QVariant paid;
};

// A movazafin case: its pension and the name it is kept under.
struct CaseRecord {
    qint64 pension = 0;
    QString name;
};

// What the checks read, once.
struct MonthData {
    QList<ListedRow> rows;
    std::optional<QList<ListedRow>> previous; // nullopt: the month before has no list
    ByPayee rowsByPayee;
    ByPayee previousByPayee;
    QSet<qint64> deceasedRetirees;   // ledger numbers the retiree register says فوت of
    QHash<qint64, CaseRecord> cases; // the first movazafin record of each ledger number
    QList<LoanRecord> faultyLoans;   // balance below 0 or more paid than there are
    // readMonth overwrites this with netPayChangePercent; the default stands only before that
    // call.
    int changePercent = kDefaultChangePercent;
};

using Findings = QList<MonthFinding>;

// Ledger, name and row ID all come from the listed row; a caller reporting a row absent from this
// month clears rowId afterwards.
MonthFinding findingOn(FindingKind kind, const ListedRow &listed, const QString &values)
{
    return {.kind = kind,
            .ledger = listed.row.ledger(),
            .name = listed.row.person().name,
            .values = values,
            .rowId = listed.id};
}

// Reports each row whose code digits fail nationalCodeFault; an empty code gets only the fault
// text, any other code is shown before it.
Findings badNationalCodes(const MonthData &data)
{
    Findings findings;
    for (const ListedRow &listed : data.rows) {
        const QString &code = listed.nationalCode;
        const people::NationalCodeFault fault = people::nationalCodeFault(code);
        if (fault == people::NationalCodeFault::None)
            continue;
        const QString text = people::faultText(fault);
        findings << findingOn(FindingKind::BadNationalCode, listed,
                              code.isEmpty() ? text
                                             : QStringLiteral("کد ملی «") + code +
                                                   QStringLiteral("»: ") + text);
    }
    return findings;
}

// Two passes: the first counts rows per non-empty code, the second reports every row of a code
// counted twice or more. A code on three rows gives three findings, each saying 3; empty codes are
// never reported here.
Findings sharedNationalCodes(const MonthData &data)
{
    QHash<QString, int> rowsOfCode;
    rowsOfCode.reserve(data.rows.size());
    for (const ListedRow &listed : data.rows) {
        if (!listed.nationalCode.isEmpty())
            ++rowsOfCode[listed.nationalCode];
    }
    Findings findings;
    for (const ListedRow &listed : data.rows) {
        const QString &code = listed.nationalCode;
        const int rows = code.isEmpty() ? 0 : rowsOfCode.value(code);
        if (rows > 1)
            findings << findingOn(FindingKind::SharedNationalCode, listed,
                                  QStringLiteral("کد ملی ") + code + QStringLiteral(" در ") +
                                      number(rows) + QStringLiteral(" ردیف"));
    }
    return findings;
}

QString netPayText(qint64 amount)
{
    return QStringLiteral("خالص پرداختی: ") + number(amount);
}

// A net pay of exactly 0 is reported as well as a negative one.
Findings netPayNotPositive(const MonthData &data)
{
    Findings findings;
    for (const ListedRow &listed : data.rows) {
        if (listed.netPay() <= 0)
            findings << findingOn(FindingKind::NetPayNotPositive, listed,
                                  netPayText(listed.netPay()));
    }
    return findings;
}

// The change in whole percent, truncated; a change from nothing counts as beyond any share.
bool changedBeyond(qint64 before, qint64 now, int percent)
{
    // Example: before 0 and now 0 is no change; before 0 and now 500 is flagged whatever the
    // percent.
    if (before == 0)
        return now != 0;
    // Both sides in 64 bits: an amount of list rows stays far below 2^63 / 100.
    return qAbs(now - before) * 100 > qint64(percent) * qAbs(before);
}

// A change beyond `percent`, truncated to the fewest decimals that still show it beyond: +20.6 %
// beside 20 % prints 20.6, not 20.
QString changeText(qint64 before, qint64 now, int percent)
{
    // The change is scaled to percent in 128 bits; base is the absolute previous amount, so the
    // sign of the result comes from the change alone.
    const __int128 change = __int128(now - before) * 100;
    const __int128 base = qAbs(before);
    __int128 scale = 1;
    int decimals = 0;
    // A change beyond the share is beyond it by at least 1 / base of a percent, which 13 or so
    // decimals show for any amount a list holds.
    while (decimals < 18 && qAbs(change * scale / base) <= __int128(percent) * scale) {
        scale *= 10;
        ++decimals;
    }
    const __int128 shown = change * scale / base;
    const qint64 whole = qint64(shown / scale);
    QString text = QString::number(qAbs(whole));
    // The fraction is left-padded with zeros to the decimal count, so 5 hundredths prints as .05,
    // not .5.
    if (decimals > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(qint64(qAbs(shown % scale)), decimals,
                                                             10, QLatin1Char('0'));
    // The sign is added by hand because whole truncates to 0 for changes between -1 and 1, where a
    // minus on it would be lost.
    return shown < 0 ? QLatin1Char('-') + text : text;
}

// Compares each row with the first row of the same payee in the previous list; rows with no match
// there are left to newPayees.
Findings netPayChanges(const MonthData &data)
{
    Findings findings;
    if (!data.previous)
        return findings;
    for (const ListedRow &listed : data.rows) {
        const ListedRow *last = data.previousByPayee.value(listed.payee);
        if (!last || !changedBeyond(last->netPay(), listed.netPay(), data.changePercent))
            continue;
        QString values = QStringLiteral("ماه قبل: ") + number(last->netPay()) +
                         QStringLiteral("، این ماه: ") + number(listed.netPay());
        // No percent is printed when last month's pay was 0, because changeText divides by the
        // previous amount.
        if (last->netPay() != 0)
            values += QStringLiteral("، تغییر: ") +
                      changeText(last->netPay(), listed.netPay(), data.changePercent) +
                      QStringLiteral(" درصد");
        findings << findingOn(FindingKind::NetPayChange, listed, values);
    }
    return findings;
}

// Walks the previous list and reports each payee with no row this month, keeping that old row's
// ledger, name and net pay.
Findings missingPayees(const MonthData &data)
{
    Findings findings;
    if (!data.previous)
        return findings;
    for (const ListedRow &listed : *data.previous) {
        if (data.rowsByPayee.contains(listed.payee))
            continue;
        MonthFinding finding = findingOn(FindingKind::MissingPayee, listed,
                                         QStringLiteral("ماه قبل ") + netPayText(listed.netPay()));
        // The row ID belongs to the previous month's list, so it must not be offered as a row of
        // this month.
        finding.rowId.reset();
        findings << finding;
    }
    return findings;
}

// Reports every row of this month, including repeated keys, whose payee has no row in the previous
// list.
Findings newPayees(const MonthData &data)
{
    Findings findings;
    if (!data.previous)
        return findings;
    for (const ListedRow &listed : data.rows) {
        if (!data.previousByPayee.contains(listed.payee))
            findings << findingOn(FindingKind::NewPayee, listed, netPayText(listed.netPay()));
    }
    return findings;
}

// Heirs are paid on a deceased case by design; a retiree row pays the person themself.
Findings deceasedPaid(const MonthData &data)
{
    Findings findings;
    for (const ListedRow &listed : data.rows) {
        // Only rows that are not heirs count; an heir paid on a deceased ledger is not a finding.
        if (!listed.row.isHeir() && data.deceasedRetirees.contains(listed.row.ledger()))
            findings << findingOn(FindingKind::DeceasedPaid, listed,
                                  QStringLiteral("وضعیت حیاتی: ") + kDeceased +
                                      QStringLiteral("، ") + netPayText(listed.netPay()));
    }
    return findings;
}

// Each heir's share is the case's pension divided by the number of heirs with the remainder
// dropped, so the shares may fall short of the pension by less than one rial per heir.
Findings heirSharesOff(const MonthData &data)
{
    struct Shares {
        const ListedRow *first = nullptr;
        qint64 sum = 0;
        int heirs = 0;
    };
    // The hash gathers sums per ledger; the cases list keeps the order in which each case first
    // appears, since QHash order is arbitrary.
    QHash<qint64, Shares> byCase;
    QList<qint64> cases; // in list order
    for (const ListedRow &listed : data.rows) {
        if (!listed.row.isHeir())
            continue;
        Shares &shares = byCase[listed.row.ledger()];
        if (!shares.first) {
            shares.first = &listed;
            cases << listed.row.ledger();
        }
        // hoghogh is summed, not net pay, because it is compared with the case's pension.
        shares.sum += listed.row.amount(QStringLiteral("hoghogh"));
        ++shares.heirs;
    }
    Findings findings;
    for (const qint64 ledger : cases) {
        const Shares shares = byCase.value(ledger);
        // A ledger with no movazafin record gives pension 0 and an empty name, so any positive
        // share sum is reported.
        const CaseRecord record = data.cases.value(ledger);
        const qint64 shortfall = record.pension - shares.sum;
        // Passes when the shares equal the pension or fall short by fewer rials than there are
        // heirs. Example: a pension of 1000 paid as 333 to each of 3 heirs sums 999, a shortfall
        // of 1 < 3, accepted; a sum of 1001 gives -1 and is reported.
        if (shortfall >= 0 && shortfall < shares.heirs)
            continue;
        MonthFinding finding = findingOn(FindingKind::HeirSharesOff, *shares.first,
                                         QStringLiteral("حقوق پرونده: ") + number(record.pension) +
                                             QStringLiteral("، جمع سهم ") + number(shares.heirs) +
                                             QStringLiteral(" وارث: ") + number(shares.sum));
        // The finding is about the case, so the case's registered name replaces the first heir's
        // when there is one.
        if (!record.name.isEmpty())
            finding.name = record.name;
        findings << finding;
    }
    return findings;
}

Findings emptyAccounts(const MonthData &data)
{
    Findings findings;
    for (const ListedRow &listed : data.rows) {
        // An account number of blanks counts as empty; the bank title is added only when it is not
        // blank.
        if (!listed.row.text(QStringLiteral("sh_hesab")).trimmed().isEmpty())
            continue;
        const QString bank = listed.row.text(QStringLiteral("onvan_bank")).trimmed();
        findings << findingOn(FindingKind::EmptyAccount, listed,
                              bank.isEmpty() ? QString() : QStringLiteral("بانک: ") + bank);
    }
    return findings;
}

// A null count prints as '-', so a missing value is not read as 0.
QString countText(const QVariant &count)
{
    return count.isNull() ? QStringLiteral("-") : count.toString();
}

// The loans of the month's payees only: the list shows whom they belong to. A loan kept under a
// national code is an heir's, named by the row of that code; any other is the case's, named by
// its first row.
Findings loansOff(const MonthData &data)
{
    // First row of each ledger, and first row of each (ledger, code number) pair; rows whose code
    // gives no number stay out of byCode.
    QHash<qint64, const ListedRow *> byLedger;
    QHash<std::pair<qint64, qint64>, const ListedRow *> byCode;
    for (const ListedRow &listed : data.rows) {
        keepFirst(byLedger, listed.row.ledger(), &listed);
        if (const std::optional<qint64> code = digitsNumber(listed.nationalCode))
            keepFirst(byCode, std::pair{listed.row.ledger(), *code}, &listed);
    }
    Findings findings;
    for (const LoanRecord &loan : data.faultyLoans) {
        // A loan whose owner code matches no row of its case falls back to the case's first row; a
        // loan on a ledger with no row this month is skipped.
        const ListedRow *listed =
            loan.owner ? byCode.value({loan.ledger, *loan.owner}) : nullptr;
        if (!listed)
            listed = byLedger.value(loan.ledger);
        if (!listed)
            continue;
        findings << findingOn(FindingKind::LoanOff, *listed,
                              QStringLiteral("وام ") + number(loan.identifier) +
                                  QStringLiteral(": مانده ") + number(loan.balance) +
                                  QStringLiteral("، اقساط پرداخت شده ") + countText(loan.paid) +
                                  QStringLiteral(" از ") + countText(loan.instalments));
    }
    return findings;
}

// The condition is built by filterCondition for this yearly table and the database dialect, and
// its bound values go with the query; each ledger is read through amountOrZero.
QSet<qint64> readDeceasedRetirees(data::Database &database, const QString &workingYear)
{
    const QString table = data::yearlyTableName(QStringLiteral("moshakhasat_ashkhas"), workingYear);
    const data::SqlFragment deceased = data::filterCondition(
        QStringLiteral("vaziyat_hayati = '") + kDeceased + QStringLiteral("' and sh_daftar_kol <> NULL"),
        table, database.dialect());
    QSqlQuery query = database.exec(QStringLiteral("SELECT sh_daftar_kol FROM ") +
                                        database.quote(table) + QStringLiteral(" WHERE ") +
                                        deceased.sql,
                                    deceased.values);
    QSet<qint64> ledgers;
    while (query.next())
        ledgers.insert(data::amountOrZero(query.value(0)));
    return ledgers;
}

// Ordered by ID so keepFirst keeps each ledger's earliest record; the name is name and family,
// each trimmed, joined by one space.
QHash<qint64, CaseRecord> readCases(data::Database &database, const QString &workingYear)
{
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT sh_daftar_kol, khales_hoghogh, name, family FROM ") +
                      database.quote(data::yearlyTableName(QStringLiteral("moshakhasat_movazafin"),
                                                           workingYear)) +
                      QStringLiteral(" WHERE sh_daftar_kol IS NOT NULL ORDER BY ") +
                      database.quote(QStringLiteral("ID")));
    QHash<qint64, CaseRecord> cases;
    while (query.next())
        keepFirst(cases, data::amountOrZero(query.value(0)),
                  CaseRecord{data::amountOrZero(query.value(1)),
                             query.value(2).toString().trimmed() + QLatin1Char(' ') +
                                 query.value(3).toString().trimmed()});
    return cases;
}

// Reads loans with a negative balance or more instalments paid than there are, in ID order, across
// all of vam_kasr; loansOff keeps only those with a row this month. The owner is the number from
// cod_meli's digits, if any.
QList<LoanRecord> readFaultyLoans(data::Database &database)
{
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT sh_daftar_kol, shnase_vam, mande_kol, tedad_ghest, "
                                     "ghest_pardakht_shode, cod_meli FROM vam_kasr WHERE "
                                     "mande_kol < 0 OR ghest_pardakht_shode > tedad_ghest ORDER BY ") +
                      database.quote(QStringLiteral("ID")));
    QList<LoanRecord> loans;
    while (query.next())
        loans << LoanRecord{.ledger = data::amountOrZero(query.value(0)),
                            .owner = digitsNumber(query.value(5).toString()),
                            .identifier = data::amountOrZero(query.value(1)),
                            .balance = data::amountOrZero(query.value(2)),
                            .instalments = query.value(3),
                            .paid = query.value(4)};
    return loans;
}

// Filled in place: the payee tables point into its rows.
void readMonth(MonthData &data, data::Database &database, const SalaryMonth &month,
               const QString &workingYear)
{
    // Read first, so an invalid stored percent throws before any list is read.
    data.changePercent = netPayChangePercent(database);
    data.rows = readListedRows(database, month);
    // An empty month is refused; an empty previous month only leaves previous unset, which turns
    // the comparisons off.
    if (data.rows.isEmpty())
        throw Error(emptyListMessage(month));
    QList<ListedRow> previous = readListedRows(database, previousMonth(month));
    if (!previous.isEmpty())
        data.previous = std::move(previous);
    data.deceasedRetirees = readDeceasedRetirees(database, workingYear);
    data.cases = readCases(database, workingYear);
    data.faultyLoans = readFaultyLoans(database);
    // Built last, once rows and previous hold their final lists, because the hashes point into
    // them.
    data.rowsByPayee = byPayee(data.rows);
    if (data.previous)
        data.previousByPayee = byPayee(*data.previous);
}

using Check = Findings (*)(const MonthData &);

// One check per kind, in findingKinds() order.
const QList<std::pair<FindingKind, Check>> &checks()
{
    // Built once; this order fixes both findingKinds() and the order of findings in MonthCheck.
    static const QList<std::pair<FindingKind, Check>> list{
        {FindingKind::BadNationalCode, badNationalCodes},
        {FindingKind::SharedNationalCode, sharedNationalCodes},
        {FindingKind::NetPayNotPositive, netPayNotPositive},
        {FindingKind::NetPayChange, netPayChanges},
        {FindingKind::MissingPayee, missingPayees},
        {FindingKind::NewPayee, newPayees},
        {FindingKind::DeceasedPaid, deceasedPaid},
        {FindingKind::HeirSharesOff, heirSharesOff},
        {FindingKind::EmptyAccount, emptyAccounts},
        {FindingKind::LoanOff, loansOff},
    };
    return list;
}

// The kinds whose checks return nothing without a previous list; made() reads this.
bool comparesWithMonthBefore(FindingKind kind)
{
    return kind == FindingKind::NetPayChange || kind == FindingKind::MissingPayee ||
           kind == FindingKind::NewPayee;
}

// Parses after latinDigits; rejects text that is not a whole number and any value outside
// 1..kMostChangePercent.
std::optional<int> percentFrom(const QString &text)
{
    bool ok = false;
    const int percent = data::latinDigits(text.trimmed()).toInt(&ok);
    if (!ok || percent < 1 || percent > kMostChangePercent)
        return std::nullopt;
    return percent;
}

} // namespace

const QList<FindingKind> &findingKinds()
{
    // Derived from checks(), so the kind list always follows the order the checks run in.
    static const QList<FindingKind> kinds = [] {
        QList<FindingKind> list;
        for (const auto &check : checks())
            list << check.first;
        return list;
    }();
    return kinds;
}

QString findingTitle(FindingKind kind)
{
    switch (kind) {
    case FindingKind::BadNationalCode:
        return QStringLiteral("کد ملی نادرست");
    case FindingKind::SharedNationalCode:
        return QStringLiteral("کد ملی تکراری در ماه");
    case FindingKind::NetPayNotPositive:
        return QStringLiteral("خالص پرداختی صفر یا منفی");
    case FindingKind::NetPayChange:
        return QStringLiteral("تغییر خالص پرداختی نسبت به ماه قبل");
    case FindingKind::MissingPayee:
        return QStringLiteral("در ماه قبل پرداخت شده و در این ماه نیست");
    case FindingKind::NewPayee:
        return QStringLiteral("در این ماه جدید است");
    case FindingKind::DeceasedPaid:
        return QStringLiteral("فوت شده و به نام خود پرداخت شده");
    case FindingKind::HeirSharesOff:
        return QStringLiteral("جمع سهم ورثه با حقوق پرونده برابر نیست");
    case FindingKind::EmptyAccount:
        return QStringLiteral("شماره حساب خالی");
    case FindingKind::LoanOff:
        return QStringLiteral("وام با مانده منفی یا اقساط پرداختی بیش از تعداد اقساط");
    }
    // Reached only for a value outside the enumerators, giving an empty title.
    return {};
}

int MonthCheck::count(FindingKind kind) const
{
    // Counts findings of the kind; a kind not made always counts 0, which is why countText
    // consults made() first.
    return int(std::count_if(findings.begin(), findings.end(),
                             [kind](const MonthFinding &finding) { return finding.kind == kind; }));
}

bool MonthCheck::made(FindingKind kind) const
{
    // Every kind is made when the month before was compared; otherwise all but the three
    // comparison kinds.
    return comparedWithMonthBefore || !comparesWithMonthBefore(kind);
}

QString MonthCheck::countText(FindingKind kind) const
{
    if (!made(kind))
        return QStringLiteral("مقایسه نشد");
    return QString::number(count(kind));
}

// Names the month before by previousMonth(month)'s month and year text.
QString MonthCheck::comparisonNote() const
{
    if (comparedWithMonthBefore)
        return {};
    const SalaryMonth before = previousMonth(month);
    return QStringLiteral("ماه قبل (ماه ") + before.month + QStringLiteral(" سال ") + before.year +
           QStringLiteral(") لیست حقوق ندارد؛ مقایسه با ماه قبل انجام نشد");
}

// No stored setting gives the default; a stored value that fails percentFrom throws with that text
// instead of falling back to the default.
int netPayChangePercent(data::Database &database)
{
    const std::optional<QString> stored = data::readSetting(database, kChangeSetting);
    if (!stored)
        return kDefaultChangePercent;
    const std::optional<int> percent = percentFrom(*stored);
    if (!percent)
        throw Error(QStringLiteral("درصد مجاز تغییر خالص پرداختی در تنظیمات درست نیست: ") +
                    *stored);
    return *percent;
}

void setNetPayChangePercent(data::Database &database, int percent)
{
    // Same range as percentFrom, so any stored value reads back.
    if (percent < 1 || percent > kMostChangePercent)
        throw Error(QStringLiteral("درصد مجاز تغییر خالص پرداختی باید از 1 تا ") +
                    QString::number(kMostChangePercent) + QStringLiteral(" باشد"));
    // The write runs in a Transaction named after the setting key and commits only once
    // storeSetting has returned.
    data::Transaction transaction(database, kChangeSetting);
    data::storeSetting(database, kChangeSetting, QString::number(percent));
    transaction.commit();
}

MonthCheck checkMonth(data::Database &database, const SalaryMonth &month,
                      const QString &workingYear)
{
    MonthData data;
    readMonth(data, database, month, workingYear);
    // changePercent and comparedWithMonthBefore are copied out of MonthData, which is gone when
    // checkMonth returns.
    MonthCheck check{.month = month,
                     .changePercent = data.changePercent,
                     .comparedWithMonthBefore = data.previous.has_value(),
                     .findings = {}};
    for (const auto &[kind, run] : checks())
        check.findings << run(data);
    return check;
}

} // namespace pension::payroll
