/*
 * Declares the fixed columns of every table the program knows, in two sets: plain tables that
 * exist once, and yearly tables stored under their base name, an underscore and a four-digit year.
 * Each table's columns are built by chaining Columns builders, and the two lists are assembled
 * once into the Schema singleton on the first instance() call. Table and column lookups ignore
 * case, and an unknown table throws Error. Schema::table resolves an actual name by trying the
 * plain set first, then splitting off a year and validating it.
 */
#include "data/schema.h"

#include "data/error.h"

namespace pension::data {

namespace {

// The ID column; type Id carries no width, so it is 0.
Column id() { return {QStringLiteral("ID"), ColumnType::Id, 0}; }

// Builders that keep the table declarations below close to a column list.
struct Columns {
    QList<Column> list;
    Columns &id()
    {
        list << data::id();
        return *this;
    }
    // Each name gets the same width, in list order, and the list order is the column order of the
    // table.
    Columns &text(std::initializer_list<const char *> names, int width = 20)
    {
        for (const char *name : names)
            list << Column{QString::fromLatin1(name), ColumnType::Text, width};
        return *this;
    }
    // Dates are Text columns, differing from text() only by Column's fourth member being true.
    Columns &date(std::initializer_list<const char *> names, int width)
    {
        for (const char *name : names)
            list << Column{QString::fromLatin1(name), ColumnType::Text, width, true};
        return *this;
    }
    Columns &word(std::initializer_list<const char *> names, int width)
    {
        for (const char *name : names)
            list << Column{.name = QString::fromLatin1(name),
                           .type = ColumnType::Text,
                           .width = width,
                           .isWord = true};
        return *this;
    }
    // Int, Dec and Blob columns take no width, so it is 0.
    Columns &add(std::initializer_list<const char *> names, ColumnType type)
    {
        for (const char *name : names)
            list << Column{QString::fromLatin1(name), type, 0};
        return *this;
    }
    Columns &integer(std::initializer_list<const char *> names) { return add(names, ColumnType::Int); }
    Columns &dec(std::initializer_list<const char *> names) { return add(names, ColumnType::Dec); }
    Columns &blob(std::initializer_list<const char *> names) { return add(names, ColumnType::Blob); }
    // Splices in a whole column set, which lets registers share a prefix such as personColumns.
    Columns &append(const QList<Column> &more)
    {
        list << more;
        return *this;
    }
};

TableDef table(const char *name, const Columns &columns)
{
    return {QString::fromLatin1(name), columns.list};
}

// Used for masolin in both the plain and the yearly set.
QList<Column> organisationColumns()
{
    return Columns{}
        .id()
        .text({"nam_dasgah1", "nam_dasgah2", "modirkol1", "modirkol2", "masol1", "masol2",
               "zihsab1", "zihsab2", "sal"},
              50)
        .date({"date"}, 50)
        .text({"programing"}, 50)
        .text({"t", "t2", "t3", "t4"}, 255)
        .text({"atbar", "takhsis", "daryafti", "pardakhti", "mande", "tankha"}, 50)
        .text({"shahrstan"}, 255)
        .blob({"image", "im", "image2"})
        .dec({"total"})
        .text({"total_roz", "system", "cod_dastagh", "sh_hesab_tamalok", "bank", "shobe",
               "sh_hesab_hazinei"},
              50)
        .list;
}

// The retiree register's columns from ID to bime_takmili_tedad; the movazafin register shares them.
QList<Column> personColumns()
{
    return Columns{}
        .id()
        .text({"name", "family", "name_pedar"}, 50)
        .word({"vaziyat_jesmani"}, 20)
        .integer({"sh_sh", "cod_shahr"})
        .text({"onvan_shahr"}, 50)
        .dec({"sh_daftar_kol"})
        .text({"cod_meli"}, 10)
        .date({"t_tavalod", "t_bazneshastegi"}, 12)
        .word({"vaziyat_hayati"}, 20)
        .dec({"khales_hoghogh", "sh_bime"})
        .word({"ersal_bime"}, 20)
        .dec({"aele_mandi", "hagh_olad"})
        .integer({"tedad_olad"})
        .word({"mahal_kar"}, 20)
        .integer({"cod_shahr_khedmat"})
        .text({"onvan_shahr_khedmat"}, 50)
        .dec({"kasr_vam", "bime_takmili"})
        .text({"sh_hesab"}, 13)
        .dec({"bime_salamat"})
        .integer({"tedad_daftarche"})
        .dec({"kanon1", "kanon2"})
        .integer({"tabai_1_tedad", "tabai_2_tedad"})
        .dec({"tabai_2_mablagh"})
        .integer({"tabai_3_tedad"})
        .dec({"tabai_3_mablagh"})
        .integer({"bime_takmili_tedad"})
        .list;
}

// The plain register passes 20 and the yearly register 15, so only the telephone widths differ
// between the two.
QList<Column> retireeColumns(int contactWidth)
{
    return Columns{}
        .append(personColumns())
        .text({"sh_parvande"}, 20)
        .text({"adres"}, 150)
        .text({"tel_1", "tel_2", "tel_3"}, contactWidth)
        .list;
}

// Appended after the retiree columns in the yearly moshakhasat_ashkhas only.
QList<Column> retireeArrearsColumns()
{
    return Columns{}
        .dec({"moavaghe_olad", "moavaghe_aele", "moavaghe_bime", "bime_omr", "bime_omr_dastgah",
              "moavaghe_tabai_2", "moavaghe_tabai_3"})
        .list;
}

QList<Column> movazafinColumns()
{
    return Columns{}
        .append(personColumns())
        .text({"sh_parvande"}, 20)
        .text({"adres"}, 150)
        .text({"tel_1", "tel_2", "tel_3"}, 20)
        .date({"t_fot"}, 12)
        .text({"tik_mohasebe", "tik_mohasebe_2"}, 5)
        .dec({"moavaghe_olad", "moavaghe_aele"})
        .list;
}

QList<Column> dependantColumns()
{
    return Columns{}
        .id()
        .dec({"sh_daftar_kol", "cod_meli_asli"})
        .word({"noe"}, 20)
        .text({"name_family"}, 50)
        .text({"cod_meli"}, 10)
        .list;
}

// Heir columns from ID to vaziyat_olad, the whole of the plain table.
QList<Column> heirColumns()
{
    return Columns{}
        .id()
        .dec({"sh_daftar_kol", "cod_meli_asli"})
        .word({"noe"}, 20)
        .integer({"cod"})
        .text({"name", "family"}, 50)
        .date({"t_tavalod"}, 12)
        .text({"onvan_bank"}, 50)
        .text({"sh_hesab"}, 13)
        .text({"cod_meli"}, 10)
        .text({"sh_bime"}, 50)
        .dec({"kanon1", "kanon2"})
        .word({"kasr_bime"}, 5)
        .dec({"bime_salamat", "bime_takmili"})
        .integer({"tabai_3_tedad"})
        .dec({"tabai_3_mablagh", "hoghogh_nakhales", "hagh_olad", "kasr_vam"})
        .word({"vaziyat_hayati", "vaziyat_olad"}, 10)
        .list;
}

// The heir columns plus service city and three arrears, used only by the yearly
// zir_form_movazafin.
QList<Column> yearlyHeirColumns()
{
    return Columns{}
        .append(heirColumns())
        .integer({"cod_shahr_khedmat"})
        .text({"onvan_shahr_khedmat"}, 50)
        .dec({"moavaghe_bime", "moavaghe_olad", "moavaghe_tabai_3"})
        .list;
}

// Declared only among the yearly tables, as Data_sabet.
QList<Column> fixedDataColumns()
{
    return Columns{}
        .id()
        .dec({"zarib_salane", "emtiyaz_aele", "emtiyaz_hagh_olad", "tabai_2", "tabai_3",
              "bime_takmili", "bime_omr", "bime_omr_dastgah", "tafavot_zarib_salane", "tedad_mah"})
        .list;
}

QList<Column> userColumns()
{
    return Columns{}
        .id()
        .text({"user name"}, 50)
        // An Argon2id hash string is up to 128 characters.
        .text({"password"}, 128)
        .text({"delet", "insert", "read", "all", "shahrstan", "tabe", "Semat", "image", "color"},
              50)
        .text({"a_shomaresh_ajnas", "a_list_kalaha", "a_list_girandgan", "v_anbar", "v_havale",
               "v_taid_sanad"},
              10)
        .list;
}

QList<Column> salaryListColumns()
{
    return Columns{}
        .id()
        .text({"mah"}, 2)
        .text({"sal"}, 4)
        .text({"name", "family"}, 50)
        .dec({"sh_daftar_kol", "hoghogh", "tafavod_bime", "aele_mandi", "hagh_olad", "kasr_vam",
              "bime_takmili", "bime_salamat", "tabai_2", "tabai_3", "vam", "kanon_1", "kanon_2"})
        .text({"fot_shode"}, 50)
        .integer({"noe_list", "cod_varase"})
        .dec({"moavaghe_aele_mandi", "moavaghe_hagh_olad", "vam_2", "daryafti_sazman", "jam_kosor",
              "mande_ghest"})
        .text({"sh_hesab", "onvan_bank"}, 50)
        .integer({"cod_shahr"})
        .text({"onvan_shahr"}, 50)
        .dec({"moavaghe_bime", "r_mablagh_kol_vam", "r_mablagh_ghest", "r_ghest_kol",
              "r_ghest_pardakht_shode", "r_mande_vam"})
        .text({"cod_meli"}, 50)
        .dec({"bime_omr", "bime_omr_dastgah"})
        .integer({"taid_nahai"})
        .dec({"r_saham_ghset", "r_saham_kol", "moavaghe_tabai_2", "moavaghe_tabai_3"})
        .list;
}

// ID is not first here. With cod_meli at index 0, indexOf("ID") gives 12, after taid_nahai at 11.
QList<Column> insuranceListColumns()
{
    return Columns{}
        .text({"cod_meli"}, 10)
        .dec({"khales_hoghogh", "hagh_bime"})
        .integer({"tabai_1_tedad", "tabai_2_tedad", "tabai_3_tedad"})
        .text({"t_ejra_hokm", "name", "family", "shenase_tarafe"}, 50)
        .text({"tedad_roz_hoghogh"}, 2)
        .integer({"taid_nahai"})
        .id()
        .text({"mah"}, 2)
        .text({"sal"}, 4)
        .integer({"noe_list"})
        .dec({"sh_daftar_kol"})
        .list;
}

// Shared by vam_kasr and saham, and saham adds noe_saham at the end.
QList<Column> loanColumns()
{
    return Columns{}
        .id()
        .dec({"sh_daftar_kol", "cod_meli"})
        .date({"tarikh"}, 10)
        .integer({"cod_vam"})
        .text({"onvan_vam"}, 50)
        .dec({"mablagh_vam", "mablagh_ghest"})
        .integer({"tedad_ghest"})
        .dec({"mande_kol", "shnase_vam"})
        .integer({"ghest_pardakht_shode", "tik"})
        .list;
}

// Used by both zir_kasr_vam and zir_saham.
QList<Column> instalmentColumns()
{
    return Columns{}
        .id()
        .dec({"sh_daftar_kol", "cod_meli", "shnase_vam", "mablagh"})
        .text({"mah"}, 2)
        .text({"sal"}, 4)
        .list;
}

// Not in the old schema: who changed what and when. Each row is one change of one row, or one
// monthly operation; `taghirat` holds the changed columns with their old and new values (a row's
// columns are bounded by their widths, so the text is too).
QList<Column> historyColumns()
{
    return Columns{}
        .id()
        .date({"tarikh"}, 10)
        .text({"saat"}, 8)
        .text({"karbar"}, 50)
        .text({"istgah"}, 100)
        .text({"jadval"}, 60)
        .dec({"id_radif", "sh_daftar_kol"})
        .text({"amal"}, 50)
        .text({"taghirat"}, 100000)
        .list;
}

// find takes the first case-insensitive match, so each name here must differ from the others
// ignoring case.
QList<TableDef> declarePlainTables()
{
    return {
        {QStringLiteral("masolin"), organisationColumns()},
        table("sal_load", Columns{}.text({"sal"}, 10)),
        {QStringLiteral("user_pas"), userColumns()},
        table("shahr", Columns{}.id().integer({"cod"}).text({"shahr"}, 50)),
        table("bank", Columns{}
                          .id()
                          .text({"onvan_bank", "sh_hesab", "sh_shaba"}, 50)
                          .integer({"cod_shobe"})
                          .text({"onvan_shobe"}, 50)),
        table("list_vam",
              Columns{}.id().integer({"cod_vam"}).text({"onvan_vam"}, 50).dec(
                  {"r_kol_vam", "r_mande_vam"})),
        {QStringLiteral("moshakhasat_ashkhas"), retireeColumns(20)},
        {QStringLiteral("farzandan"), dependantColumns()},
        {QStringLiteral("moshakhasat_movazafin"), movazafinColumns()},
        {QStringLiteral("zir_form_movazafin"), heirColumns()},
        {QStringLiteral("hoghogh_mahane"), salaryListColumns()},
        {QStringLiteral("list_bime_mahane"), insuranceListColumns()},
        {QStringLiteral("vam_kasr"), loanColumns()},
        {QStringLiteral("zir_kasr_vam"), instalmentColumns()},
        {QStringLiteral("saham"), Columns{}.append(loanColumns()).word({"noe_saham"}, 20).list},
        {QStringLiteral("zir_saham"), instalmentColumns()},
        table("kosorat", Columns{}
                             .id()
                             .text({"mah"}, 2)
                             .text({"sal"}, 4)
                             .text({"shomare_hesab"}, 30)
                             .dec({"mablagh"})
                             .text({"onvan"}, 250)),
        table("sanad_hazine", Columns{}
                                  .id()
                                  .text({"girande"}, 150)
                                  .dec({"mablagh", "kosorat", "jam"})
                                  .text({"jam_horof", "sharh"}, 250)
                                  .dec({"sh_sanad"})),
        // Settings every workstation shares (the management password's hash).
        table("tanzimat", Columns{}.id().text({"nam"}, 50).text({"meghdar"}, 255)),
        {historyTableName(), historyColumns()},
    };
}

// These bases overlap plain names such as masolin. Schema::table tries the plain set first, so
// "masolin" resolves to the plain table and "masolin_1400" to the yearly one.
QList<TableDef> declareYearlyTables()
{
    return {
        {QStringLiteral("masolin"), organisationColumns()},
        {QStringLiteral("moshakhasat_ashkhas"),
         Columns{}.append(retireeColumns(15)).append(retireeArrearsColumns()).list},
        {QStringLiteral("moshakhasat_movazafin"), movazafinColumns()},
        {QStringLiteral("zir_form_movazafin"), yearlyHeirColumns()},
        {QStringLiteral("farzandan"), dependantColumns()},
        {QStringLiteral("Data_sabet"), fixedDataColumns()},
    };
}

const TableDef *find(const QList<TableDef> &tables, QStringView name)
{
    // A linear search, with the first match winning. The pointer stays valid as long as the list
    // lives, which for the singleton's lists is the whole run.
    for (const TableDef &table : tables) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

Error unknownTable(const QString &name)
{
    return Error(QStringLiteral("جدول «") + name + QStringLiteral("» در پایگاه داده تعریف نشده است"));
}

} // namespace

qsizetype TableDef::indexOf(QStringView name) const
{
    // The search ignores case, so "id" finds ID, and -1 means the column is absent.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const Column *TableDef::column(QStringView name) const
{
    const qsizetype at = indexOf(name);
    return at < 0 ? nullptr : &columns.at(at);
}

QStringList TableDef::columnNames() const
{
    QStringList names;
    // Names come out in declared order.
    for (const Column &column : columns)
        names << column.name;
    return names;
}

const Schema &Schema::instance()
{
    // The static is built on the first call, with initialization safe across threads, and lives to
    // program exit, so the references the lookups return stay valid.
    static const Schema schema;
    return schema;
}

Schema::Schema() : m_plain(declarePlainTables()), m_yearly(declareYearlyTables()) {}

const TableDef &Schema::plainTable(const QString &name) const
{
    if (const TableDef *table = find(m_plain, name))
        return *table;
    throw unknownTable(name);
}

const TableDef &Schema::yearlyTable(const QString &base) const
{
    if (const TableDef *table = find(m_yearly, base))
        return *table;
    throw unknownTable(base);
}

const TableDef &Schema::table(const QString &actualName) const
{
    if (const TableDef *table = find(m_plain, actualName))
        return *table;
    // For "Data_sabet_1401" the last underscore splits off "1401" and leaves the base
    // "Data_sabet", so bases may contain underscores. A position of -1 (no underscore) or 0 (empty
    // base) skips the yearly attempt.
    const qsizetype underscore = actualName.lastIndexOf(QLatin1Char('_'));
    if (underscore > 0) {
        const QString base = actualName.left(underscore);
        if (find(m_yearly, base)) {
            // The result is discarded; the call is kept for its throw. Thus "farzandan_abc"
            // reports an invalid year rather than an unknown table.
            yearlyTableName(base, actualName.mid(underscore + 1)); // validates the year
            return yearlyTable(base);
        }
    }
    throw unknownTable(actualName);
}

const QString &historyTableName()
{
    static const QString name = QStringLiteral("tarikhche_taghirat");
    return name;
}

bool isValidYear(QStringView year)
{
    if (year.size() != 4)
        return false;
    for (QChar c : year) {
        // Only ASCII digits pass, so a Persian digit or "+123" is refused before toInt, which
        // would accept "+123".
        if (c < u'0' || c > u'9')
            return false;
    }
    const int number = year.toInt();
    // With four checked digits toInt cannot fail, so "1400" becomes 1400 and only the range
    // decides.
    return number >= firstWorkingYear && number <= lastWorkingYear;
}

void requireValidYear(const QString &year)
{
    if (!isValidYear(year))
        throw Error(QStringLiteral("سال «") + year +
                    QStringLiteral("» نامعتبر است؛ سال باید چهار رقم باشد، از ") +
                    QString::number(firstWorkingYear) + QStringLiteral(" تا ") +
                    QString::number(lastWorkingYear));
}

QString yearlyTableName(const QString &base, const QString &year)
{
    requireValidYear(year);
    // The year is checked before the lookup, and the name takes the declared spelling, so
    // ("data_sabet", "1401") gives "Data_sabet_1401".
    return Schema::instance().yearlyTable(base).name + QLatin1Char('_') + year;
}

} // namespace pension::data
