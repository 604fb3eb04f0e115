#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace pension::people {

// One row of a register, dependant or heir table: column name -> value as stored. A column that
// is absent reads as NULL. The computations below return only the columns they assign, in the
// same shape, and leave storing to the caller. Rows read together share one list of column names
// (implicitly shared), so a year of rows costs little more than its values.
class Record {
public:
    using Entry = std::pair<QString, QVariant>;

    Record() = default;
    Record(std::initializer_list<Entry> entries);
    // A row with `values` under `columns`, in the same order.
    Record(QStringList columns, QList<QVariant> values);

    qsizetype size() const { return m_columns.size(); }
    bool isEmpty() const { return m_columns.isEmpty(); }
    const QString &columnAt(qsizetype i) const { return m_columns.at(i); }
    const QVariant &valueAt(qsizetype i) const { return m_values.at(i); }

    QVariant value(const QString &column) const;
    bool contains(const QString &column) const { return indexOf(column) >= 0; }
    // Sets the column, adding it when the row does not have it yet.
    void insert(const QString &column, const QVariant &value);
    // Sets every column of `other`.
    void insert(const Record &other);
    void remove(const QString &column);

private:
    qsizetype indexOf(const QString &column) const;

    QStringList m_columns;
    QList<QVariant> m_values;
};

// The year's fixed data as the computations read them: an empty table or field counts as 0.
struct FixedData {
    qint64 zaribSalane = 0;
    qint64 emtiyazAele = 0;
    qint64 emtiyazHaghOlad = 0;
    qint64 tabai2 = 0;
    qint64 tabai3 = 0;
    qint64 bimeTakmili = 0;
    qint64 tafavotZaribSalane = 0;
    qint64 tedadMah = 0;
    // Copied into the retirees as they stand, so an empty premium stays empty there.
    QVariant bimeOmr;
    QVariant bimeOmrDastgah;

    static FixedData fromRecord(const Record &row);
};

// Spouse and child rows among a retiree's dependants; any other relation counts as neither.
struct DependantCounts {
    int spouses = 0;
    int children = 0;

    void add(const QVariant &relation);
    static DependantCounts of(const QList<Record> &dependants);
};

// The assignments of one movazafin case: `heirs[i]` holds what changes on the i-th heir given.
struct CaseChanges {
    Record record;
    QList<Record> heirs;
};

// Sums, products and differences of amounts stay within 64 bits or are refused; a wrapped-around
// amount would be paid as it stands.
qint64 checkedSum(qint64 first, qint64 second);
qint64 checkedProduct(std::initializer_list<qint64> factors);
qint64 checkedDifference(qint64 minuend, qint64 subtrahend);

// 1.7 per cent of a pension, rounded half up to a whole number of tenths-of-a-rial and then cut:
// floor((17 k + 5) / 1000) for k >= 0, mirrored for a negative pension.
qint64 healthInsuranceAmount(qint64 pension);

// Retiree: every derived allowance and insurance amount from the dependants and the fixed data.
Record allowanceRecompute(const Record &retiree, const FixedData &fixed, DependantCounts counts);
// As allowanceRecompute, but a child or family allowance already typed (non-zero) is kept.
Record allowanceFill(const Record &retiree, const FixedData &fixed, DependantCounts counts);
// Retiree: child and family allowance arrears from the coefficient increase.
Record retireeArrears(const FixedData &fixed, DependantCounts counts);

// Movazafin record: child count, family allowance and insurance amounts from its heirs.
Record movazafinRecompute(const Record &record, const FixedData &fixed, const QList<Record> &heirs);
// Divides the pension and deductions among the active named heirs. Amounts are 64-bit; the
// remainders of the divisions are not distributed.
CaseChanges salaryDivision(const Record &record, const FixedData &fixed,
                           const QList<Record> &heirs);
Record heirClass3Amount(const Record &heir, const FixedData &fixed);
// Movazafin: family arrears of the record, child allowance arrears of each heir and their sum.
CaseChanges movazafinArrears(const Record &record, const FixedData &fixed,
                             const QList<Record> &heirs);

// True when the value is NULL or blank text.
bool isEmptyValue(const QVariant &value);
// Stores `changes` into `row`; true when some value really differed (NULL is not 0).
bool applyChanges(Record &row, const Record &changes);

} // namespace pension::people
