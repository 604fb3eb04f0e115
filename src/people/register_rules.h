#pragma once

#include "people/allowances.h"

#include <QStringList>
#include <optional>

namespace pension::people {

// The save rules of the two registers, on records held in memory; register_store writes them.

// "لطفآ تمامی فیلدها را کامل کنید" unless every field the retiree save requires is filled.
void requireRetireeFields(const Record &retiree);
// What the retiree save changes: a جانباز is not sent to insurance, then the allowance fill.
Record retireeSaveChanges(const Record &retiree, const FixedData &fixed, DependantCounts counts);

// The columns a deceased retiree brings into the movazafin register.
const QStringList &sharedRegisterColumns();

// The retiree's ledger number, or "لطفآ شماره دفتر کل را وارد کنید" when it is empty.
qint64 requireLedger(const Record &row);
// The ledger number, or nothing when it is empty.
std::optional<qint64> ledgerOf(const Record &row);
// Name and family joined by a blank, as the loans and shares screens and messages show them.
QString fullName(const Record &row);
// A national code in the numeric column that keeps the owner's code on dependants and heirs.
QVariant nationalCodeNumber(const QVariant &code);

bool hasMovazafinFields(const Record &record);
void requireMovazafinFields(const Record &record);
// The relation and national code a heir or dependant needs to be saved by its own command.
bool isCompleteRelative(const Record &row);
// The heir's own save: keys from the record, class-3 amount, the record's city of service when it
// has none.
Record heirSaveChanges(const Record &heir, const Record &record, const FixedData &fixed);

// The columns the computations and saves write, per table.
const QStringList &retireeComputedColumns();
const QStringList &movazafinComputedColumns();
const QStringList &heirComputedColumns();
// The columns they read or write: enough to run them over rows read in bulk.
const QStringList &retireeRuleColumns();
const QStringList &movazafinRuleColumns();
const QStringList &heirRuleColumns();

// A movazafin record with its heirs in table order, and what changed since they were read.
class MovazafinCase {
public:
    MovazafinCase(Record record, QList<Record> heirs);

    const Record &record() const { return m_record; }
    const QList<Record> &heirs() const { return m_heirs; }
    bool recordChanged() const { return m_recordChanged; }
    bool heirChanged(qsizetype i) const { return m_heirChanged.at(i); }
    const QList<QVariant> &removedHeirIds() const { return m_removedHeirIds; }

    void changeRecord(const Record &changes);
    void changeHeir(qsizetype i, const Record &changes);
    void changeEveryHeir(const Record &changes);
    void apply(const CaseChanges &changes);
    void markRecordStored() { m_recordChanged = false; }

    // The save command after its field check: recompute, blank heirs removed, division, and the
    // heir save of each heir. Returns how many heirs their own save refused for lack of relation
    // or national code (they keep what the division gave them).
    int save(const FixedData &fixed);
    // The heir save of every heir that has a relation and a national code; returns how many
    // have not.
    int saveHeirs(const FixedData &fixed);

private:
    void removeBlankHeirs();

    Record m_record;
    QList<Record> m_heirs;
    bool m_recordChanged = false;
    QList<bool> m_heirChanged;
    QList<QVariant> m_removedHeirIds;
};

} // namespace pension::people
