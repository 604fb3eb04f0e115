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

    // Required fields, the جانباز rule and the allowance fill over the stored dependants; returns
    // the record as stored, with its ID.
    Record saveRetiree(const Record &retiree);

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
    // Required fields, recompute, blank heirs removed, salary division, every heir's own save.
    SavedMovazafin saveMovazafin(const Record &record);

private:
    QList<Record> heirsOf(const Record &record);

    data::Database &m_database;
    RegisterTables m_tables;
};

} // namespace pension::people
