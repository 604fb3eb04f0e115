/*
 * Bulk updates of one year's registers from that year's fixed data. They reapply premiums and
 * allowances, clear allowance arrears, or compute health and dependant insurance arrears against
 * an earlier salary list. Each bulk method builds a Pass, which locks the year in a transaction,
 * refuses a year with no fixed-data record, reads the retirees or cases with their dependant
 * counts and heirs, and opens row histories. The method runs a change over each retiree or case,
 * and commit() writes the histories, records the run and commits. A refusal thrown before commit
 * leaves the transaction uncommitted.
 */
#include "payroll/fixed_data_updates.h"

#include "data/error.h"
#include "data/history.h"
#include "data/many_rows.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "payroll/checked_amounts.h"
#include "payroll/operation_history.h"
#include "payroll/salary_month.h"
#include "people/register_tables.h"

namespace pension::payroll {

using data::amountOrZero;
using people::DependantCounts;
using people::FixedData;
using people::MovazafinCase;
using people::Record;

namespace {

const QString kSalaryList = QStringLiteral("hoghogh_mahane");

QString appliedText()
{
    return QStringLiteral("اعمال اطلاعات بر روی کلیه رکوردها با موفقیت به پایان رسید");
}

[[noreturn]] void refuseMissingMonth()
{
    throw Error(QStringLiteral("لطفآ ماه و سال را انتخاب کنید"));
}

qint64 amount(const Record &row, const QString &column)
{
    return amountOrZero(row.value(column));
}

NamedPerson personOf(const Record &row)
{
    // A row without a ledger number is named with 0. The name and family come from the columns
    // that withNames adds to each read.
    return {people::ledgerOf(row).value_or(0), row.value(QStringLiteral("name")).toString() +
                                                   QLatin1Char(' ') +
                                                   row.value(QStringLiteral("family")).toString()};
}

// Months × (the amount now in the register − the amount paid in the earlier list), into `column`
// of `row`; negative when less is due now, and stored as such.
qint64 arrears(qint64 months, qint64 current, qint64 earlier, const Record &row, const char *column)
{
    const NamedPerson person = personOf(row);
    const AmountPlace place{person, column};
    // The difference is checked first, then multiplied. For example, 3 months, current 500000 and
    // earlier 450000 give 3 × 50000 = 150000; a current 400000 gives −150000.
    return checkedProduct({months, checkedDifference(current, {earlier}, place)}, place);
}

// A refusal while a record is computed (an allowance that leaves 64 bits) names the record; the
// arrears computed here name their column as well.
template <typename Change> auto naming(const Record &row, Change change)
{
    // An AmountOutOfRange already names the person and the column, so it passes unchanged. Any
    // other Error gets the person's description put in front.
    try {
        return change();
    } catch (const AmountOutOfRange &) {
        throw;
    } catch (const Error &e) {
        throw Error(describe(personOf(row)) + QStringLiteral(": ") + e.message());
    }
}

// The name and family read with the rule columns, for the refusals.
QStringList withNames(const QStringList &columns)
{
    QStringList named = columns;
    // Only missing names are added, so each column appears once in the list.
    for (const QString &column : {QStringLiteral("name"), QStringLiteral("family")}) {
        if (!named.contains(column))
            named << column;
    }
    return named;
}

enum class Scope { Retirees, Movazafin, Both };

// Without the year's record every allowance would be computed from nothing: 0, and the life
// insurance emptied. Read inside the update's transaction, so a record deleted meanwhile counts.
FixedData requiredFixedData(data::Database &database, const QString &table, const QString &year)
{
    // Any one row of the fixed-data table is enough. An empty table refuses the whole update
    // before any register is read.
    if (!database
             .scalar(QStringLiteral("SELECT 1 FROM ") + database.quote(table) +
                     QStringLiteral(" LIMIT 1"))
             .isValid())
        throw Error(QStringLiteral("اطلاعات ثابت سال ") + year +
                    QStringLiteral(" ثبت نشده است؛ ابتدا آن را وارد کنید"));
    return people::readFixedData(database, table);
}

// One bulk update: the registers read in one go inside its transaction, changed in memory and
// written back row by row; each person's changes go into the history under the run's `action`,
// beside the run's own row.
class Pass {
public:
    // Members start in declaration order, so the year's lock and transaction begin before the
    // fixed data and registers are read, as requiredFixedData needs.
    Pass(data::Database &database, const QString &year, const Progress &progress, Scope scope,
         const QString &action)
        : m_database(database), m_year(year), m_action(action), m_tables(database, year),
          m_transaction(database, registersLockKey(year)),
          m_fixed(requiredFixedData(database, m_tables.fixedData, year)), m_progress(progress)
    {
        // Retirees are skipped only in Movazafin scope and cases only in Retirees scope. Both
        // therefore reads every register, with a history for each.
        if (scope != Scope::Movazafin) {
            readRetirees();
            watch(m_tables.retirees, people::retireeComputedColumns());
        }
        if (scope != Scope::Retirees) {
            readCases();
            watch(m_tables.movazafin, people::movazafinComputedColumns());
            watch(m_tables.heirs, people::heirComputedColumns());
        }
        // The total counts retirees and case records, not heirs; progress and the run's record
        // report it.
        m_total = int(m_retirees.size() + m_cases.size());
    }

    const FixedData &fixed() const { return m_fixed; }
    int total() const { return m_total; }

    // `change` returns whether it changed the retiree; only changed retirees are written.
    void eachRetiree(const std::function<bool(Record &, DependantCounts)> &change)
    {
        people::RowUpdater writer(m_database, m_tables.retirees, people::retireeComputedColumns());
        for (Record &retiree : m_retirees) {
            const auto ledger = people::ledgerOf(retiree);
            // A retiree without a ledger number, or whose ledger has no dependants entry, gets
            // default counts.
            const DependantCounts counts = ledger ? m_counts.value(*ledger) : DependantCounts{};
            if (naming(retiree, [&] { return change(retiree, counts); }))
                writer.update(retiree);
            step();
        }
    }

    void eachCase(const std::function<void(MovazafinCase &)> &change)
    {
        // One writer serves the whole pass, and every case is written, changed or not.
        people::CaseWriter writer(m_database, m_tables);
        for (const Record &record : std::as_const(m_cases)) {
            const auto ledger = people::ledgerOf(record);
            // Heirs are matched by the case's ledger number; a case without one is handled with no
            // heirs.
            MovazafinCase saved(record, ledger ? m_heirs.value(*ledger) : QList<Record>{});
            // An exception from the change leaves the loop before the write, and the pass's
            // transaction is never committed.
            naming(record, [&] { change(saved); });
            writer.write(saved);
            // A later record with the same ledger number sees these heirs as they now stand.
            if (ledger)
                m_heirs.insert(*ledger, saved.heirs());
            step();
        }
    }

    QString commit(const QString &successText)
    {
        // Histories are written inside the same transaction as the rows, so they are stored only
        // if the commit succeeds.
        for (data::RowHistory &history : m_histories)
            history.write();
        recordFixedDataUpdate(m_database, m_action, m_year, m_total);
        m_transaction.commit();
        return successText;
    }

private:
    void watch(const QString &table, const QStringList &columns)
    {
        // Each watched table gets its own history, opened in the constructor before any change
        // runs.
        m_histories.emplace_back(m_database, table, columns, m_action);
    }

    void readRetirees()
    {
        m_retirees = people::readRows(m_database, m_tables.retirees,
                                      withNames(people::retireeRuleColumns()));
        m_counts = people::readDependantCounts(m_database, m_tables.dependants);
    }

    void readCases()
    {
        m_cases = people::readRows(m_database, m_tables.movazafin,
                                   withNames(people::movazafinRuleColumns()));
        const QList<Record> heirs =
            people::readRows(m_database, m_tables.heirs, withNames(people::heirRuleColumns()));
        // Heirs without a ledger number belong to no case and are dropped; the rest keep table
        // order within their ledger.
        for (const Record &heir : heirs) {
            if (const auto ledger = people::ledgerOf(heir))
                m_heirs[*ledger] << heir;
        }
    }

    void step()
    {
        ++m_done;
        // An empty progress callback is not called.
        if (m_progress)
            m_progress(m_done, m_total);
    }

    data::Database &m_database;
    QString m_year;
    QString m_action;
    people::RegisterTables m_tables;
    // Locked for the year: another bulk update reading the rows before this one stores them would
    // write its stale copy back over this one's changes.
    data::Transaction m_transaction;
    FixedData m_fixed;
    // Refers to the caller's callback, so a Pass must not outlive the object that owns it; each
    // Pass here lives within one method call.
    const Progress &m_progress;
    QList<Record> m_retirees;
    QHash<qint64, DependantCounts> m_counts;
    QList<Record> m_cases;
    QHash<qint64, QList<Record>> m_heirs; // in table order
    int m_done = 0;
    int m_total = 0;
    std::vector<data::RowHistory> m_histories;
};

// The first row of the earlier list for a retiree (by ledger number) or a heir (by national code),
// whatever kind of row it is; an empty row, whose amounts read as 0, when there is none.
class EarlierAmounts {
public:
    EarlierAmounts(data::Database &database, const EarlierList &list)
    {
        database.requireTable(kSalaryList);
        const auto quote = [&](const char *name) {
            return database.quote(QString::fromLatin1(name));
        };
        QSqlQuery query = database.exec(
            QStringLiteral("SELECT ") + quote("sh_daftar_kol") + QStringLiteral(", ") +
                quote("cod_meli") + QStringLiteral(", ") + quote("bime_salamat") +
                QStringLiteral(", ") + quote("tabai_2") + QStringLiteral(", ") + quote("tabai_3") +
                QStringLiteral(" FROM ") + database.quote(kSalaryList) + QStringLiteral(" WHERE ") +
                quote("mah") + QStringLiteral(" = ? AND ") + quote("sal") +
                QStringLiteral(" = ? ORDER BY ") + quote("ID"),
            {list.month, list.year});
        while (query.next()) {
            const Record row{{QStringLiteral("bime_salamat"), query.value(2)},
                             {QStringLiteral("tabai_2"), query.value(3)},
                             {QStringLiteral("tabai_3"), query.value(4)}};
            // The query is ordered by ID, so only the first row per key is kept. A NULL ledger is
            // skipped rather than read as 0.
            if (!query.value(0).isNull() && !m_byLedger.contains(query.value(0).toLongLong()))
                m_byLedger.insert(query.value(0).toLongLong(), row);
            // Codes are keyed by data::comparisonForm, and ofHeir uses the same key, so both sides
            // are compared in one form.
            const QString code = codeKey(query.value(1));
            if (!code.isEmpty() && !m_byCode.contains(code))
                m_byCode.insert(code, row);
        }
    }

    Record ofRetiree(const Record &retiree) const
    {
        const auto ledger = people::ledgerOf(retiree);
        // With no ledger, or no row for it, the empty Record makes the earlier amount 0, so
        // arrears become months × the whole current amount.
        return ledger ? m_byLedger.value(*ledger) : Record{};
    }

    Record ofHeir(const Record &heir) const
    {
        const QString code = codeKey(heir.value(QStringLiteral("cod_meli")));
        return code.isEmpty() ? Record{} : m_byCode.value(code);
    }

private:
    static QString codeKey(const QVariant &code) { return data::comparisonForm(code.toString()); }

    QHash<qint64, Record> m_byLedger;
    QHash<QString, Record> m_byCode;
};

// A stored 0, not an empty value.
bool isZero(const QVariant &value)
{
    return !people::isEmptyValue(value) && amountOrZero(value) == 0;
}

} // namespace

EarlierList EarlierList::of(const QString &month, const QString &year)
{
    const QString monthText = data::latinDigits(month.trimmed());
    const QString yearText = data::latinDigits(year.trimmed());
    if (monthText.isEmpty() || yearText.isEmpty())
        refuseMissingMonth();
    bool ok = false;
    const int number = monthText.toInt(&ok);
    // A month that is not a number, or lies outside 1 to 12, is refused with the text as typed.
    if (!ok || number < 1 || number > 12)
        throw Error(QStringLiteral("ماه «") + month +
                    QStringLiteral("» نامعتبر است؛ ماه باید عددی از 1 تا 12 باشد"));
    data::requireValidYear(yearText);
    // The month is returned as its plain number, so "07" becomes "7".
    return {QString::number(number), yearText};
}

bool EarlierList::exists(data::Database &database) const
{
    database.requireTable(kSalaryList);
    // Only whether a row exists is asked; the month and year fill the condition's two
    // placeholders.
    return database
        .scalar(QStringLiteral("SELECT 1 FROM ") + database.quote(kSalaryList) +
                    QStringLiteral(" WHERE ") + SalaryMonth::condition() +
                    QStringLiteral(" LIMIT 1"),
                {month, year})
        .isValid();
}

QStringList FixedDataUpdates::Refusals::lines() const
{
    // Only non-zero counts give a line, so a run with no refusals gives an empty list.
    QStringList said;
    if (records > 0)
        said << QStringLiteral("لطفآ تمامی فیلدها را کامل کنید: ") + QString::number(records) +
                    QStringLiteral(" رکورد موظفین ذخیره نشد");
    if (heirs > 0)
        said << QStringLiteral("لطفا اطلاعات را تکمیل کنید: ") + QString::number(heirs) +
                    QStringLiteral(" وارث ذخیره نشد");
    return said;
}

qint64 parseMonthCount(const QString &text)
{
    if (text.trimmed().isEmpty())
        refuseMissingMonth();
    // parseMoney decides which texts are whole numbers. A failed parse or a negative count is
    // refused, while 0 months is accepted.
    const auto months = data::parseMoney(text);
    if (!months || *months < 0)
        throw Error(QStringLiteral("تعداد ماه «") + text +
                    QStringLiteral("» نامعتبر است؛ یک عدد صحیح نامنفی وارد کنید"));
    return *months;
}

FixedDataUpdates::FixedDataUpdates(data::Database &database, const QString &year, Progress progress)
    : m_database(database), m_year(year), m_progress(std::move(progress))
{
}

// A record the save refuses for missing fields is left as the loop found it.
void FixedDataUpdates::saveCase(MovazafinCase &saved, const FixedData &fixed)
{
    // A record with its fields goes through save, whose returned count is added to the heir
    // refusals. A record without them is counted and left as found.
    if (people::hasMovazafinFields(saved.record()))
        m_refusals.heirs += saved.save(fixed);
    else
        ++m_refusals.records;
}

QString FixedDataUpdates::applyToAll()
{
    // Refusals are reset at the start of the run, so the counts belong to this run alone.
    m_refusals = {};
    data::beforeManyRows(m_database);
    Pass pass(m_database, m_year, m_progress, Scope::Both,
              QStringLiteral("اعمال اطلاعات ثابت بر کلیه رکوردها"));
    const FixedData &fixed = pass.fixed();
    // Premiums are copied straight from the fixed data, and allowances are recomputed from it and
    // the dependant counts.
    pass.eachRetiree([&](Record &retiree, DependantCounts counts) {
        const bool premiums = people::applyChanges(
            retiree, {{QStringLiteral("bime_omr"), fixed.bimeOmr},
                      {QStringLiteral("bime_omr_dastgah"), fixed.bimeOmrDastgah}});
        const bool allowances =
            people::applyChanges(retiree, people::allowanceRecompute(retiree, fixed, counts));
        // Both changes are applied before || is evaluated, so the allowances are recomputed even
        // when the premiums changed.
        return premiums || allowances;
    });
    pass.eachCase([&](MovazafinCase &saved) { saveCase(saved, fixed); });
    // The number of records the run went through, kept for the caller.
    m_records = pass.total();
    return pass.commit(appliedText());
}

QString FixedDataUpdates::clearAllowanceArrears()
{
    const Record cleared{{QStringLiteral("moavaghe_aele"), qint64(0)},
                         {QStringLiteral("moavaghe_olad"), qint64(0)}};
    m_refusals = {};
    data::beforeManyRows(m_database);
    Pass pass(m_database, m_year, m_progress, Scope::Both,
              QStringLiteral("صفر کردن معوقه عائله مندی و حق اولاد"));
    const FixedData &fixed = pass.fixed();
    pass.eachRetiree([&](Record &retiree, DependantCounts counts) {
        const bool arrears = people::applyChanges(retiree, cleared);
        const bool allowances =
            people::applyChanges(retiree, people::allowanceRecompute(retiree, fixed, counts));
        return arrears || allowances;
    });
    // Each heir is cleared and saved on its own before the record's save; a record the save
    // refuses still keeps the cleared arrears.
    pass.eachCase([&](MovazafinCase &saved) {
        saved.changeRecord(cleared);
        saved.changeEveryHeir({{QStringLiteral("moavaghe_olad"), qint64(0)}});
        // saveHeirs is called only when saveCase will refuse the record, so the cleared heirs of
        // such a record are still stored.
        if (!people::hasMovazafinFields(saved.record()))
            saved.saveHeirs(fixed);
        saveCase(saved, fixed);
    });
    m_records = pass.total();
    return pass.commit(QStringLiteral("عملیات با موفقیت به پایان رسید"));
}

QString FixedDataUpdates::retireeHealthArrears(const EarlierList &earlierList, bool onlyZeroArrears)
{
    data::beforeManyRows(m_database);
    Pass pass(m_database, m_year, m_progress, Scope::Retirees,
              QStringLiteral("معوقه بیمه درمان بازنشستگان"));
    const FixedData &fixed = pass.fixed();
    const EarlierAmounts earlier(m_database, earlierList);
    pass.eachRetiree([&](Record &retiree, DependantCounts counts) {
        // The arrears recomputed from the fixed data and counts are applied to every retiree;
        // moavaghe_bime is added only when due.
        Record changes = people::retireeArrears(fixed, counts);
        const qint64 current = amount(retiree, QStringLiteral("bime_salamat"));
        // With onlyZeroArrears, a retiree whose moavaghe_bime is empty or non-zero keeps it.
        // Without it, every retiree with a positive health premium gets new arrears.
        const bool due = current > 0 && (!onlyZeroArrears ||
                                         isZero(retiree.value(QStringLiteral("moavaghe_bime"))));
        if (due)
            changes.insert(
                QStringLiteral("moavaghe_bime"),
                arrears(fixed.tedadMah, current,
                        amount(earlier.ofRetiree(retiree), QStringLiteral("bime_salamat")), retiree,
                        "moavaghe_bime"));
        return people::applyChanges(retiree, changes);
    });
    m_records = pass.total();
    return pass.commit(appliedText());
}

QString FixedDataUpdates::movazafinHealthArrears(const EarlierList &earlierList)
{
    data::beforeManyRows(m_database);
    Pass pass(m_database, m_year, m_progress, Scope::Movazafin,
              QStringLiteral("معوقه بیمه درمان موظفین"));
    const FixedData &fixed = pass.fixed();
    const EarlierAmounts earlier(m_database, earlierList);
    pass.eachCase([&](MovazafinCase &saved) {
        // Heir arrears are set first, so movazafinArrears below reads the heirs as changed.
        for (qsizetype i = 0; i < saved.heirs().size(); ++i) {
            const Record &heir = saved.heirs().at(i);
            const qint64 current = amount(heir, QStringLiteral("bime_salamat"));
            if (current > 0)
                saved.changeHeir(
                    i, {{QStringLiteral("moavaghe_bime"),
                         arrears(fixed.tedadMah, current,
                                 amount(earlier.ofHeir(heir), QStringLiteral("bime_salamat")), heir,
                                 "moavaghe_bime")}});
        }
        saved.apply(people::movazafinArrears(saved.record(), fixed, saved.heirs()));
    });
    m_records = pass.total();
    return pass.commit(appliedText());
}

QString FixedDataUpdates::retireeDependantsArrears(const EarlierList &earlierList, qint64 months)
{
    data::beforeManyRows(m_database);
    Pass pass(m_database, m_year, m_progress, Scope::Retirees,
              QStringLiteral("معوقه بیمه تبعی بازنشستگان"));
    const EarlierAmounts earlier(m_database, earlierList);
    // The dependant counts are unused here. Each class's arrears come from its current amount
    // against the earlier list's tabai_2 or tabai_3.
    pass.eachRetiree([&](Record &retiree, DependantCounts) {
        const Record paid = earlier.ofRetiree(retiree);
        Record changes;
        const auto classArrears = [&](const char *current, const char *earlierColumn,
                                      const char *target) {
            const qint64 now = amount(retiree, QString::fromLatin1(current));
            // A class with no current amount, 0 or empty, gets no change, so its stored arrears
            // stay as they are.
            if (now > 0)
                changes.insert(QString::fromLatin1(target),
                               arrears(months, now,
                                       amount(paid, QString::fromLatin1(earlierColumn)), retiree,
                                       target));
        };
        classArrears("tabai_2_mablagh", "tabai_2", "moavaghe_tabai_2");
        classArrears("tabai_3_mablagh", "tabai_3", "moavaghe_tabai_3");
        return people::applyChanges(retiree, changes);
    });
    m_records = pass.total();
    return pass.commit(appliedText());
}

QString FixedDataUpdates::movazafinDependantsArrears(const EarlierList &earlierList, qint64 months)
{
    data::beforeManyRows(m_database);
    Pass pass(m_database, m_year, m_progress, Scope::Movazafin,
              QStringLiteral("معوقه بیمه تبعی موظفین"));
    const EarlierAmounts earlier(m_database, earlierList);
    pass.eachCase([&](MovazafinCase &saved) {
        for (qsizetype i = 0; i < saved.heirs().size(); ++i) {
            const Record &heir = saved.heirs().at(i);
            const qint64 current = amount(heir, QStringLiteral("tabai_3_mablagh"));
            // Only class 3 arrears are computed for heirs here. The record itself is unchanged,
            // yet eachCase still writes the case back.
            if (current > 0)
                saved.changeHeir(i,
                                 {{QStringLiteral("moavaghe_tabai_3"),
                                   arrears(months, current,
                                           amount(earlier.ofHeir(heir), QStringLiteral("tabai_3")),
                                           heir, "moavaghe_tabai_3")}});
        }
    });
    m_records = pass.total();
    return pass.commit(appliedText());
}

} // namespace pension::payroll
