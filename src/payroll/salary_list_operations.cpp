/*
 * Works on the monthly salary list in hoghogh_mahane: final approval of a month, column totals for
 * a month or for rows already loaded, the previous month's totals, refusing changes to an approved
 * month, recomputing a row's received and deduction amounts before it is posted, and copying
 * national codes into a month's rows from the working year's registers. Every month query uses
 * SalaryMonth::condition() bound with month.values(). Writing operations take a Transaction on the
 * month's lock key, check the month is open and has rows, write, record the run and commit last,
 * so a refusal thrown midway leaves nothing committed.
 */
#include "payroll/salary_list_operations.h"

#include "data/error.h"
#include "data/many_rows.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/record_set.h"
#include "data/schema.h"
#include "payroll/batch_writer.h"
#include "payroll/operation_history.h"
#include "payroll/salary_row_totals.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>

namespace pension::payroll {

namespace {

// Both salaryListTotals overloads use this order for the totals they return, and the database
// overload also reads its SUM columns by this position.
const char *const totalColumns[] = {"hoghogh",    "bime_takmili",  "moavaghe_aele_mandi",
                                    "aele_mandi", "bime_omr",      "moavaghe_hagh_olad",
                                    "hagh_olad",  "moavaghe_bime", "bime_salamat"};

// Sorting register rows by ID makes "first" in firstCodes mean the row with the lowest ID.
QString orderById(const data::Database &database)
{
    return QStringLiteral(" ORDER BY ") + database.quote(QStringLiteral("ID"));
}

// The first national code of each key, in table order.
template <typename Key, typename MakeKey>
QHash<Key, QVariant> firstCodes(QSqlQuery query, MakeKey makeKey)
{
    // Keeps column 0 of the first row seen for each key and ignores later duplicates: if ledger 5
    // appears twice with codes A then B, 5 maps to A.
    QHash<Key, QVariant> codes;
    while (query.next()) {
        const Key key = makeKey(query);
        if (!codes.contains(key))
            codes.insert(key, query.value(0));
    }
    return codes;
}

// The code of a register row, or nullopt when no register row has the key.
template <typename Key>
std::optional<QVariant> codeOf(const QHash<Key, QVariant> &codes, const Key &key)
{
    // A key whose register row has a null code still yields an engaged optional holding a null
    // QVariant, which the caller writes as a cleared code; only a missing key counts as unmatched.
    const auto found = codes.find(key);
    return found == codes.end() ? std::nullopt : std::optional(*found);
}

// Edit, and any other value, falls through to the edit message after the switch.
QString approvedMonthRefusal(const MonthlyList &list, ListChange change)
{
    switch (change) {
    case ListChange::Insert:
        return list.title + QStringLiteral(" تائید نهایی شده است و امکان درج رکورد وجود ندارد");
    case ListChange::Delete:
        return list.title + QStringLiteral(" تائید نهایی شده است و امکان حذف رکورد وجود ندارد");
    case ListChange::Edit:
        break;
    }
    return list.title + QStringLiteral(" تائید نهایی شده است لذا امکان ویرایش وجود ندارد");
}

// Joins the ledger number, name and family with newlines, with names in comparison form, so a
// register row and a list row match when all three agree.
QString personKey(const QVariant &ledger, const QVariant &name, const QVariant &family)
{
    return QString::number(data::amountOrZero(ledger)) + QLatin1Char('\n') +
           data::comparisonForm(name.toString()) + QLatin1Char('\n') +
           data::comparisonForm(family.toString());
}

} // namespace

int approveList(data::Database &database, const MonthlyList &list, const SalaryMonth &month)
{
    // Called before the transaction opens, ahead of the check and the bulk update.
    data::beforeManyRows(database);
    data::Transaction transaction(database, month.lockKey(list));
    // Both checks run inside the locked transaction, so another workstation cannot approve or
    // empty the list between the check and the update.
    refuseApprovalAgain(database, month, list);
    requireListRows(database, month, list);
    // Marks every row of the month in the list's table approved; the affected count is both
    // recorded and returned.
    const int approved = database
                             .exec(QStringLiteral("UPDATE ") + database.quote(list.table) +
                                       QStringLiteral(" SET taid_nahai = 1 WHERE ") +
                                       SalaryMonth::condition(),
                                   month.values())
                             .numRowsAffected();
    recordSalaryListRun(database, QStringLiteral("تائید نهایی ") + list.title, month, approved,
                        list);
    transaction.commit();
    return approved;
}

int approveSalaryList(data::Database &database, const SalaryMonth &month)
{
    return approveList(database, salaryList(), month);
}

QList<SalaryTotal> salaryListTotals(data::Database &database, const SalaryMonth &month)
{
    QStringList sums;
    for (const char *column : totalColumns)
        sums << QStringLiteral("SUM(") + QLatin1String(column) + QLatin1Char(')');
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM hoghogh_mahane WHERE ") + SalaryMonth::condition(),
                      month.values());
    // An aggregate without GROUP BY yields exactly one row, read by position in totalColumns
    // order.
    query.next();
    QList<SalaryTotal> totals;
    for (int i = 0; i < int(std::size(totalColumns)); ++i)
        totals.append({QLatin1String(totalColumns[i]), data::amountOrZero(query.value(i))});
    return totals;
}

// Sums rows held in the record set rather than in the database, with the same columns and order as
// the database overload.
QList<SalaryTotal> salaryListTotals(const data::RecordSet &list)
{
    QList<SalaryTotal> totals;
    for (const char *column : totalColumns) {
        const QString name = QLatin1String(column);
        const int index = int(list.table().indexOf(name));
        qint64 sum = 0;
        for (int row = 0; row < list.count(); ++row)
            sum += data::amountOrZero(list.value(row, index));
        totals.append({name, sum});
    }
    return totals;
}

SalaryMonth previousMonth(const SalaryMonth &month)
{
    // January wraps to month 12 of the year before; month 5 of year Y gives month 4 of year Y.
    const int number = month.month.toInt();
    if (number > 1)
        return SalaryMonth::parse(QString::number(number - 1), month.year);
    return SalaryMonth::parse(QStringLiteral("12"), QString::number(month.year.toInt() - 1));
}

std::optional<QList<SalaryTotal>> previousMonthTotals(data::Database &database,
                                                      const SalaryMonth &month)
{
    const SalaryMonth previous = previousMonth(month);
    // Only checks that the previous month has any row, so a month with no list (nullopt) stays
    // distinct from a list whose totals are zero.
    const bool listed = database
                            .scalar(QStringLiteral("SELECT 1 FROM hoghogh_mahane WHERE ") +
                                        SalaryMonth::condition() + QStringLiteral(" LIMIT 1"),
                                    previous.values())
                            .isValid();
    if (!listed)
        return std::nullopt;
    return salaryListTotals(database, previous);
}

void requireOpenMonth(data::Database &database, const SalaryMonth &month, ListChange change,
                      const MonthlyList &list)
{
    if (isApproved(database, month, list))
        throw Error(approvedMonthRefusal(list, change));
}

void storeListRow(data::RecordSet &list)
{
    // Rows that are neither edited nor inserted are left alone and not posted.
    const auto state = list.state();
    if (state != data::RecordSet::State::Edit && state != data::RecordSet::State::Insert)
        return;
    // The row's noe_list picks the rule that decides which columns feed the totals; vam_2 is
    // passed separately and the person only names the row.
    const RowTotalsRule &rule = RowTotalsRule::ofListRow(list.value(QStringLiteral("noe_list")));
    const QStringList columns = rule.listColumns();
    const NamedPerson person{data::amountOrZero(list.value(QStringLiteral("sh_daftar_kol"))),
                             list.value(QStringLiteral("name")).toString() + QLatin1Char(' ') +
                                 list.value(QStringLiteral("family")).toString()};
    const RowTotals totals = rule.of(
        [&](int i) { return data::amountOrZero(list.value(columns.at(i))); },
        data::amountOrZero(list.value(QStringLiteral("vam_2"))), person);
    // Both derived amounts are written before post(), so a stored row always carries totals
    // computed from its current values.
    list.setValue(QStringLiteral("daryafti_sazman"), totals.received);
    list.setValue(QStringLiteral("jam_kosor"), totals.deductions);
    list.post();
}

NationalCodesSummary applyNationalCodes(data::Database &database, const SalaryMonth &month,
                                        const QString &workingYear)
{
    const QString retirees =
        data::yearlyTableName(QStringLiteral("moshakhasat_ashkhas"), workingYear);
    const QString heirs = data::yearlyTableName(QStringLiteral("zir_form_movazafin"), workingYear);
    // Both yearly tables are required before the transaction opens, so a missing register fails
    // without taking the month's lock.
    database.requireTable(retirees);
    database.requireTable(heirs);

    // Locks the whole month (no list given), unlike approveList, which locks one list.
    data::Transaction transaction(database, month.lockKey());
    if (isApproved(database, month))
        throw Error(QStringLiteral("لیست حقوق ماه ") + month.month + QStringLiteral(" سال ") +
                    month.year +
                    QStringLiteral(" تائید نهایی شده است؛ کد ملی ردیف‌های آن تغییر "
                                   "نمی‌کند"));
    requireListRows(database, month);
    // Register rows without a ledger cannot form a key and are not read.
    const QString withLedger = QStringLiteral(" WHERE sh_daftar_kol IS NOT NULL");
    const auto retireeCodes = firstCodes<qint64>(
        database.exec(QStringLiteral("SELECT cod_meli, sh_daftar_kol FROM ") +
                      database.quote(retirees) + withLedger + orderById(database)),
        [](const QSqlQuery &row) { return data::amountOrZero(row.value(1)); });
    // Names compare as the record filters do: yeh and kaf in either form.
    const auto heirCodes = firstCodes<QString>(
        database.exec(QStringLiteral("SELECT cod_meli, sh_daftar_kol, name, family FROM ") +
                      database.quote(heirs) + withLedger + orderById(database)),
        [](const QSqlQuery &row) { return personKey(row.value(1), row.value(2), row.value(3)); });

    QSqlQuery rows = selectWhole(
        database,
        QStringLiteral("SELECT ") + database.quote(QStringLiteral("ID")) +
            QStringLiteral(", noe_list, sh_daftar_kol, name, family, cod_meli FROM hoghogh_mahane "
                           "WHERE ") +
            SalaryMonth::condition() + orderById(database),
        month.values());
    BatchWriter updates = BatchWriter::updateById(database, QStringLiteral("hoghogh_mahane"),
                                                  {QStringLiteral("cod_meli")});
    NationalCodesSummary summary;
    while (rows.next()) {
        // Only list kinds 1 (retirees, keyed by ledger) and 2 (heirs, keyed by ledger, name and
        // family) receive codes; other kinds are skipped without being reported.
        const int kind = rows.value(1).toInt();
        if (kind != 1 && kind != 2)
            continue;
        const QVariant ledger = rows.value(2);
        std::optional<QVariant> code;
        // A list row without a ledger is reported as unmatched without a lookup.
        if (!ledger.isNull()) {
            code = kind == 1 ? codeOf(retireeCodes, data::amountOrZero(ledger))
                             : codeOf(heirCodes, personKey(ledger, rows.value(3), rows.value(4)));
        }
        if (!code) {
            summary.unmatched.append(
                {data::amountOrZero(ledger),
                 rows.value(3).toString() + QLatin1Char(' ') + rows.value(4).toString()});
            continue;
        }
        const QVariant current = rows.value(5);
        // Both the text and the null state must agree, so a null code and an empty string still
        // count as a change.
        if (code->toString() == current.toString() && code->isNull() == current.isNull())
            continue;
        updates.add({rows.value(0), code->isNull() ? QVariant() : QVariant(code->toString())});
    }
    // Flushes any pending updates so rowCount() is final before the run is recorded and reported
    // as changed.
    updates.finish();
    recordSalaryListRun(database, QStringLiteral("درج کد ملی در لیست حقوق"), month,
                        updates.rowCount());
    transaction.commit();
    summary.changed = updates.rowCount();
    return summary;
}

} // namespace pension::payroll
