#pragma once

#include "data/database.h"
#include "people/register_tables.h"

namespace pension::people {

// The save commands of the retiree and movazafin registers for the working year. Each command is
// one transaction: it stores everything or, when refused or failing, nothing. Records are passed
// as the screen holds them; a record without an ID is inserted.
class RegisterStore {
public:
    RegisterStore(data::Database &database, const QString &year);

    // Required fields, a ledger number no other retiree holds, the جانباز rule and the allowance
    // fill over the stored dependants; returns the record as stored, with its ID.
    Record saveRetiree(const Record &retiree);
    // Deletes a retiree, refused while dependants, loans or share plans carry its ledger number:
    // they would attach to the next record given that number.
    void removeRetiree(const QVariant &id);

    // Copies a deceased retiree into the movazafin record with the same ledger number (a new one
    // when there is none with a name); refused without a ledger number. Returns the movazafin ID.
    qint64 copyToMovazafin(const Record &retiree);

    struct SavedDependant {
        Record dependant;
        int children = 0; // the retiree's new child count, left for the retiree's own save
    };
    SavedDependant saveDependant(const Record &dependant, const Record &retiree);

    // A heir's own save; refused without relation or national code.
    Record saveHeir(const Record &heir, const Record &record);

    struct SavedMovazafin {
        Record record;
        QList<Record> heirs;
        int incompleteHeirs = 0; // heirs whose own save was refused ("لطفا اطلاعات را تکمیل کنید")
    };
    // Required fields, a ledger number no other case holds, recompute, blank heirs removed,
    // salary division, every heir's own save.
    SavedMovazafin saveMovazafin(const Record &record);
    // Deletes a case, refused while heirs, loans or share plans carry its ledger number.
    void removeMovazafin(const QVariant &id);

private:
    QList<Record> heirsOf(const Record &record);
    void requireFreeLedger(const QString &table, const Record &row);
    QString heldBy(const QString &relatives, const QString &relativesName, qint64 ledger);
    void requireLedgerKept(const QString &table, const QString &relatives,
                           const QString &relativesName, const Record &row);
    void removeRecord(const QString &table, const QString &relatives, const QString &relativesName,
                      const QVariant &id);

    data::Database &m_database;
    RegisterTables m_tables;
};

} // namespace pension::people
