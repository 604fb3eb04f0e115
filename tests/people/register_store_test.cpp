/*
 * Runs RegisterStore's saves, copies and deletes against each database backend, using the 1397
 * yearly tables: retirees in moshakhasat_ashkhas, dependants in farzandan, movazafin cases in
 * moshakhasat_movazafin and their heirs in zir_form_movazafin. The fixture creates every yearly
 * table and the history table, seeds Data_sabet with the fixed rates, and offers helpers to insert
 * a row directly, read a table back and find a row by ID. Every refused or failing save is checked
 * to leave the tables and the history as they were. The tests also check what each successful save
 * writes to the history.
 */
#include "data/error.h"
#include "data/history.h"
#include "data/schema.h"
#include "people/register_store.h"
#include "support/error_message.h"
#include "support/test_database.h"

namespace pension::people {
namespace {

const QString kYear = QStringLiteral("1397");
// Two different refusal texts: the first for an incomplete register record, the second for missing
// dependant, heir or share details.
const QString kIncomplete = QStringLiteral("لطفآ تمامی فیلدها را کامل کنید");
const QString kDetailsMissing = QStringLiteral("لطفا اطلاعات را تکمیل کنید");

using pension::testing::messageOf;

// A NULL read back from PostgreSQL converts to "0"; it must still read as empty.
QString shown(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("NULL") : value.toString();
}

class RegisterStoreTest : public testing::DatabaseTest {
protected:
    // These are the same rates the allowance unit tests use. Child allowance is 1000 × 50, family
    // allowance 1000 × 300 and the class-3 amount 9000 each. The rates not seeded here are taken
    // as 0.
    void SetUp() override
    {
        for (const data::TableDef &definition : data::Schema::instance().yearlyTables())
            db().exec(db().dialect().createTable(table(definition.name), definition));
        data::createHistoryTable(db());
        insert("Data_sabet", {{QStringLiteral("zarib_salane"), 1000},
                              {QStringLiteral("emtiyaz_aele"), 300},
                              {QStringLiteral("emtiyaz_hagh_olad"), 50},
                              {QStringLiteral("tabai_3"), 9000}});
    }

    static QString table(const QString &base) { return data::yearlyTableName(base, kYear); }
    static QString table(const char *base) { return table(QString::fromLatin1(base)); }
    // Writes straight through storeRecord, with none of RegisterStore's checks, so the rows stand
    // for data already stored. It returns the new ID.
    qint64 insert(const char *base, const Record &row)
    {
        return storeRecord(db(), table(base), row);
    }
    QList<Record> rows(const char *base)
    {
        // ID is left out of the column list, yet row below matches on each read record's ID.
        QStringList columns = data::Schema::instance().table(table(base)).columnNames();
        columns.removeAll(QStringLiteral("ID"));
        return readRows(db(), table(base), columns);
    }
    Record row(const char *base, qint64 id)
    {
        for (const Record &r : rows(base)) {
            if (r.value(QStringLiteral("ID")).toLongLong() == id)
                return r;
        }
        // A missing ID fails the test and returns an empty record, so the checks that follow fail
        // instead of crashing.
        ADD_FAILURE() << "no row " << id;
        return {};
    }

    // A complete retiree with ledger number 501. The tests remove or blank one field at a time to
    // trigger the refusals.
    static Record retiree()
    {
        return {{QStringLiteral("sh_daftar_kol"), 501},
                {QStringLiteral("name"), QStringLiteral("علی")},
                {QStringLiteral("family"), QStringLiteral("رضایی")},
                {QStringLiteral("name_pedar"), QStringLiteral("حسن")},
                {QStringLiteral("sh_sh"), 12},
                {QStringLiteral("onvan_shahr"), QStringLiteral("تبریز")},
                {QStringLiteral("cod_meli"), QStringLiteral("0012345678")},
                {QStringLiteral("t_tavalod"), QStringLiteral("1330/01/01")},
                {QStringLiteral("vaziyat_hayati"), QStringLiteral("عادی")},
                {QStringLiteral("vaziyat_jesmani"), QStringLiteral("عادی")},
                {QStringLiteral("khales_hoghogh"), qint64(12'345'678)},
                {QStringLiteral("ersal_bime"), QStringLiteral("بله")},
                {QStringLiteral("cod_shahr_khedmat"), 7},
                {QStringLiteral("onvan_shahr_khedmat"), QStringLiteral("مرند")}};
    }

    void addDependants(qint64 ledger, std::initializer_list<const char *> relations)
    {
        for (const char *relation : relations)
            insert("farzandan", {{QStringLiteral("sh_daftar_kol"), ledger},
                                 {QStringLiteral("noe"), QString::fromUtf8(relation)},
                                 {QStringLiteral("cod_meli"), QStringLiteral("1")}});
    }
};

TEST_P(RegisterStoreTest, SaveRetireeRefusesAnyMissingRequiredFieldAndStoresNothing)
{
    RegisterStore store(db(), kYear);
    for (const char *column : {"name", "family", "name_pedar", "sh_sh", "onvan_shahr", "cod_meli",
                               "t_tavalod", "vaziyat_hayati", "vaziyat_jesmani"}) {
        // A null value and a text of only blanks both count as missing.
        for (const QVariant &empty : {QVariant(), QVariant(QStringLiteral("  "))}) {
            Record incomplete = retiree();
            incomplete.insert(QString::fromLatin1(column), empty);
            EXPECT_EQ(messageOf([&] { store.saveRetiree(incomplete); }), kIncomplete) << column;
        }
    }
    EXPECT_TRUE(rows("moshakhasat_ashkhas").isEmpty());
}

TEST_P(RegisterStoreTest, SaveRetireeFillsAllowancesFromTheStoredDependants)
{
    // Two spouses and two children hang on ledger 501. The child under 999 belongs to another
    // record and must not be counted.
    addDependants(501, {"همسر", "همسر", "فرزند", "فرزند"});
    addDependants(999, {"فرزند"});
    RegisterStore store(db(), kYear);
    Record typed = retiree();
    typed.insert(QStringLiteral("hagh_olad"), qint64(500'000));
    const Record saved = store.saveRetiree(typed);
    Record stored = row("moshakhasat_ashkhas", saved.value(QStringLiteral("ID")).toLongLong());
    // The typed 500,000 is kept. The family allowance is 1000 × 300 once for two spouses, the
    // child count is 2, health insurance is 1.7 percent of 12,345,678, and the class-3 amount is 0
    // with no count.
    EXPECT_EQ(stored.value(QStringLiteral("hagh_olad")).toLongLong(), 500'000);
    EXPECT_EQ(stored.value(QStringLiteral("aele_mandi")).toLongLong(), 300'000);
    EXPECT_EQ(stored.value(QStringLiteral("tedad_olad")).toInt(), 2);
    EXPECT_EQ(stored.value(QStringLiteral("bime_salamat")).toLongLong(), 209'876);
    EXPECT_EQ(stored.value(QStringLiteral("tabai_3_mablagh")).toLongLong(), 0);
    EXPECT_TRUE(stored.value(QStringLiteral("kanon1")).isNull()); // never given: still empty

    // Saved again by its ID with the allowance cleared: the fill computes it.
    typed = saved;
    typed.insert(QStringLiteral("hagh_olad"), QVariant());
    store.saveRetiree(typed);
    EXPECT_EQ(rows("moshakhasat_ashkhas").size(), 1);
    stored = row("moshakhasat_ashkhas", saved.value(QStringLiteral("ID")).toLongLong());
    EXPECT_EQ(stored.value(QStringLiteral("hagh_olad")).toLongLong(), 100'000);
}

TEST_P(RegisterStoreTest, AJanbazIsNotSentToInsurance)
{
    Record typed = retiree();
    // The janbaz status overrides the typed yes in ersal_bime, so the stored value is the refusal
    // and health insurance is 0.
    typed.insert(QStringLiteral("vaziyat_jesmani"), QStringLiteral("جانباز"));
    const Record saved = RegisterStore(db(), kYear).saveRetiree(typed);
    const Record stored =
        row("moshakhasat_ashkhas", saved.value(QStringLiteral("ID")).toLongLong());
    EXPECT_EQ(stored.value(QStringLiteral("ersal_bime")).toString(), QStringLiteral("خیر"));
    EXPECT_EQ(stored.value(QStringLiteral("bime_salamat")).toLongLong(), 0);
}

TEST_P(RegisterStoreTest, TooWideATextIsRefusedBeforeAnythingIsStored)
{
    Record typed = retiree();
    // Eleven characters are more than cod_meli holds. The message names the column, and nothing is
    // written.
    typed.insert(QStringLiteral("cod_meli"), QStringLiteral("00123456789"));
    EXPECT_TRUE(messageOf([&] {
                    RegisterStore(db(), kYear).saveRetiree(typed);
                }).contains(QStringLiteral("cod_meli")));
    EXPECT_TRUE(rows("moshakhasat_ashkhas").isEmpty());
}

TEST_P(RegisterStoreTest, CopyToMovazafinFindsTheRecordByLedgerNumber)
{
    RegisterStore store(db(), kYear);
    Record deceased = retiree();
    deceased.insert(QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت"));
    deceased = store.saveRetiree(deceased);
    const qint64 id = store.copyToMovazafin(deceased);
    Record copied = row("moshakhasat_movazafin", id);
    // shown compares the values so that a NULL on both sides matches, while a NULL is not taken
    // for a stored 0.
    for (const QString &column : sharedRegisterColumns())
        EXPECT_EQ(shown(copied.value(column)), shown(deceased.value(column))) << qPrintable(column);

    // The movazafin-only columns survive a second copy, which updates the same record.
    storeRecord(db(), table("moshakhasat_movazafin"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("t_fot"), QStringLiteral("1397/05/01")},
                 {QStringLiteral("tik_mohasebe"), QStringLiteral("True")}});
    deceased.insert(QStringLiteral("khales_hoghogh"), qint64(1));
    EXPECT_EQ(store.copyToMovazafin(deceased), id);
    copied = row("moshakhasat_movazafin", id);
    EXPECT_EQ(copied.value(QStringLiteral("khales_hoghogh")).toLongLong(), 1);
    EXPECT_EQ(copied.value(QStringLiteral("t_fot")).toString(), QStringLiteral("1397/05/01"));
    EXPECT_EQ(copied.value(QStringLiteral("tik_mohasebe")).toString(), QStringLiteral("True"));
    EXPECT_EQ(rows("moshakhasat_movazafin").size(), 1);
}

TEST_P(RegisterStoreTest, CopyToMovazafinAddsARecordWhenTheFirstOneHasNoName)
{
    // A movazafin row that has ledger 501 but no name is not reused, so the copy adds a second
    // row.
    insert("moshakhasat_movazafin", {{QStringLiteral("sh_daftar_kol"), 501}});
    const qint64 id = RegisterStore(db(), kYear).copyToMovazafin(retiree());
    EXPECT_EQ(rows("moshakhasat_movazafin").size(), 2);
    EXPECT_EQ(row("moshakhasat_movazafin", id).value(QStringLiteral("name")).toString(),
              QStringLiteral("علی"));
}

TEST_P(RegisterStoreTest, CopyToMovazafinNeedsALedgerNumber)
{
    Record withoutLedger = retiree();
    withoutLedger.remove(QStringLiteral("sh_daftar_kol"));
    EXPECT_EQ(messageOf([&] { RegisterStore(db(), kYear).copyToMovazafin(withoutLedger); }),
              QStringLiteral("لطفآ شماره دفتر کل را وارد کنید"));
    EXPECT_TRUE(rows("moshakhasat_movazafin").isEmpty());
}

TEST_P(RegisterStoreTest, SaveDependantTiesItToTheRetireeAndCountsTheChildren)
{
    RegisterStore store(db(), kYear);
    addDependants(501, {"همسر", "فرزند"});
    Record child{{QStringLiteral("noe"), QStringLiteral("فرزند")},
                 {QStringLiteral("cod_meli"), QStringLiteral("2")},
                 {QStringLiteral("sh_daftar_kol"), 7}};
    // The dependant takes ledger 501 and cod_meli_asli from the retiree, overriding its own 7. The
    // children count is the stored child plus the new one, with the spouse not counted.
    const auto saved = store.saveDependant(child, retiree());
    EXPECT_EQ(saved.children, 2);
    const Record stored =
        row("farzandan", saved.dependant.value(QStringLiteral("ID")).toLongLong());
    EXPECT_EQ(stored.value(QStringLiteral("sh_daftar_kol")).toLongLong(), 501);
    EXPECT_EQ(stored.value(QStringLiteral("cod_meli_asli")).toLongLong(), 12345678);

    for (const char *missing : {"noe", "cod_meli"}) {
        Record incomplete = child;
        incomplete.remove(QString::fromLatin1(missing));
        EXPECT_EQ(messageOf([&] { store.saveDependant(incomplete, retiree()); }), kDetailsMissing);
    }
    // Both refusals wrote nothing: the two stored dependants and the one saved make 3.
    EXPECT_EQ(rows("farzandan").size(), 3);
}

// What the history holds, as "action table ledger" per row.
QStringList historyRows(data::Database &database)
{
    QStringList rows;
    for (const data::HistoryEntry &entry : data::readHistory(database, {}))
        rows << entry.action + u' ' + entry.table + u' ' + entry.ledger.toString();
    return rows;
}

TEST_P(RegisterStoreTest, EachRetireeSaveIsInTheHistoryAndARefusedOneIsNot)
{
    RegisterStore store(db(), kYear);
    Record saved = store.saveRetiree(retiree());
    saved.insert(QStringLiteral("khales_hoghogh"), qint64(13'000'000));
    store.saveRetiree(saved);
    Record incomplete = saved;
    incomplete.insert(QStringLiteral("name"), QVariant());
    EXPECT_EQ(messageOf([&] { store.saveRetiree(incomplete); }), kIncomplete);

    const QString retirees = table("moshakhasat_ashkhas");
    // An add entry then an edit entry for ledger 501. The refused third save adds nothing.
    EXPECT_EQ(historyRows(db()), (QStringList{QStringLiteral("افزودن ") + retirees + u" 501",
                                              QStringLiteral("ویرایش ") + retirees + u" 501"}));
    const data::HistoryEntry edit = data::readHistory(db(), {}).last();
    ASSERT_FALSE(edit.changes.isEmpty());
    // The edit entry records the changed column with its value before and after.
    EXPECT_EQ(edit.changes.first().column, QStringLiteral("khales_hoghogh"));
    EXPECT_EQ(edit.changes.first().before.toString(), QStringLiteral("12345678"));
    EXPECT_EQ(edit.changes.first().after.toString(), QStringLiteral("13000000"));
}

class MovazafinSaveTest : public RegisterStoreTest {
protected:
    // A deceased case on ledger 501 with a 10,000,000 net salary and a 300,000 loan for the heirs
    // to divide.
    Record record()
    {
        Record r = retiree();
        r.insert(QStringLiteral("khales_hoghogh"), qint64(10'000'000));
        r.insert(QStringLiteral("kasr_vam"), qint64(300'000));
        r.insert(QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت"));
        return r;
    }
    // Writes an heir directly on ledger 501 with health insurance deducted. Entries in more
    // override these defaults.
    qint64 addHeir(const char *relation, const QString &name, const QString &code,
                   const Record &more = {})
    {
        Record heir{{QStringLiteral("sh_daftar_kol"), 501},
                    {QStringLiteral("noe"), QString::fromUtf8(relation)},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("cod_meli"), code},
                    {QStringLiteral("kasr_bime"), QStringLiteral("بله")}};
        heir.insert(more);
        return insert("zir_form_movazafin", heir);
    }
};

TEST_P(MovazafinSaveTest, RemovesBlankHeirsDividesAndSavesEveryHeir)
{
    // Two blank heirs, with no relation and no name, are written around three real ones; one blank
    // has a national code. The row on ledger 502 belongs to another case.
    const qint64 spouse = addHeir("همسر1", QStringLiteral("زهرا"), QStringLiteral("11"),
                                  {{QStringLiteral("tabai_3_tedad"), 2}});
    addHeir("", QString(), QString());
    const qint64 child = addHeir("فرزند پسر", QStringLiteral("رضا"), QString());
    addHeir("", QString(), QStringLiteral("99"));
    const qint64 mother = addHeir("مادر", QStringLiteral("مریم"), QStringLiteral("33"),
                                  {{QStringLiteral("onvan_shahr_khedmat"), QStringLiteral("اهر")}});
    const qint64 otherCase = insert("zir_form_movazafin", {{QStringLiteral("sh_daftar_kol"), 502}});

    const auto saved = RegisterStore(db(), kYear).saveMovazafin(record());
    EXPECT_EQ(saved.incompleteHeirs, 1); // the child without a national code
    const QList<Record> heirs = rows("zir_form_movazafin");
    // Both blank heirs are deleted whether or not they carry a code, leaving the three real heirs
    // and the 502 row.
    ASSERT_EQ(heirs.size(), 4);
    EXPECT_EQ(heirs.last().value(QStringLiteral("ID")).toLongLong(), otherCase);

    for (qint64 id : {spouse, child, mother}) {
        const Record heir = row("zir_form_movazafin", id);
        // Three sharing heirs: 10,000,000 / 3 gives 3,333,333 and 300,000 / 3 gives 100,000.
        EXPECT_EQ(heir.value(QStringLiteral("hoghogh_nakhales")).toLongLong(), 3'333'333);
        EXPECT_EQ(heir.value(QStringLiteral("kasr_vam")).toLongLong(), 100'000);
    }
    const Record s = row("zir_form_movazafin", spouse);
    // The spouse's class-3 amount is 2 × 9000. Its cod_meli_asli and its service city, as name and
    // code, come from the case because it had none. The mother keeps her own city.
    EXPECT_EQ(s.value(QStringLiteral("tabai_3_mablagh")).toLongLong(), 18'000);
    EXPECT_EQ(s.value(QStringLiteral("cod_meli_asli")).toLongLong(), 12345678);
    EXPECT_EQ(s.value(QStringLiteral("onvan_shahr_khedmat")).toString(), QStringLiteral("مرند"));
    EXPECT_EQ(s.value(QStringLiteral("cod_shahr_khedmat")).toInt(), 7);
    EXPECT_EQ(
        row("zir_form_movazafin", mother).value(QStringLiteral("onvan_shahr_khedmat")).toString(),
        QStringLiteral("اهر"));
    // The incomplete heir keeps its division but not its own save.
    const Record c = row("zir_form_movazafin", child);
    // The child's allowance is 1000 × 50 from the division, but its class-3 amount stays null.
    EXPECT_EQ(c.value(QStringLiteral("hagh_olad")).toLongLong(), 50'000);
    EXPECT_TRUE(c.value(QStringLiteral("tabai_3_mablagh")).isNull());

    const Record stored =
        row("moshakhasat_movazafin", saved.record.value(QStringLiteral("ID")).toLongLong());
    // The case's hagh_olad is the heirs' sum, 50,000, with one child. The first spouse gives 1000
    // × 300, and health insurance is 1.7 percent of 10,000,000.
    EXPECT_EQ(stored.value(QStringLiteral("hagh_olad")).toLongLong(), 50'000);
    EXPECT_EQ(stored.value(QStringLiteral("tedad_olad")).toInt(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("aele_mandi")).toLongLong(), 300'000);
    EXPECT_EQ(stored.value(QStringLiteral("bime_salamat")).toLongLong(), 170'000);
    EXPECT_EQ(stored.value(QStringLiteral("name")).toString(), QStringLiteral("علی"));
}

TEST_P(MovazafinSaveTest, TheHistoryHoldsTheRecordAndEachHeirTheSaveChanged)
{
    addHeir("همسر1", QStringLiteral("زهرا"), QStringLiteral("11"));
    addHeir("", QString(), QString());
    insert("zir_form_movazafin", {{QStringLiteral("sh_daftar_kol"), 502}});
    RegisterStore(db(), kYear).saveMovazafin(record());

    const QString heirs = table("zir_form_movazafin");
    // In order: the case added, the spouse edited by the division, the blank heir deleted. The 502
    // row, which was not touched, has no entry.
    EXPECT_EQ(historyRows(db()),
              (QStringList{QStringLiteral("افزودن ") + table("moshakhasat_movazafin") + u" 501",
                           QStringLiteral("ویرایش ") + heirs + u" 501",
                           QStringLiteral("حذف ") + heirs + u" 501"}));
}

TEST_P(MovazafinSaveTest, ARefusedSaveChangesNothing)
{
    addHeir("", QString(), QString());
    const qint64 spouse = addHeir("همسر1", QStringLiteral("زهرا"), QStringLiteral("11"));
    RegisterStore store(db(), kYear);
    // Each of these fields is required for a case, ledger number included.
    for (const char *column : {"name", "family", "name_pedar", "sh_daftar_kol"}) {
        Record incomplete = record();
        incomplete.remove(QString::fromLatin1(column));
        EXPECT_EQ(messageOf([&] { store.saveMovazafin(incomplete); }), kIncomplete) << column;
    }
    // The check runs before any write. No case row exists, the blank heir is still there, the
    // spouse is not divided, and the history is empty.
    EXPECT_TRUE(rows("moshakhasat_movazafin").isEmpty());
    EXPECT_EQ(rows("zir_form_movazafin").size(), 2);
    EXPECT_TRUE(
        row("zir_form_movazafin", spouse).value(QStringLiteral("hoghogh_nakhales")).isNull());
    EXPECT_TRUE(data::readHistory(db(), {}).isEmpty());
}

// The heirs are updated after the case row is written and the blank heirs are deleted; a
// failure there must take those writes back too.
TEST_P(MovazafinSaveTest, AFailureAfterThePartialWriteChangesNothing)
{
    // The case exists with a net salary of 5,000,000 and no family, so an undone edit can be told
    // apart.
    const qint64 caseId = insert("moshakhasat_movazafin", {{QStringLiteral("sh_daftar_kol"), 501},
                                                           {QStringLiteral("name"), QStringLiteral("علی")},
                                                           {QStringLiteral("khales_hoghogh"), qint64(5'000'000)}});
    addHeir("", QString(), QString());
    const qint64 spouse = addHeir("همسر1", QStringLiteral("زهرا"), QStringLiteral("11"));
    const QString heirs = table("zir_form_movazafin");
    // A trigger makes every UPDATE of the heirs table raise an error. On Postgres it runs through
    // a PL/pgSQL function, and the other backend uses the RAISE(ABORT) trigger form.
    if (GetParam() == testing::Backend::Postgres) {
        db().exec(QStringLiteral("CREATE FUNCTION injected_fault() RETURNS trigger LANGUAGE plpgsql "
                                 "AS $fault$ BEGIN RAISE EXCEPTION 'injected fault'; END $fault$"));
        db().exec(QStringLiteral("CREATE TRIGGER injected_fault BEFORE UPDATE ON ") + heirs +
                  QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION injected_fault()"));
    } else {
        db().exec(QStringLiteral("CREATE TRIGGER injected_fault BEFORE UPDATE ON ") + heirs +
                  QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
    }

    Record edited = record();
    edited.insert(QStringLiteral("ID"), caseId);
    // The database error surfaces as a refusal message with the database-error prefix.
    EXPECT_TRUE(messageOf([&] { RegisterStore(db(), kYear).saveMovazafin(edited); })
                    .startsWith(QStringLiteral("خطای پایگاه داده: ")));

    const QList<Record> cases = rows("moshakhasat_movazafin");
    ASSERT_EQ(cases.size(), 1);
    // The edit is undone: the net salary is still 5,000,000, family is still null, the deleted
    // blank heir is back and the spouse is undivided.
    EXPECT_EQ(cases.first().value(QStringLiteral("khales_hoghogh")).toLongLong(), 5'000'000);
    EXPECT_TRUE(cases.first().value(QStringLiteral("family")).isNull());
    EXPECT_EQ(rows("zir_form_movazafin").size(), 2) << "the blank heir is back";
    EXPECT_TRUE(
        row("zir_form_movazafin", spouse).value(QStringLiteral("hoghogh_nakhales")).isNull());
}

TEST_P(MovazafinSaveTest, SaveHeirNeedsRelationAndNationalCode)
{
    RegisterStore store(db(), kYear);
    Record heir{{QStringLiteral("noe"), QStringLiteral("مادر")},
                {QStringLiteral("tabai_3_tedad"), 1}};
    // Without cod_meli the heir is refused with the details-missing text.
    EXPECT_EQ(messageOf([&] { store.saveHeir(heir, record()); }), kDetailsMissing);
    heir.insert(QStringLiteral("cod_meli"), QStringLiteral("44"));
    const Record saved = store.saveHeir(heir, record());
    const Record stored = row("zir_form_movazafin", saved.value(QStringLiteral("ID")).toLongLong());
    // The heir takes ledger 501 from the case, and its class-3 amount is 1 × 9000.
    EXPECT_EQ(stored.value(QStringLiteral("sh_daftar_kol")).toLongLong(), 501);
    EXPECT_EQ(stored.value(QStringLiteral("tabai_3_mablagh")).toLongLong(), 9000);
}

TEST_P(RegisterStoreTest, ALedgerNumberHeldByAnotherRecordIsRefusedNamingTheHolder)
{
    RegisterStore store(db(), kYear);
    const Record first = store.saveRetiree(retiree());
    // A record saved again with its own ID does not count as holding its own number against
    // itself.
    EXPECT_EQ(store.saveRetiree(first).value(QStringLiteral("ID")), first.value(QStringLiteral("ID")))
        << "a record keeps its own number";

    Record second = retiree();
    second.insert(QStringLiteral("name"), QStringLiteral("رضا"));
    // The message names the holder by name and family.
    const QString taken = QStringLiteral("شماره دفتر کل 501 قبلا برای «علی رضایی» ثبت شده است");
    EXPECT_EQ(messageOf([&] { store.saveRetiree(second); }), taken);
    second.insert(QStringLiteral("sh_daftar_kol"), 502);
    const Record stored = store.saveRetiree(second);
    Record moved = stored;
    moved.insert(QStringLiteral("sh_daftar_kol"), QStringLiteral("501"));
    // Moving a saved record to 501, even given as text, is refused just like a new record would
    // be.
    EXPECT_EQ(messageOf([&] { store.saveRetiree(moved); }), taken) << "an edit to a used number";
    EXPECT_EQ(rows("moshakhasat_ashkhas").size(), 2);

    // The movazafin register has its own numbers: the copy's case is not a holder here.
    Record deceased = first;
    deceased.insert(QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت"));
    store.copyToMovazafin(deceased);
    Record direct = retiree();
    direct.insert(QStringLiteral("sh_daftar_kol"), 501);
    // direct has no ID, so saving it would add a second movazafin record on 501, which the copied
    // case already holds. It is refused with the same message, and the register keeps one row.
    EXPECT_EQ(messageOf([&] { store.saveMovazafin(direct); }), taken);
    EXPECT_EQ(rows("moshakhasat_movazafin").size(), 1);
}

TEST_P(RegisterStoreTest, ARecordIsDeletedOnlyWhenNothingHangsOnItsLedgerNumber)
{
    // vam_kasr and saham are plain tables, not yearly ones, so they are created here.
    for (const char *plain : {"vam_kasr", "saham"}) {
        const QString name = QString::fromLatin1(plain);
        db().exec(db().dialect().createTable(name, data::Schema::instance().plainTable(name)));
    }
    RegisterStore store(db(), kYear);
    const QVariant retireeId = store.saveRetiree(retiree()).value(QStringLiteral("ID"));
    // Case 601 has a ledger number for things to hang on, while the lone case has none.
    const qint64 caseId = insert("moshakhasat_movazafin", {{QStringLiteral("sh_daftar_kol"), 601}});
    const qint64 loneCase = insert("moshakhasat_movazafin", {{QStringLiteral("name"), QStringLiteral("x")}});
    addDependants(501, {"همسر", "فرزند"});
    insert("zir_form_movazafin", {{QStringLiteral("sh_daftar_kol"), 601}});
    // Writes a row into a plain table holding only a ledger number.
    const auto plan = [&](const char *table, qint64 ledger) {
        return storeRecord(db(), QString::fromLatin1(table), {{QStringLiteral("sh_daftar_kol"), ledger}});
    };
    const qint64 loan = plan("vam_kasr", 501);
    plan("saham", 601);
    plan("saham", 601);

    // The refusal counts what hangs on the ledger number: 2 dependants and 1 loan for 501, and 1
    // heir and 2 shares for case 601. Nothing is deleted.
    EXPECT_EQ(messageOf([&] { store.removeRetiree(retireeId); }),
              QStringLiteral("این رکورد 2 فرد تحت تکفل، 1 وام دارد و حذف نمی شود؛ ابتدا آنها را حذف کنید"));
    EXPECT_EQ(messageOf([&] { store.removeMovazafin(caseId); }),
              QStringLiteral("این رکورد 1 وارث، 2 سهام دارد و حذف نمی شود؛ ابتدا آنها را حذف کنید"));
    EXPECT_EQ(rows("moshakhasat_ashkhas").size(), 1);
    EXPECT_EQ(rows("moshakhasat_movazafin").size(), 2);

    db().exec(QStringLiteral("DELETE FROM ") + db().quote(table("farzandan")));
    removeRow(db(), QStringLiteral("vam_kasr"), loan);
    // With the dependants and the loan gone, the retiree is deleted and the history records the
    // delete under ledger 501.
    store.removeRetiree(retireeId);
    store.removeMovazafin(loneCase); // no ledger number: nothing can hang on it
    EXPECT_TRUE(rows("moshakhasat_ashkhas").isEmpty());
    // Only case 601 is left, still held by its heir and shares.
    EXPECT_EQ(rows("moshakhasat_movazafin").size(), 1);
    EXPECT_TRUE(historyRows(db()).contains(QStringLiteral("حذف ") + table("moshakhasat_ashkhas") +
                                           u" 501"));
}

PENSION_BACKEND_TESTS(RegisterStoreTest);
PENSION_BACKEND_TESTS(MovazafinSaveTest);

} // namespace
} // namespace pension::people
