/*
 * Defines the two monthly lists and the month key that selects their rows, plus the checks each
 * run makes against a month. Those checks cover whether the month is approved, whether it has
 * rows, and how a ledger-mode scope narrows the WHERE clause. Every condition is paired with a
 * values() list whose order matches its placeholders, so a condition and its values must change
 * together. ListScope's clear and requireRowsAdded throw to abort the run's transaction, and
 * lockAlso adds named locks within it.
 */
#include "payroll/salary_month.h"

#include "data/error.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "payroll/deduction_plan.h"

namespace pension::payroll {

const MonthlyList &salaryList()
{
    // A function-local static is built once, so the returned reference stays valid for the rest of
    // the program.
    static const MonthlyList list{.table = QStringLiteral("hoghogh_mahane"),
                                  .lockWord = QStringLiteral("salary"),
                                  .title = QStringLiteral("لیست حقوق")};
    return list;
}

const MonthlyList &insuranceList()
{
    static const MonthlyList list{.table = QStringLiteral("list_bime_mahane"),
                                  .lockWord = QStringLiteral("insurance"),
                                  .title = QStringLiteral("لیست بیمه")};
    return list;
}

SalaryMonth SalaryMonth::parse(const QString &month, const QString &year)
{
    // Digits are converted, and the length is limited to two characters before toInt, so "۰۳"
    // becomes "03" and then 3, while "123" is refused without parsing.
    const QString digits = data::latinDigits(month.trimmed());
    bool ok = digits.size() <= 2;
    const int number = ok ? digits.toInt(&ok) : 0;
    if (!ok || number < 1 || number > 12)
        throw Error(QStringLiteral("ماه «") + month +
                    QStringLiteral("» نامعتبر است؛ ماه باید عددی از 1 تا 12 باشد"));
    const QString fourDigits = data::latinDigits(year.trimmed());
    data::requireValidYear(fourDigits);
    // The month is stored as the renumbered value, so "03" and "3" give the same lock key and the
    // same SQL value.
    return {QString::number(number), fourDigits};
}

QString SalaryMonth::lockKey(const MonthlyList &list) const
{
    // E.g. the salary list for month 4 of 1397 gives "salary-1397-4"; the insurance list uses its
    // own word, so the two lists lock separately.
    return list.lockWord + QLatin1Char('-') + year + QLatin1Char('-') + month;
}

QString registersLockKey(const QString &year)
{
    return QStringLiteral("registers-") + year;
}

QString SalaryMonth::condition()
{
    return QStringLiteral("mah = ? AND sal = ?");
}

bool isApproved(data::Database &database, const SalaryMonth &month, const MonthlyList &list)
{
    // One approved row is enough to count: LIMIT 1 yields one value or none, and an invalid result
    // is read as no approved row.
    return database
        .scalar(QStringLiteral("SELECT 1 FROM ") + database.quote(list.table) +
                    QStringLiteral(" WHERE ") + SalaryMonth::condition() +
                    QStringLiteral(" AND taid_nahai = 1 LIMIT 1"),
                month.values())
        .isValid();
}

namespace {

// "لیست حقوق ماه 4 سال 1397"
QString listOfMonth(const MonthlyList &list, const SalaryMonth &month)
{
    return list.title + QStringLiteral(" ماه ") + month.month + QStringLiteral(" سال ") +
           month.year;
}

} // namespace

QString emptyListMessage(const SalaryMonth &month, const MonthlyList &list)
{
    return listOfMonth(list, month) + QStringLiteral(" ردیفی ندارد");
}

void requireListRows(data::Database &database, const SalaryMonth &month, const MonthlyList &list)
{
    // The scope is built without a ledger, so the check covers the whole month.
    if (!ListScope{list, month, std::nullopt}.hasRows(database))
        throw Error(emptyListMessage(month, list));
}

void refuseApprovalAgain(data::Database &database, const SalaryMonth &month,
                         const MonthlyList &list)
{
    if (isApproved(database, month, list))
        throw Error(list.title + QStringLiteral(" قبلا تائید نهایی شده است"));
}

qint64 ledgerNumber(const QString &typed)
{
    // Blank input gets its own message before any parse is tried.
    if (typed.trimmed().isEmpty())
        throw Error(QStringLiteral("لطفا شماره دفتر کل را وارد کنید"));
    const std::optional<qint64> number = digitsNumber(typed);
    if (!number)
        throw Error(QStringLiteral("شماره دفتر کل «") + typed + QStringLiteral("» عدد نیست"));
    return *number;
}

QString ListScope::condition(const data::Database &database) const
{
    // Without a ledger, the scope is the month alone, with only the two month values.
    if (!ledger)
        return SalaryMonth::condition();
    QStringList codes;
    // Each register adds one subquery, with its own placeholder for the ledger number; register
    // rows with an empty cod_meli are left out, so a blank code never matches rows stored with a
    // blank code.
    for (const QString &table : codeRegisters)
        codes << QStringLiteral("SELECT cod_meli FROM ") + database.quote(table) +
                     QStringLiteral(" WHERE sh_daftar_kol = ? AND cod_meli <> ''");
    QString person = QStringLiteral("sh_daftar_kol = ?");
    // With registers, a row matches by its ledger number or, when stored without one, by a
    // national code the registers give that ledger. E.g. two registers give mah = ? AND sal = ?
    // AND (sh_daftar_kol = ? OR (sh_daftar_kol IS NULL AND cod_meli IN (subquery UNION
    // subquery))), with three ledger placeholders.
    if (!codes.isEmpty())
        person = QLatin1Char('(') + person +
                 QStringLiteral(" OR (sh_daftar_kol IS NULL AND cod_meli IN (") +
                 codes.join(QStringLiteral(" UNION ")) + QStringLiteral(")))");
    return SalaryMonth::condition() + QStringLiteral(" AND ") + person;
}

QVariantList ListScope::values() const
{
    QVariantList values = month.values();
    if (ledger) {
        // The <= bound pushes the ledger once for the sh_daftar_kol test and once per register
        // subquery, matching condition(); e.g. two registers give the two month values plus three
        // ledger values.
        for (qsizetype i = 0; i <= codeRegisters.size(); ++i)
            values << *ledger;
    }
    return values;
}

bool ListScope::hasRows(data::Database &database) const
{
    return database
        .scalar(QStringLiteral("SELECT 1 FROM ") + database.quote(list.table) +
                    QStringLiteral(" WHERE ") + condition(database) + QStringLiteral(" LIMIT 1"),
                values())
        .isValid();
}

void ListScope::refuseApprovedMonth(data::Database &database) const
{
    if (isApproved(database, month, list))
        throw Error(list.title + QStringLiteral(" ماه مورد نظر تائید نهایی شده است - امکان ایجاد "
                                                "مجدد لیست وجود ندارد"));
}

int ListScope::clear(data::Database &database, bool replace) const
{
    // Approval is checked first, so an approved month is refused even when the scope itself has no
    // rows.
    refuseApprovedMonth(database);
    if (!hasRows(database))
        return 0;
    // Existing rows without `replace` are refused, so a run never adds rows beside old ones in the
    // same scope.
    if (!replace)
        throw Error(list.title + QStringLiteral(" در این ماه وجود دارد"));
    return database
        .exec(QStringLiteral("DELETE FROM ") + database.quote(list.table) +
                  QStringLiteral(" WHERE ") + condition(database),
              values())
        .numRowsAffected();
}

void ListScope::requireRowsAdded(int rows, const QString &registersYear) const
{
    if (rows > 0)
        return;
    // A ledger-mode run names the ledger number; a whole-month run names the registers' year
    // instead.
    if (ledger)
        throw Error(QStringLiteral("شماره دفتر کل ") + QString::number(*ledger) +
                    QStringLiteral(" در پرونده‌ها نیست؛ ردیفی به ") +
                    list.title + QStringLiteral(" اضافه نشد"));
    throw Error(QStringLiteral("در پرونده‌های سال ") + registersYear +
                QStringLiteral(" کسی برای ") + list.title +
                QStringLiteral(" نیست؛ هیچ ردیفی ایجاد نشد"));
}

QString registersYearNote(const MonthlyList &list, const SalaryMonth &month,
                          const QString &workingYear)
{
    // When the years are equal no note is needed, and the empty string tells the caller to show
    // nothing.
    if (month.year == workingYear)
        return {};
    return listOfMonth(list, month) + QStringLiteral(" از پرونده‌های سال کاری ") + workingYear +
           QStringLiteral(" ساخته می‌شود");
}

void lockAlso(data::Database &database, const QString &key)
{
    // A dialect with no lock statement returns an empty one and nothing is executed; otherwise the
    // statement runs with the key as its single value.
    const QString lock = database.dialect().transactionLock();
    if (!lock.isEmpty())
        database.exec(lock, {key});
}

} // namespace pension::payroll
