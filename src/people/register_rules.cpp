/*
 * Holds the save-time rules of the retiree and movazafin registers. These are required-field
 * checks that throw one shared message, ledger and national code conversions, the derived columns
 * each save assigns, and column lists built once. MovazafinCase holds a movazafin record with its
 * heirs and applies computed changes to them, tracking which rows really changed. It also runs the
 * save sequence: recompute the record, drop blank heirs, divide the salary, then fill each
 * complete heir.
 */
#include "people/register_rules.h"

#include "data/error.h"
#include "data/persian_text.h"

namespace pension::people {

namespace {

const QString &incompleteMessage()
{
    // Built once and returned by reference; both required-field checks throw this same text.
    static const QString text = QStringLiteral("لطفآ تمامی فیلدها را کامل کنید");
    return text;
}

bool allFilled(const Record &row, const QStringList &columns)
{
    for (const QString &column : columns) {
        // Blank text counts as missing, not only NULL or an absent column.
        if (isEmptyValue(row.value(column)))
            return false;
    }
    return true;
}

// Each name is read as Latin-1; every column name passed here is ASCII.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result << QString::fromLatin1(name);
    return result;
}

} // namespace

void requireRetireeFields(const Record &retiree)
{
    static const QStringList required =
        names({"name", "family", "name_pedar", "sh_sh", "onvan_shahr", "cod_meli", "t_tavalod",
               "vaziyat_hayati", "vaziyat_jesmani"});
    if (!allFilled(retiree, required))
        throw Error(incompleteMessage());
}

Record retireeSaveChanges(const Record &retiree, const FixedData &fixed, DependantCounts counts)
{
    // The copy lets allowanceFill see ersal_bime already set to "خیر" for a "جانباز" retiree, so
    // its health insurance comes out as 0. The returned changes carry that ersal_bime as well.
    Record row = retiree;
    Record changes;
    if (data::sameText(retiree.value(QStringLiteral("vaziyat_jesmani")).toString(), u"جانباز"))
        changes.insert(QStringLiteral("ersal_bime"), QStringLiteral("خیر"));
    applyChanges(row, changes);
    changes.insert(allowanceFill(row, fixed, counts));
    return changes;
}

const QStringList &sharedRegisterColumns()
{
    static const QStringList columns = names({"name",
                                              "family",
                                              "name_pedar",
                                              "vaziyat_jesmani",
                                              "sh_sh",
                                              "cod_shahr",
                                              "onvan_shahr",
                                              "sh_daftar_kol",
                                              "cod_meli",
                                              "t_tavalod",
                                              "t_bazneshastegi",
                                              "vaziyat_hayati",
                                              "khales_hoghogh",
                                              "sh_bime",
                                              "ersal_bime",
                                              "aele_mandi",
                                              "hagh_olad",
                                              "tedad_olad",
                                              "mahal_kar",
                                              "cod_shahr_khedmat",
                                              "onvan_shahr_khedmat",
                                              "kasr_vam",
                                              "bime_takmili",
                                              "sh_hesab",
                                              "bime_salamat",
                                              "tedad_daftarche",
                                              "kanon1",
                                              "kanon2",
                                              "tabai_1_tedad",
                                              "tabai_2_tedad",
                                              "tabai_2_mablagh",
                                              "tabai_3_tedad",
                                              "tabai_3_mablagh",
                                              "bime_takmili_tedad",
                                              "sh_parvande",
                                              "tel_1",
                                              "tel_2",
                                              "tel_3",
                                              "adres"});
    return columns;
}

std::optional<qint64> ledgerOf(const Record &row)
{
    // NULL or blank gives nullopt, and a non-text value is taken as a number as it stands. Text is
    // trimmed and passed through latinDigits before parsing, and non-numeric text throws.
    const QVariant ledger = row.value(QStringLiteral("sh_daftar_kol"));
    if (isEmptyValue(ledger))
        return std::nullopt;
    if (ledger.typeId() != QMetaType::QString)
        return ledger.toLongLong();
    bool ok = false;
    const qint64 number = data::latinDigits(ledger.toString().trimmed()).toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("شماره دفتر کل «") + ledger.toString() +
                    QStringLiteral("» عدد نیست"));
    return number;
}

qint64 requireLedger(const Record &row)
{
    // Parses as ledgerOf does, but a missing ledger is an error too.
    if (auto ledger = ledgerOf(row))
        return *ledger;
    throw Error(QStringLiteral("لطفآ شماره دفتر کل را وارد کنید"));
}

QString fullName(const Record &row)
{
    // Trimmed, so a missing first or last name leaves no stray space; with both missing the result
    // is empty.
    return QString(row.value(QStringLiteral("name")).toString() + u' ' +
                   row.value(QStringLiteral("family")).toString())
        .trimmed();
}

QVariant nationalCodeNumber(const QVariant &code)
{
    bool ok = false;
    // Returns NULL instead of throwing when the code does not parse. Leading zeros are lost:
    // "0012345678" becomes 12345678.
    const qint64 number = data::latinDigits(code.toString().trimmed()).toLongLong(&ok);
    return ok ? QVariant(number) : QVariant();
}

bool hasMovazafinFields(const Record &record)
{
    // Only these four columns are required; requireMovazafinFields throws the shared message when
    // any is blank.
    static const QStringList required = names({"name", "family", "name_pedar", "sh_daftar_kol"});
    return allFilled(record, required);
}

void requireMovazafinFields(const Record &record)
{
    if (!hasMovazafinFields(record))
        throw Error(incompleteMessage());
}

bool isCompleteRelative(const Record &row)
{
    // A relative needs both a relation and a national code. saveHeirs counts the others as
    // incomplete and leaves them unfilled.
    return !isEmptyValue(row.value(QStringLiteral("noe"))) &&
           !isEmptyValue(row.value(QStringLiteral("cod_meli")));
}

Record heirSaveChanges(const Record &heir, const Record &record, const FixedData &fixed)
{
    Record changes = heirClass3Amount(heir, fixed);
    changes.insert(QStringLiteral("sh_daftar_kol"), record.value(QStringLiteral("sh_daftar_kol")));
    changes.insert(QStringLiteral("cod_meli_asli"),
                   nationalCodeNumber(record.value(QStringLiteral("cod_meli"))));
    // The service city columns are copied from the record only when the heir has no service city
    // title, so a city typed on the heir stays.
    if (isEmptyValue(heir.value(QStringLiteral("onvan_shahr_khedmat")))) {
        for (const QString &column :
             {QStringLiteral("cod_shahr_khedmat"), QStringLiteral("onvan_shahr_khedmat")})
            changes.insert(column, record.value(column));
    }
    return changes;
}

const QStringList &retireeComputedColumns()
{
    // The columns the retiree computations write. The rule lists below append the input columns
    // those computations read.
    static const QStringList columns =
        names({"tedad_olad", "hagh_olad", "aele_mandi", "tabai_2_mablagh", "tabai_3_mablagh",
               "bime_takmili", "bime_salamat", "bime_omr", "bime_omr_dastgah", "moavaghe_olad",
               "moavaghe_aele", "moavaghe_bime", "moavaghe_tabai_2", "moavaghe_tabai_3"});
    return columns;
}

const QStringList &movazafinComputedColumns()
{
    static const QStringList columns =
        names({"tedad_olad", "aele_mandi", "tabai_2_mablagh", "tabai_3_mablagh", "bime_takmili",
               "bime_salamat", "hagh_olad", "moavaghe_olad", "moavaghe_aele"});
    return columns;
}

const QStringList &heirComputedColumns()
{
    static const QStringList columns =
        names({"sh_daftar_kol", "cod_meli_asli", "hoghogh_nakhales", "hagh_olad", "bime_salamat",
               "bime_takmili", "kasr_vam", "tabai_3_mablagh", "cod_shahr_khedmat",
               "onvan_shahr_khedmat", "moavaghe_bime", "moavaghe_olad", "moavaghe_tabai_3"});
    return columns;
}

const QStringList &retireeRuleColumns()
{
    static const QStringList columns =
        retireeComputedColumns() + names({"sh_daftar_kol", "khales_hoghogh", "ersal_bime",
                                          "tabai_2_tedad", "tabai_3_tedad", "bime_takmili_tedad"});
    return columns;
}

const QStringList &movazafinRuleColumns()
{
    static const QStringList columns =
        movazafinComputedColumns() +
        names({"name", "family", "name_pedar", "sh_daftar_kol", "cod_meli", "khales_hoghogh",
               "ersal_bime", "tik_mohasebe", "tik_mohasebe_2", "tabai_2_tedad", "tabai_3_tedad",
               "bime_takmili_tedad", "kasr_vam", "cod_shahr_khedmat", "onvan_shahr_khedmat"});
    return columns;
}

const QStringList &heirRuleColumns()
{
    static const QStringList columns =
        heirComputedColumns() + names({"noe", "name", "cod_meli", "kasr_bime", "tabai_3_tedad",
                                       "vaziyat_hayati", "vaziyat_olad"});
    return columns;
}

// m_heirChanged starts with one false per heir and is kept parallel to m_heirs.
MovazafinCase::MovazafinCase(Record record, QList<Record> heirs)
    : m_record(std::move(record)), m_heirs(std::move(heirs)), m_heirChanged(m_heirs.size(), false)
{
}

void MovazafinCase::changeRecord(const Record &changes)
{
    // The |= keeps the flag set once any change has applied.
    m_recordChanged |= applyChanges(m_record, changes);
}

void MovazafinCase::changeHeir(qsizetype i, const Record &changes)
{
    // A heir's flag is only ever set; a later identical change does not clear it.
    if (applyChanges(m_heirs[i], changes))
        m_heirChanged[i] = true;
}

void MovazafinCase::changeEveryHeir(const Record &changes)
{
    for (qsizetype i = 0; i < m_heirs.size(); ++i)
        changeHeir(i, changes);
}

void MovazafinCase::apply(const CaseChanges &changes)
{
    changeRecord(changes.record);
    // changes.heirs[i] goes to the i-th current heir, so the changes must be computed over this
    // same heir list.
    for (qsizetype i = 0; i < changes.heirs.size(); ++i)
        changeHeir(i, changes.heirs.at(i));
}

void MovazafinCase::removeBlankHeirs()
{
    // Walks backwards so removals do not shift rows still to visit, and prepend keeps the removed
    // IDs in their original order.
    for (qsizetype i = m_heirs.size() - 1; i >= 0; --i) {
        const Record &heir = m_heirs.at(i);
        // A heir is blank only when both noe and name are empty; either one keeps the row.
        if (isEmptyValue(heir.value(QStringLiteral("noe"))) &&
            isEmptyValue(heir.value(QStringLiteral("name")))) {
            m_removedHeirIds.prepend(heir.value(QStringLiteral("ID")));
            m_heirs.removeAt(i);
            m_heirChanged.removeAt(i);
        }
    }
}

int MovazafinCase::save(const FixedData &fixed)
{
    changeRecord(movazafinRecompute(m_record, fixed, m_heirs));
    removeBlankHeirs();
    // Runs after removeBlankHeirs because apply pairs heir changes with m_heirs by index. It also
    // reads the bime_salamat and bime_takmili just recomputed on m_record.
    apply(salaryDivision(m_record, fixed, m_heirs));
    // Returns how many heirs lacked a relation or national code.
    return saveHeirs(fixed);
}

int MovazafinCase::saveHeirs(const FixedData &fixed)
{
    int incomplete = 0;
    for (qsizetype i = 0; i < m_heirs.size(); ++i) {
        // heirSaveChanges reads m_record after the division, so each heir copies the record's
        // final ledger and code.
        if (isCompleteRelative(m_heirs.at(i)))
            changeHeir(i, heirSaveChanges(m_heirs.at(i), m_record, fixed));
        else
            ++incomplete;
    }
    return incomplete;
}

} // namespace pension::people
