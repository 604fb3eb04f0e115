/*
 * Runs each register command as one database transaction, with commit as its last step, so a check
 * that throws never reaches it. Field checks run before the transaction opens. Ledger checks then
 * read the stored rows, the rules compute changes over the fixed data, and storeRecord inserts or
 * updates the row. Each write sits between a RowHistory made before it and written after it with
 * the final ID. The ledger number ties a record to its dependants or heirs and to the vam_kasr and
 * saham rows, so requireFreeLedger, requireLedgerKept and removeRecord all guard it through
 * heldBy.
 */
#include "people/register_store.h"

#include "data/error.h"
#include "data/history.h"
#include "data/schema.h"

namespace pension::people {

namespace {

// The ledger number column, the key shared by a record, its relatives and its vam_kasr and saham
// rows.
const QString kLedger = QStringLiteral("sh_daftar_kol");
// Labels that heldBy puts after the relative count in refusal messages, one for each register.
const QString kDependant = QStringLiteral("فرد تحت تکفل");
const QString kHeir = QStringLiteral("وارث");
const QString kId = QStringLiteral("ID");

// Runs before any transaction or read, so an incomplete dependant or heir opens nothing.
void requireComplete(const Record &relative)
{
    if (!isCompleteRelative(relative))
        throw Error(QStringLiteral("لطفا اطلاعات را تکمیل کنید"));
}

// The table name is quoted into the SQL and the ledger is bound as a parameter; the result is zero
// when no row matches.
qint64 countByLedger(data::Database &database, const QString &table, qint64 ledger)
{
    return database
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + database.quote(table) +
                    QStringLiteral(" WHERE ") + database.quote(kLedger) + QStringLiteral(" = ?"),
                {ledger})
        .toLongLong();
}

QString ledgerTaken(qint64 ledger, const Record &holder)
{
    return QStringLiteral("شماره دفتر کل ") + QString::number(ledger) +
           QStringLiteral(" قبلا برای «") + fullName(holder) + QStringLiteral("» ثبت شده است");
}

// readRows always puts ID first on its own, so dropping it here keeps it from being selected twice
// while every other heir column is read.
QStringList columnsWithoutId(const QString &table)
{
    QStringList columns = data::Schema::instance().table(table).columnNames();
    columns.removeAll(kId);
    return columns;
}

} // namespace

RegisterStore::RegisterStore(data::Database &database, const QString &year)
    : m_database(database), m_tables(database, year)
{
}

Record RegisterStore::saveRetiree(const Record &retiree)
{
    // Runs before the transaction, so an incomplete form reads and writes nothing.
    requireRetireeFields(retiree);
    data::Transaction transaction(m_database);
    DependantCounts counts;
    // Only stored dependants under the form's ledger number are counted; with no ledger number the
    // counts stay default-constructed.
    if (const auto ledger = ledgerOf(retiree))
        counts = DependantCounts::of(
            readRows(m_database, m_tables.dependants, {QStringLiteral("noe")}, kLedger, *ledger));
    // Both ledger checks come before the rules run, so a refused ledger number leaves nothing
    // computed or written.
    requireFreeLedger(m_tables.retirees, retiree);
    requireLedgerKept(m_tables.retirees, m_tables.dependants, kDependant, retiree);
    Record stored = retiree;
    applyChanges(stored,
                 retireeSaveChanges(stored, readFixedData(m_database, m_tables.fixedData), counts));
    // History is opened with the ID before the save, which is empty for a new retiree, and written
    // with the ID storeRecord returns, so an insert is logged under its new ID.
    data::RowHistory history(m_database, m_tables.retirees, stored.value(kId));
    stored.insert(kId, storeRecord(m_database, m_tables.retirees, stored));
    history.write(stored.value(kId));
    transaction.commit();
    return stored;
}

qint64 RegisterStore::copyToMovazafin(const Record &retiree)
{
    const qint64 ledger = requireLedger(retiree);
    data::Transaction transaction(m_database);
    Record copy;
    for (const QString &column : sharedRegisterColumns())
        copy.insert(column, retiree.value(column));
    // The first record of the ledger number is taken over only when it carries a name.
    const QList<Record> targets =
        readRows(m_database, m_tables.movazafin, {QStringLiteral("name")}, kLedger, ledger);
    // Example: if ledger 1203 has rows and the lowest-ID one has an empty name, copy gets no ID
    // and storeRecord inserts a new row beside it.
    if (!targets.isEmpty() && !isEmptyValue(targets.first().value(QStringLiteral("name"))))
        copy.insert(kId, targets.first().value(kId));
    data::RowHistory history(m_database, m_tables.movazafin, copy.value(kId));
    const qint64 id = storeRecord(m_database, m_tables.movazafin, copy);
    history.write(id);
    transaction.commit();
    return id;
}

RegisterStore::SavedDependant RegisterStore::saveDependant(const Record &dependant,
                                                           const Record &retiree)
{
    requireComplete(dependant);
    const qint64 ledger = requireLedger(retiree);
    data::Transaction transaction(m_database);
    // children is filled only after the insert, so the count includes the dependant just stored.
    SavedDependant saved{dependant, 0};
    saved.dependant.insert(kLedger, ledger);
    // The dependant takes the retiree's ledger and national code, not the values from its own
    // form.
    saved.dependant.insert(QStringLiteral("cod_meli_asli"),
                           nationalCodeNumber(retiree.value(QStringLiteral("cod_meli"))));
    data::RowHistory history(m_database, m_tables.dependants, saved.dependant.value(kId));
    saved.dependant.insert(kId, storeRecord(m_database, m_tables.dependants, saved.dependant));
    history.write(saved.dependant.value(kId));
    saved.children = DependantCounts::of(readRows(m_database, m_tables.dependants,
                                                  {QStringLiteral("noe")}, kLedger, ledger))
                         .children;
    transaction.commit();
    return saved;
}

Record RegisterStore::saveHeir(const Record &heir, const Record &record)
{
    requireComplete(heir);
    data::Transaction transaction(m_database);
    Record stored = heir;
    // The heir keeps its own fields; heirSaveChanges adds the keys from the movazafin record and
    // the class-3 amount from the fixed data.
    applyChanges(stored,
                 heirSaveChanges(stored, record, readFixedData(m_database, m_tables.fixedData)));
    data::RowHistory history(m_database, m_tables.heirs, stored.value(kId));
    stored.insert(kId, storeRecord(m_database, m_tables.heirs, stored));
    history.write(stored.value(kId));
    transaction.commit();
    return stored;
}

RegisterStore::SavedMovazafin RegisterStore::saveMovazafin(const Record &record)
{
    requireMovazafinFields(record);
    data::Transaction transaction(m_database);
    requireFreeLedger(m_tables.movazafin, record);
    requireLedgerKept(m_tables.movazafin, m_tables.heirs, kHeir, record);
    data::RowHistory recordHistory(m_database, m_tables.movazafin, record.value(kId));
    // Keyed by the ledger column rather than an ID, so this history covers every heir row on the
    // ledger, including those the save removes.
    data::RowHistory heirHistory(m_database, m_tables.heirs, requireLedger(record), kLedger);
    // Heirs come from the stored table, not from the screen, so the division runs over what is
    // saved.
    MovazafinCase saved(record, heirsOf(record));
    const int incomplete = saved.save(readFixedData(m_database, m_tables.fixedData));
    // The record is stored whole, as the screen holds it; the writer then only stores the heirs.
    Record stored = saved.record();
    // The record is inserted when it has no ID; markRecordStored then stops CaseWriter from
    // updating it again, so the writer only deletes removed heirs and updates changed ones.
    stored.insert(kId, storeRecord(m_database, m_tables.movazafin, stored));
    saved.markRecordStored();
    CaseWriter(m_database, m_tables).write(saved);
    recordHistory.write(stored.value(kId));
    heirHistory.write(requireLedger(record));
    transaction.commit();
    return {stored, saved.heirs(), incomplete};
}

void RegisterStore::removeRetiree(const QVariant &id)
{
    removeRecord(m_tables.retirees, m_tables.dependants, kDependant, id);
}

void RegisterStore::removeMovazafin(const QVariant &id)
{
    removeRecord(m_tables.movazafin, m_tables.heirs, kHeir, id);
}

// A record with rows under its ledger number stays; the message counts what holds it.
void RegisterStore::removeRecord(const QString &table, const QString &relatives,
                                 const QString &relativesName, const QVariant &id)
{
    data::Transaction transaction(m_database);
    // Reads the row by ID; an empty result returns before any history or delete, with no commit
    // reached.
    const QList<Record> rows = readRows(m_database, table, {kLedger}, kId, id);
    if (rows.isEmpty())
        return; // deleted meanwhile
    // A record with an empty ledger number has nothing hanging on it and is deleted without
    // counting.
    if (const auto ledger = ledgerOf(rows.first())) {
        if (const QString held = heldBy(relatives, relativesName, *ledger); !held.isEmpty())
            throw Error(QStringLiteral("این رکورد ") + held +
                        QStringLiteral(" دارد و حذف نمی شود؛ ابتدا آنها را حذف کنید"));
    }
    data::RowHistory history(m_database, table, id);
    removeRow(m_database, table, id);
    history.write(id);
    transaction.commit();
}

// What hangs on a ledger number ("2 وام، 1 سهام"); empty when nothing does.
QString RegisterStore::heldBy(const QString &relatives, const QString &relativesName,
                              qint64 ledger)
{
    // The list order fixes the message order: relatives, then vam_kasr, then saham. Example: 0
    // relatives, 2 loans, 1 share gives "2 وام، 1 سهام".
    const QList<std::pair<qint64, QString>> counts{
        {countByLedger(m_database, relatives, ledger), relativesName},
        {countByLedger(m_database, QStringLiteral("vam_kasr"), ledger), QStringLiteral("وام")},
        {countByLedger(m_database, QStringLiteral("saham"), ledger), QStringLiteral("سهام")}};
    QStringList held;
    for (const auto &[count, name] : counts) {
        if (count > 0)
            held << QString::number(count) + u' ' + name;
    }
    return held.join(QStringLiteral("، "));
}

// A stored record keeps its ledger number while rows hang on it: moved alone, it would leave its
// dependants or heirs, loans and shares under the old number, out of sight.
void RegisterStore::requireLedgerKept(const QString &table, const QString &relatives,
                                      const QString &relativesName, const Record &row)
{
    // A record not yet stored has no earlier ledger number to keep.
    if (isEmptyValue(row.value(kId)))
        return;
    const QList<Record> stored = readRows(m_database, table, {kLedger}, kId, row.value(kId));
    // Example: stored 1203, form 1204: the rows on 1203 are counted; if the form's ledger is empty
    // the message shows "خالی" in place of a number.
    const auto before = stored.isEmpty() ? std::nullopt : ledgerOf(stored.first());
    if (!before || ledgerOf(row) == before)
        return;
    if (const QString held = heldBy(relatives, relativesName, *before); !held.isEmpty())
        throw Error(QStringLiteral("شماره دفتر کل ") + QString::number(*before) +
                    QStringLiteral(" ") + held + QStringLiteral(" دارد و به ") +
                    (ledgerOf(row) ? QString::number(*ledgerOf(row)) : QStringLiteral("خالی")) +
                    QStringLiteral(" تغییر نمی کند؛ ابتدا آنها را حذف کنید"));
}

void RegisterStore::requireFreeLedger(const QString &table, const Record &row)
{
    const auto ledger = ledgerOf(row);
    if (!ledger)
        return;
    const QVariant ownId = row.value(kId);
    for (const Record &holder : readRows(m_database, table,
                                         {QStringLiteral("name"), QStringLiteral("family")},
                                         kLedger, *ledger)) {
        // A new record is refused by any holder of the number; a stored one only by a holder with
        // another ID, with the IDs compared as integers.
        if (isEmptyValue(ownId) || holder.value(kId).toLongLong() != ownId.toLongLong())
            throw Error(ledgerTaken(*ledger, holder));
    }
}

QList<Record> RegisterStore::heirsOf(const Record &record)
{
    // requireLedger throws when the record has no ledger number, so heirs are never read with an
    // empty key.
    return readRows(m_database, m_tables.heirs, columnsWithoutId(m_tables.heirs), kLedger,
                    requireLedger(record));
}

} // namespace pension::people
