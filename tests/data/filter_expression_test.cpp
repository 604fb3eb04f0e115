/*
 * Checks the filter language by parsing a filter, binding it to a table's columns, then either
 * evaluating it on rows (matches) or turning it into SQL (toSql) for a dialect; binding must come
 * before either use. The sample rows are written to a real test database for each backend, and
 * each case must give the same IDs both ways: once by evaluating rows read back with SELECT *,
 * once by running the generated WHERE clause. Other tests pin down the exact SQL and its bound
 * values, the Persian folding done by comparisonForm, error messages for malformed text, the
 * nesting limit, column checks at bind time, and a seeded random run.
 */
#include "data/database.h"
#include "data/error.h"
#include "data/filter_expression.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "support/test_database.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <map>
#include <utility>

using pension::Error;
using namespace pension::data;
using namespace Qt::StringLiterals;

namespace {

using Values = std::map<QString, QVariant>;

// Takes a qint64 so every integer in the sample tables becomes a 64-bit integer QVariant, not an
// int one.
QVariant n(qint64 value)
{
    return QVariant(value);
}

// The rows every filter case runs on, stored in the test database and read back, so the evaluator
// sees what a record set sees and the SQL runs over the same data. Rows keep the ID given here.
const std::map<QString, QList<Values>> &sampleRows()
{
    // Built once on first call and returned by reference. A row that leaves out a column gets NULL
    // in that column when stored, and keys that are not schema columns are dropped. For example,
    // shahr row 4 has no cod, so "cod = NULL" picks only ID 4 and "cod <> null" picks 1 to 3. In
    // moshakhasat_ashkhas_1397, cod_meli is text and row 3 holds Persian digits, so "cod_meli =
    // 0012345678" matches rows 1 and 3, while "cod_meli = 12345678" matches only row 2 because
    // leading zeros count in text.
    static const std::map<QString, QList<Values>> rows{
        {QStringLiteral("shahr"),
         {{{u"ID"_s, n(1)}, {u"cod"_s, n(12)}, {u"shahr"_s, u"کرمانشاه"_s}},
          {{u"ID"_s, n(2)}, {u"cod"_s, n(13)}, {u"shahr"_s, u"اهواز"_s}},
          {{u"ID"_s, n(3)}, {u"cod"_s, n(120)}, {u"shahr"_s, u"تهران"_s}},
          {{u"ID"_s, n(4)}, {u"shahr"_s, u"شاه_آباد"_s}}}},
        {QStringLiteral("bank"),
         {{{u"ID"_s, n(1)}, {u"onvan_bank"_s, u"بانک ملی"_s}},
          {{u"ID"_s, n(2)}, {u"onvan_bank"_s, u"بانك ملي"_s}}, // Arabic kaf and yeh
          {{u"ID"_s, n(3)}, {u"onvan_bank"_s, u"بانک ملت"_s}}}},
        {QStringLiteral("list_vam"),
         {{{u"ID"_s, n(1)}, {u"cod_vam"_s, n(5)}, {u"onvan_vam"_s, u"وام مسکن"_s}},
          {{u"ID"_s, n(2)}, {u"cod_vam"_s, n(6)}, {u"onvan_vam"_s, u"وام مسكن"_s}},
          {{u"ID"_s, n(3)}, {u"cod_vam"_s, n(7)}, {u"onvan_vam"_s, u"ضروری"_s}},
          // one title typed three ways: with a joiner, a space, and neither
          {{u"ID"_s, n(4)}, {u"cod_vam"_s, n(8)}, {u"onvan_vam"_s, u"پس\u200Cانداز"_s}},
          {{u"ID"_s, n(5)}, {u"cod_vam"_s, n(9)}, {u"onvan_vam"_s, u"پس انداز"_s}},
          {{u"ID"_s, n(6)}, {u"cod_vam"_s, n(10)}, {u"onvan_vam"_s, u"پسانداز"_s}},
          // with a tatweel
          {{u"ID"_s, n(7)}, {u"cod_vam"_s, n(11)}, {u"onvan_vam"_s, u"صن\u0640دوق ذخیره"_s}}}},
        {QStringLiteral("moshakhasat_ashkhas_1397"),
         {{{u"ID"_s, n(1)},
           {u"name"_s, u"علی"_s},
           {u"family"_s, u"رضایی"_s},
           {u"sh_daftar_kol"_s, n(123)},
           {u"cod_meli"_s, u"0012345678"_s},
           {u"sh_hesab"_s, u"1001"_s},
           {u"vaziyat_hayati"_s, u"عادی"_s}},
          {{u"ID"_s, n(2)},
           {u"name"_s, u"علي"_s},
           {u"family"_s, u"محمدی"_s},
           {u"sh_daftar_kol"_s, n(124)},
           {u"cod_meli"_s, u"12345678"_s},
           {u"sh_hesab"_s, u"1002"_s},
           {u"vaziyat_hayati"_s, u"فوت"_s}},
          {{u"ID"_s, n(3)},
           {u"name"_s, u"مریم"_s},
           {u"family"_s, u"علیزاده"_s},
           {u"sh_daftar_kol"_s, n(125)},
           {u"cod_meli"_s, u"۰۰۱۲۳۴۵۶۷۸"_s},
           {u"sh_hesab"_s, u"1003"_s},
           {u"vaziyat_hayati"_s, u"عادی"_s}},
          {{u"ID"_s, n(4)}, {u"name"_s, u"حسن"_s}}}},
        {QStringLiteral("moshakhasat_movazafin_1397"),
         {{{u"ID"_s, n(1)}, {u"name"_s, u"احمد"_s}, {u"sh_daftar_kol"_s, n(500)}},
          {{u"ID"_s, n(2)}, {u"name"_s, u"محمود"_s}, {u"sh_daftar_kol"_s, n(501)}}}},
        {QStringLiteral("zir_form_movazafin_1397"),
         {{{u"ID"_s, n(1)},
           {u"sh_daftar_kol"_s, n(500)},
           {u"name"_s, u"زهرا"_s},
           {u"family"_s, u"احمدی"_s},
           {u"cod_meli"_s, u"0098765432"_s}},
          {{u"ID"_s, n(2)},
           {u"sh_daftar_kol"_s, n(500)},
           {u"name"_s, u"علی"_s},
           {u"family"_s, u"احمدی"_s},
           {u"cod_meli"_s, u"0098765433"_s}},
          {{u"ID"_s, n(3)}, {u"name"_s, u"علی"_s}}}},
        {QStringLiteral("farzandan_1397"),
         {{{u"ID"_s, n(1)}, {u"sh_daftar_kol"_s, n(123)}, {u"noe"_s, u"همسر"_s}},
          {{u"ID"_s, n(2)}, {u"sh_daftar_kol"_s, n(123)}, {u"noe"_s, u"فرزند"_s}},
          {{u"ID"_s, n(3)}, {u"sh_daftar_kol"_s, n(124)}, {u"noe"_s, u"همسر"_s}},
          {{u"ID"_s, n(4)}, {u"sh_daftar_kol"_s, n(123)}, {u"noe"_s, u"فرزند"_s}}}},
        {QStringLiteral("hoghogh_mahane"),
         {{{u"ID"_s, n(1)},
           {u"mah"_s, u"5"_s},
           {u"sal"_s, u"1397"_s},
           {u"name"_s, u"علی"_s},
           {u"sh_daftar_kol"_s, n(123)},
           {u"noe_list"_s, n(1)},
           {u"cod_meli"_s, u"0012345678"_s},
           {u"bime_omr"_s, n(100)},
           {u"bime_omr_dastgah"_s, n(0)},
           {u"onvan_shahr"_s, u"اهواز"_s}},
          {{u"ID"_s, n(2)},
           {u"mah"_s, u"5"_s},
           {u"sal"_s, u"1397"_s},
           {u"name"_s, u"زهرا"_s},
           {u"sh_daftar_kol"_s, n(500)},
           {u"noe_list"_s, n(2)},
           {u"cod_meli"_s, u"0098765432"_s},
           {u"bime_omr"_s, n(0)},
           {u"bime_omr_dastgah"_s, n(50)},
           {u"onvan_shahr"_s, u"تهران"_s}},
          {{u"ID"_s, n(3)},
           {u"mah"_s, u"6"_s},
           {u"sal"_s, u"1397"_s},
           {u"name"_s, u"علی"_s},
           {u"sh_daftar_kol"_s, n(123)},
           {u"noe_list"_s, n(1)},
           {u"bime_omr"_s, n(100)}},
          {{u"ID"_s, n(4)},
           {u"mah"_s, u"5"_s},
           {u"sal"_s, u"1396"_s},
           {u"name"_s, u"علی"_s},
           {u"sh_daftar_kol"_s, n(123)},
           {u"noe_list"_s, n(1)}},
          {{u"ID"_s, n(5)},
           {u"mah"_s, u"5"_s},
           {u"sal"_s, u"1397"_s},
           {u"name"_s, u"علي"_s},
           {u"sh_daftar_kol"_s, n(126)},
           {u"noe_list"_s, n(1)},
           {u"onvan_shahr"_s, u"تهران"_s}}}},
        {QStringLiteral("list_bime_mahane"),
         {{{u"ID"_s, n(1)},
           {u"cod_meli"_s, u"1234567890"_s},
           {u"name"_s, u"علی"_s},
           {u"mah"_s, u"5"_s},
           {u"sal"_s, u"1397"_s},
           {u"noe_list"_s, n(1)}},
          {{u"ID"_s, n(2)},
           {u"cod_meli"_s, u"0012345678"_s},
           {u"name"_s, u"علی"_s},
           {u"mah"_s, u"5"_s},
           {u"sal"_s, u"1397"_s},
           {u"noe_list"_s, n(1)}}}},
        {QStringLiteral("vam_kasr"),
         {{{u"ID"_s, n(1)},
           {u"sh_daftar_kol"_s, n(123)},
           {u"cod_meli"_s, n(12345678)},
           {u"onvan_vam"_s, u"وام مسکن"_s},
           {u"mande_kol"_s, n(1000)},
           {u"shnase_vam"_s, n(7)},
           {u"tik"_s, n(1)}},
          {{u"ID"_s, n(2)},
           {u"sh_daftar_kol"_s, n(500)},
           {u"cod_meli"_s, n(98765432)},
           {u"onvan_vam"_s, u"وام مسکن"_s},
           {u"mande_kol"_s, n(0)},
           {u"shnase_vam"_s, n(8)},
           {u"tik"_s, n(0)}},
          {{u"ID"_s, n(3)},
           {u"sh_daftar_kol"_s, n(500)},
           {u"cod_meli"_s, n(98765433)},
           {u"onvan_vam"_s, u"وام ضروری"_s},
           {u"mande_kol"_s, n(500)},
           {u"shnase_vam"_s, n(9)},
           {u"tik"_s, n(1)}}}},
        {QStringLiteral("saham"),
         {{{u"ID"_s, n(1)},
           {u"sh_daftar_kol"_s, n(123)},
           {u"cod_meli"_s, n(12345678)},
           {u"mablagh_ghest"_s, n(200)}},
          {{u"ID"_s, n(2)},
           {u"sh_daftar_kol"_s, n(123)},
           {u"cod_meli"_s, n(12345678)},
           {u"mablagh_ghest"_s, n(0)}},
          {{u"ID"_s, n(3)},
           {u"sh_daftar_kol"_s, n(500)},
           {u"cod_meli"_s, n(98765432)},
           {u"mablagh_ghest"_s, n(100)}}}},
        {QStringLiteral("zir_kasr_vam"),
         {{{u"ID"_s, n(1)},
           {u"sh_daftar_kol"_s, n(123)},
           {u"cod_meli"_s, n(12345678)},
           {u"shnase_vam"_s, n(7)},
           {u"mah"_s, u"5"_s},
           {u"sal"_s, u"1397"_s}},
          {{u"ID"_s, n(2)},
           {u"sh_daftar_kol"_s, n(123)},
           {u"cod_meli"_s, n(12345678)},
           {u"shnase_vam"_s, n(7)},
           {u"mah"_s, u"6"_s},
           {u"sal"_s, u"1397"_s}},
          {{u"ID"_s, n(3)},
           {u"sh_daftar_kol"_s, n(500)},
           {u"cod_meli"_s, n(98765432)},
           {u"shnase_vam"_s, n(8)},
           {u"mah"_s, u"5"_s},
           {u"sal"_s, u"1397"_s}}}},
        {QStringLiteral("kosorat"),
         {{{u"ID"_s, n(1)}, {u"mah"_s, u"6"_s}, {u"sal"_s, u"1397"_s}},
          {{u"ID"_s, n(2)}, {u"mah"_s, u"7"_s}, {u"sal"_s, u"1397"_s}}}},
        {QStringLiteral("sanad_hazine"),
         {{{u"ID"_s, n(1)}, {u"girande"_s, u"علی رضایی"_s}, {u"sh_sanad"_s, n(12)}},
          {{u"ID"_s, n(2)}, {u"girande"_s, u"محمد"_s}, {u"sh_sanad"_s, n(12)}},
          {{u"ID"_s, n(3)}, {u"girande"_s, u"علي"_s}, {u"sh_sanad"_s, n(13)}}}},
    };
    return rows;
}

// One expectation: the filter runs on the named table and must pass exactly these IDs. An empty
// list means no row may pass. Both paths return IDs in ascending order, so the list must be
// written in that order.
struct FilterCase {
    // Read with fromLatin1, so it must be a plain ASCII table name known to Schema.
    const char *table;
    const char16_t *filter;
    QList<qint64> ids; // rows that pass, in ID order
};

// The filters the screens and commands build, with the values they are built from.
const FilterCase screenFilters[] = {
    // cities list and picker
    {"shahr", u"Cod  ='12' and shahr like '*اه*'", {1}},
    {"shahr", u"Cod  ='12'", {1}},
    {"shahr", u"shahr like '*اه*'", {1, 2, 4}},
    {"shahr", u"cod = 12", {1}},
    {"shahr", u"cod = '12' and shahr  Like  '*کرمان*'", {1}},
    {"shahr", u"shahr  Like  '*اه*'", {1, 2, 4}},
    // banks
    {"bank", u"onvan_bank like '*ملی*'", {1, 2}},
    {"bank", u"onvan_bank like '*ملت*'", {3}},
    // fund types
    {"list_vam", u"Cod_vam  ='5' and onvan_vam like '*مسکن*'", {1}},
    {"list_vam", u"onvan_vam  Like  '*مسکن*'", {1, 2}},
    {"list_vam", u"cod_vam = 6", {2}},
    // retiree register search and the list-creation retiree filter
    {"moshakhasat_ashkhas_1397", u"name like '*علی*'", {1, 2}},
    {"moshakhasat_ashkhas_1397", u"family like '*زاده*'", {3}},
    {"moshakhasat_ashkhas_1397", u"cod_meli = 0012345678", {1, 3}},
    {"moshakhasat_ashkhas_1397", u"cod_meli = 12345678", {2}},
    {"moshakhasat_ashkhas_1397", u"sh_daftar_kol = 123", {1}},
    {"moshakhasat_ashkhas_1397", u"sh_hesab = '1002'", {2}},
    {"moshakhasat_ashkhas_1397",
     u"name like '*علی*' and family like '*رضا*' and cod_meli = 0012345678 and "
     u"sh_daftar_kol = 123 and sh_hesab = '1001'",
     {1}},
    {"moshakhasat_ashkhas_1397", u"vaziyat_hayati <> 'فوت'", {1, 3}},
    {"moshakhasat_ashkhas_1397", u"sh_daftar_kol = 124 and vaziyat_hayati <> 'فوت'", {}},
    {"moshakhasat_ashkhas_1397", u"sh_daftar_kol = 125 and vaziyat_hayati = 'عادی'", {3}},
    {"moshakhasat_ashkhas_1397", u"name = 'trhdsb'", {}},
    {"moshakhasat_ashkhas_1397", u"sh_daftar_kol = ۱۲۳", {1}},
    // movazafin register and heirs
    {"moshakhasat_movazafin_1397", u"sh_daftar_kol = 500", {1}},
    {"zir_form_movazafin_1397", u"sh_daftar_kol <> NULL", {1, 2}},
    {"zir_form_movazafin_1397", u"sh_daftar_kol = 500", {1, 2}},
    {"zir_form_movazafin_1397", u"sh_daftar_kol = 500 and name = 'علی' and family = 'احمدی'", {2}},
    {"zir_form_movazafin_1397", u"sh_daftar_kol = 500 and cod_meli = '0098765432'", {1}},
    {"zir_form_movazafin_1397",
     u"name like '*علی*' and family like '*احمد*' and cod_meli = 0098765433",
     {2}},
    // dependants
    {"farzandan_1397", u"sh_daftar_kol = 123 and noe = 'همسر'", {1}},
    {"farzandan_1397", u"sh_daftar_kol = 123 and noe = 'فرزند'", {2, 4}},
    // salary list, its search, reports and files
    {"hoghogh_mahane", u"mah = '5' and sal = '1397'", {1, 2, 5}},
    {"hoghogh_mahane", u"mah = '5' and sal = '1397' and name like '*علی*'", {1, 5}},
    {"hoghogh_mahane", u"mah = '5' and sal = '1397' and sh_daftar_kol = 123", {1}},
    {"hoghogh_mahane", u"mah = '5' and sal = '1397' and noe_list = 1", {1, 5}},
    {"hoghogh_mahane", u"mah = '5' and sal = '1397' and noe_list = 2", {2}},
    {"hoghogh_mahane", u"mah = '5' and sal = '1397' and noe_list = 1 and bime_omr > 0", {1}},
    {"hoghogh_mahane", u"mah = '5' and sal = '1397' and bime_omr_dastgah > 0", {2}},
    {"hoghogh_mahane", u"mah = '5' and sal = '1397' and onvan_shahr = 'تهران'", {2, 5}},
    {"hoghogh_mahane",
     u"mah = '5' and sal = '1397' and noe_list = 1 and onvan_shahr = 'اهواز'",
     {1}},
    {"hoghogh_mahane", u"mah = '5' and sal = '1397' and cod_meli = '0098765432'", {2}},
    {"hoghogh_mahane", u"mah = '55'", {}},
    // insurance list
    {"list_bime_mahane",
     u"mah = '5' and sal = '1397' and name like '*علی*' and cod_meli = 1234567890",
     {1}},
    {"list_bime_mahane", u"mah = '5' and sal = '1397' and sh_daftar_kol = 123", {}},
    // loans, shares and their instalments (cod_meli is a number column there)
    {"vam_kasr", u"sh_daftar_kol = 123", {1}},
    {"vam_kasr", u"sh_daftar_kol = 500 and cod_meli = '0098765432'", {2}},
    {"vam_kasr", u"sh_daftar_kol = 500 and cod_meli = ''", {}},
    {"vam_kasr", u"sh_daftar_kol = 500 and tik = 1", {3}},
    {"vam_kasr", u"onvan_vam = 'وام مسکن' and mande_kol > 0", {1}},
    {"vam_kasr", u"sh_daftar_kol = 500 and onvan_vam = 'وام ضروری' and cod_meli = 0098765433", {3}},
    {"saham", u"sh_daftar_kol = 123 and mablagh_ghest > 0", {1}},
    {"saham", u"sh_daftar_kol = 500 and cod_meli = '0098765432' and mablagh_ghest > 0", {3}},
    {"zir_kasr_vam", u"sh_daftar_kol = 123 and sal = '1397' and mah = '5' and shnase_vam = 7", {1}},
    {"zir_kasr_vam",
     u"sh_daftar_kol = 500 and sal = '1397' and mah = '5' and shnase_vam = 8 and "
     u"cod_meli = '0098765432'",
     {3}},
    {"zir_kasr_vam", u"sh_daftar_kol = 123 and mah = '6' and sal = '1397' and shnase_vam = 7", {2}},
    {"zir_kasr_vam",
     u"sh_daftar_kol = 500 and shnase_vam = 8 and cod_meli = 98765432 and mah = '5' and "
     u"sal = '1397'",
     {3}},
    // deductions statement and expense documents
    {"kosorat", u"mah = '6' and sal = '1397'", {1}},
    {"sanad_hazine", u"sh_sanad = 12", {1, 2}},
    {"sanad_hazine", u"sh_sanad = 12 and girande  like '*علی*'", {1}},
    {"sanad_hazine", u"girande  like '*علی*'", {1, 3}},
};

// The language beyond what the screens build.
const FilterCase languageFilters[] = {
    {"shahr", u"", {1, 2, 3, 4}},
    {"shahr", u"   ", {1, 2, 3, 4}},
    {"shahr", u"COD = 12 AND SHAHR LIKE '*اه*'", {1}},
    {"shahr", u"cod=12", {1}},
    {"shahr", u"cod = 13 or cod = 12 and shahr like '*تهران*'", {2}},
    {"shahr", u"(cod = 13 or cod = 12) and shahr like '*اه*'", {1, 2}},
    {"shahr", u"cod = 13 or (cod = 120 or cod = 12)", {1, 2, 3}},
    {"shahr", u"cod >= 13", {2, 3}},
    {"shahr", u"cod < 13 or cod > 100", {1, 3}},
    {"shahr", u"cod <= 12", {1}},
    {"shahr", u"cod > -1", {1, 2, 3}},
    {"shahr", u"cod <> 12", {2, 3}},
    {"shahr", u"cod = NULL", {4}},
    {"shahr", u"cod <> null", {1, 2, 3}},
    {"shahr", u"cod = 'abc'", {}},
    {"shahr", u"cod <> 'abc'", {}},
    {"shahr", u"cod = '۱۲'", {1}},
    {"shahr", u"cod = 99999999999999999999", {}},
    {"shahr", u"cod like '1*'", {1, 2, 3}},
    {"shahr", u"cod like '*0'", {3}},
    {"shahr", u"shahr like '%اه%'", {1, 2, 4}},
    {"shahr", u"shahr like 'اهواز'", {2}},
    {"shahr", u"shahr like 'اه*'", {2}},
    {"shahr", u"shahr like '*_*'", {4}},
    {"shahr", u"shahr like '*?*'", {}},
    {"shahr", u"shahr like '*'", {1, 2, 3, 4}},
    {"shahr", u"shahr = 'تهران'", {3}},
    {"shahr", u"shahr > 'ت'", {1, 3, 4}},
    {"moshakhasat_ashkhas_1397", u"name = 'علی'", {1, 2}},
    {"moshakhasat_ashkhas_1397", u"cod_meli like '001*'", {1, 3}},
    {"moshakhasat_ashkhas_1397", u"vaziyat_hayati = NULL", {4}},
    {"moshakhasat_ashkhas_1397", u"sh_daftar_kol < 125", {1, 2}},
    {"bank", u"onvan_bank = 'بانک ملی'", {1, 2}},
    {"list_vam", u"onvan_vam = 'پس انداز'", {4, 5, 6}},
    {"list_vam", u"onvan_vam = 'پسانداز'", {4, 5, 6}},
    {"list_vam", u"onvan_vam like '*پس\u200Cانداز'", {4, 5, 6}},
    {"list_vam", u"onvan_vam like 'پس ا*'", {4, 5, 6}},
    {"list_vam", u"onvan_vam <> 'پس انداز'", {1, 2, 3, 7}},
    {"list_vam", u"onvan_vam = 'صندوق ذخيره'", {7}},
    {"list_vam", u"onvan_vam like '*ذخیره*'", {7}},
    {"list_vam", u"onvan_vam like '*دوق ذ*'", {7}},
};

// Each case runs twice: evaluated on the rows as a record set loads them, and translated to SQL.
class FilterOnDatabaseTest : public pension::testing::DatabaseTest {
protected:
    // Creates and fills every sample table before each test, so every case of both suites finds
    // all tables it names.
    void SetUp() override
    {
        for (const auto &[table, rows] : sampleRows())
            store(table, rows);
    }

    // Creates the table from its schema definition, then reuses one parameterised INSERT for every
    // row. The INSERT names every schema column in definition order, each with one placeholder.
    // Each row's values are gathered in that same order, and a missing key becomes a null
    // QVariant, so the database stores NULL there. Because values are bound and not spliced in,
    // Persian text and quotes in the samples reach the table unchanged.
    void store(const QString &table, const QList<Values> &rows)
    {
        const TableDef &def = Schema::instance().table(table);
        // The DDL comes from the dialect, so each backend gets its own column types from the same
        // definition. The evaluator path later relies on this definition order.
        db().exec(db().dialect().createTable(table, def));
        QStringList names;
        QStringList marks;
        for (const Column &column : def.columns) {
            names << db().quote(column.name);
            marks << QStringLiteral("?");
        }
        // Names and marks are built by the same loop over def.columns. The value loop below must
        // keep that order, or values would go into the wrong columns.
        const QString insert = QStringLiteral("INSERT INTO ") + db().quote(table) +
                               QStringLiteral(" (") + names.join(u',') +
                               QStringLiteral(") VALUES (") + marks.join(u',') + u')';
        for (const Values &row : rows) {
            QVariantList values;
            for (const Column &column : def.columns) {
                const auto found = row.find(column.name);
                // Absent key gives a null QVariant, which binds as SQL NULL.
                values << (found == row.end() ? QVariant() : found->second);
            }
            db().exec(insert, values);
        }
    }

    // Omits WHERE when the fragment is empty, so an empty or blank filter selects every row. ORDER
    // BY ID makes both paths list IDs in ascending order, which is what the expected lists use.
    QString selectFrom(const QString &table, const QString &what, const QString &where)
    {
        return QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ") + db().quote(table) +
               (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
               QStringLiteral(" ORDER BY ") + db().quote(QStringLiteral("ID"));
    }

    // Evaluator path: reads every row unfiltered and keeps those the bound filter accepts. This
    // mimics how a loaded record set is filtered in memory.
    QList<qint64> matchingIds(const QString &table, const QString &filter)
    {
        const TableDef &def = Schema::instance().table(table);
        // bind resolves the filter's column names against def.columns, so matches later reads
        // values by position in that list.
        const BoundFilter bound = FilterExpression::parse(filter).bind(def.columns);
        // SELECT * returns columns in creation order. The table was created from this same
        // definition, so column c of the query is def.columns[c].
        QSqlQuery query = db().exec(selectFrom(table, QStringLiteral("*"), {}));
        const qsizetype idColumn = def.indexOf(u"ID");
        QList<qint64> ids;
        while (query.next()) {
            QVariantList row;
            // Every column is copied, including ones the filter never names, because matches takes
            // a bare pointer and indexes it by bound column position.
            for (qsizetype c = 0; c < def.columns.size(); ++c)
                row << query.value(int(c));
            // The value at indexOf("ID") is what gets reported. For shahr with "cod >= 13", cod
            // values 12, 13, 120 and NULL give IDs 2 and 3; the NULL row fails the comparison.
            if (bound.matches(row.constData()))
                ids << row[idColumn].toLongLong();
        }
        return ids;
    }

    // SQL path: the fragment's text becomes the WHERE clause, and its values are bound to its
    // placeholders in order. Only the ID column is selected.
    QList<qint64> selectedIds(const QString &table, const QString &filter)
    {
        const TableDef &def = Schema::instance().table(table);
        const SqlFragment where =
            FilterExpression::parse(filter).bind(def.columns).toSql(db().dialect());
        QSqlQuery query =
            db().exec(selectFrom(table, db().quote(QStringLiteral("ID")), where.sql), where.values);
        QList<qint64> ids;
        while (query.next())
            ids << query.value(0).toLongLong();
        return ids;
    }

    // Runs the evaluator first and then the SQL path for each case. SCOPED_TRACE adds the table
    // and filter to any failure message. An Error thrown by parse, bind or the database is
    // recorded as a failure for that case only; the loop goes on, but the SQL path is skipped for
    // a case whose evaluation threw.
    void expectCases(const FilterCase *begin, const FilterCase *end)
    {
        for (const FilterCase *c = begin; c != end; ++c) {
            const QString table = QString::fromLatin1(c->table);
            const QString filter = QString::fromUtf16(c->filter);
            SCOPED_TRACE(table.toStdString() + ": " + filter.toStdString());
            try {
                EXPECT_EQ(matchingIds(table, filter), c->ids) << "evaluated on loaded rows";
                EXPECT_EQ(selectedIds(table, filter), c->ids) << "translated to SQL";
            } catch (const Error &error) {
                ADD_FAILURE() << error.message().toStdString();
            }
        }
    }
};

// Checks the filters the screens build, including digit folding such as "sh_daftar_kol = ۱۲۳"
// matching ID 1.
TEST_P(FilterOnDatabaseTest, ScreenFiltersSelectTheSameRowsOnLoadedRowsAndInSql)
{
    expectCases(std::begin(screenFilters), std::end(screenFilters));
}

// Checks operator precedence ("and" binds tighter than "or", so "cod = 13 or cod = 12 and shahr
// like '*تهران*'" gives only ID 2), NULL tests, out-of-range numbers, both wildcard styles, and
// folding of joiners, spaces and tatweel.
TEST_P(FilterOnDatabaseTest, LanguageSelectsTheSameRowsOnLoadedRowsAndInSql)
{
    expectCases(std::begin(languageFilters), std::end(languageFilters));
}

// Instantiates both parameterised tests over the backend values the macro supplies.
PENSION_BACKEND_TESTS(FilterOnDatabaseTest);

// Pins down the exact SQLite text. "like" becomes LIKE with a backslash escape, "*" becomes "%",
// "= NULL" becomes IS NULL with no bound value, and the whole "or" chain is wrapped in
// parentheses. The quote, semicolon and dashes of the literal only appear inside a bound value,
// never in the SQL text.
TEST(FilterExpression, SqlBindsEveryValueAndQuotesEveryColumn)
{
    const auto dialect = Dialect::create(Dialect::Kind::Sqlite);
    const TableDef &def = Schema::instance().table(QStringLiteral("moshakhasat_ashkhas_1397"));
    const SqlFragment injected =
        FilterExpression::parse(QStringLiteral("name like '*x''; DROP TABLE t; --*' or "
                                               "sh_daftar_kol = 5 or sh_daftar_kol = NULL"))
            .bind(def.columns)
            .toSql(*dialect);
    // Column names appear only in double quotes. The only literal inline is the escape character;
    // everything else is a placeholder.
    EXPECT_EQ(injected.sql,
              QStringLiteral("(REPLACE(REPLACE(REPLACE(\"name\", ?, ?), ?, ?), ?, ?) LIKE ? "
                             "ESCAPE '\\' OR \"sh_daftar_kol\" = ? OR \"sh_daftar_kol\" IS NULL)"));
    // Eight values in placeholder order. The innermost REPLACE takes space to empty, then tatweel,
    // then joiner. Then comes the pattern, with its doubled quote read as one and its spaces
    // removed so it lines up with the stripped column. Last is 5 as a 64-bit integer.
    EXPECT_EQ(injected.values,
              QVariantList({u" "_s, u""_s, u"\u0640"_s, u""_s, u"\u200C"_s, u""_s,
                            QStringLiteral("%x';DROPTABLEt;--%"), QVariant(qint64(5))}));

    // Spaces, joiners and tatweel are removed from the column; of the letters only the forms
    // that fold into a letter of the literal are replaced.
    const SqlFragment folded =
        FilterExpression::parse(QStringLiteral("name = 'علی'")).bind(def.columns).toSql(*dialect);
    // The order of the letter replacements is not fixed, so the test counts the REPLACE calls and
    // checks only that they nest around the column.
    const qsizetype replaced = folded.sql.count(QStringLiteral("REPLACE("));
    EXPECT_EQ(folded.sql, QStringLiteral("REPLACE(").repeated(replaced) + QStringLiteral("\"name\"") +
                              QStringLiteral(", ?, ?)").repeated(replaced) + QStringLiteral(" = ?"));
    // Each REPLACE adds a search/replacement pair, and the folded literal comes last. With the
    // five expected pairs that is 11 values. ASSERT stops the test here because the loops below
    // index these pairs.
    ASSERT_EQ(folded.values.size(), 2 * replaced + 1);
    EXPECT_EQ(folded.values.last(), QStringLiteral("علی"));
    // Pairs are collected into a map so the check does not depend on their order.
    std::map<QString, QString> replacements;
    for (qsizetype i = 0; i < 2 * replaced; i += 2)
        replacements[folded.values[i].toString()] = folded.values[i + 1].toString();
    // Only the Arabic yeh and U+0649 map to the Persian yeh, because that is the one letter of the
    // literal with other forms; kaf forms are not listed since the literal has no kaf.
    const std::map<QString, QString> expected{{u" "_s, u""_s},
                                              {u"\u200C"_s, u""_s},
                                              {u"\u0640"_s, u""_s},
                                              {u"ي"_s, u"ی"_s},
                                              {u"\u0649"_s, u"ی"_s}};
    EXPECT_EQ(replacements, expected);
    // In SQL, REPLACE with a NULL argument yields NULL, so every replacement has to be a real,
    // possibly empty, string.
    for (qsizetype i = 1; i < 2 * replaced; i += 2)
        EXPECT_FALSE(folded.values[i].isNull()) << "a NULL replacement empties the column";
}

// How a word may be typed on the office's keyboards or pasted from elsewhere, and the one form
// every spelling folds into.
TEST(ComparisonForm, FoldsTheWaysPersianIsTyped)
{
    // Pairs of typed text and its folded form. Spaces, joiners, tatweel and diacritics are
    // dropped. Arabic kaf and yeh, U+0649 and U+06C0 become the plain Persian letters. Hamza on
    // alef, waw and yeh becomes the bare letter, and Persian and Arabic-Indic digits become ASCII.
    // Presentation forms and the lam-alef ligature become base letters. Madda alef, gaf, Latin
    // case and the hyphen stay as they are.
    const struct {
        const char16_t *typed;
        const char16_t *folded;
    } cases[] = {
        {u"پس انداز", u"پسانداز"},
        {u"پس\u200Cانداز", u"پسانداز"},
        {u"  پس  انداز ", u"پسانداز"},
        {u"كريم", u"کریم"},
        {u"موسى", u"موسی"},
        {u"۰۹۱۲ ٣٤", u"091234"},
        {u"م\u0640\u0640\u0640حمد", u"محمد"},
        {u"م\u064Fح\u064Eم\u0651\u064Eد", u"محمد"},
        {u"کتابا\u064B", u"کتابا"},
        {u"سپاس\u064C\u0652", u"سپاس"},
        {u"رحم\u0670ن", u"رحمن"},
        {u"خانه\u0654", u"خانه"},
        {u"خان\u06C0", u"خانه"},
        {u"پائیز", u"پاییز"},
        {u"أحمد", u"احمد"},
        {u"إبراهيم", u"ابراهیم"},
        {u"مؤمن", u"مومن"},
        {u"\uFECB\uFEE0\uFBFD", u"علی"},           // letter shapes pasted from a PDF
        {u"\uFEDB\uFEAE\uFBFF\uFEE2", u"کریم"},    // Arabic kaf and yeh shapes
        {u"\uFEFB\uFEE7\uFEEA", u"لانه"},           // the lam-alef ligature
        {u"\uFE8D\uFEE0\uFEE0\uFEEA\uFE7D", u"الله"}, // with a shadda shape
        {u"آب", u"آب"},                           // madda is a letter of its own
        {u"گل", u"گل"},
        {u"Abc-12", u"Abc-12"},
    };
    // Each typed form is passed through comparisonForm alone, with no filter involved.
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(comparisonForm(typed), QString::fromUtf16(c.folded)) << typed.toStdString();
    }
}

// Marks, letters carrying a hamza and pasted letter shapes are read as the plain word.
TEST(FilterExpression, MarksHamzaAndPresentationFormsAreReadOnLoadedRows)
{
    // One text column, so a row is a single QVariant and &stored points to the whole row.
    const QList<Column> columns{{QStringLiteral("name"), ColumnType::Text, 50}};
    const struct {
        const char16_t *stored;
        const char16_t *filter;
    } cases[] = {
        {u"م\u064Fح\u064Eم\u0651\u064Eد", u"name = 'محمد'"},
        {u"خانه\u0654 سالمندان", u"name like 'خانه سالمند*'"},
        {u"خان\u06C0 سالمندان", u"name = 'خانه\u0654 سالمندان'"},
        {u"پائیز", u"name = 'پاییز'"},
        {u"\uFECB\uFEE0\uFBFD \uFEDB\uFEAE\uFBFF\uFEE2", u"name = 'علی کریم'"},
        {u"\uFECB\uFEE0\uFBFD \uFEDB\uFEAE\uFBFF\uFEE2", u"name like '*ی ک*'"},
        {u"\uFEFB\uFEE7\uFEEA", u"name = 'لانه'"},
    };
    // The literal and the stored value are both folded before comparing, so a marked or pasted
    // stored word matches a plain literal, and the reverse also holds (U+06C0 stored against a
    // hamza literal).
    for (const auto &c : cases) {
        const QVariant stored = QString::fromUtf16(c.stored);
        const QString filter = QString::fromUtf16(c.filter);
        EXPECT_TRUE(FilterExpression::parse(filter).bind(columns).matches(&stored))
            << filter.toStdString();
    }
    // Folding maps presentation kaf to kaf but not to gaf, so a pattern spelled with gaf must not
    // match the pasted name.
    const QVariant pasted = QStringLiteral("\uFECB\uFEE0\uFBFD \uFEDB\uFEAE\uFBFF\uFEE2");
    EXPECT_FALSE(FilterExpression::parse(QStringLiteral("name like '*گریم*'"))
                     .bind(columns)
                     .matches(&pasted));
}

// The literal itself uses Arabic kaf and yeh and Persian digits. It must still match stored text
// with Persian letters and ASCII digits, with Arabic-Indic digits, or with U+0649. "کریم 13" must
// not match, which shows digits are converted, not dropped.
TEST(FilterExpression, TextFoldsYehKafAndDigitsOnBothSides)
{
    const QList<Column> columns{{QStringLiteral("name"), ColumnType::Text, 50}};
    const BoundFilter arabicLiteral =
        FilterExpression::parse(QStringLiteral("name = 'كريم ۱۲'")).bind(columns);
    for (const QString &stored :
         {QStringLiteral("کریم 12"), QStringLiteral("كريم ١٢"), QStringLiteral("کر\u0649م ۱۲")}) {
        const QVariant value = stored;
        EXPECT_TRUE(arabicLiteral.matches(&value)) << stored.toStdString();
    }
    const QVariant other = QStringLiteral("کریم 13");
    EXPECT_FALSE(arabicLiteral.matches(&other));
}

// "like" compares without regard to letter case, so 'aB*' matches "Abc", while "=" keeps case, so
// 'abc' does not.
TEST(FilterExpression, LikeIgnoresLetterCaseButEqualityDoesNot)
{
    const QList<Column> columns{{QStringLiteral("name"), ColumnType::Text, 50}};
    const QVariant value = QStringLiteral("Abc");
    EXPECT_TRUE(
        FilterExpression::parse(QStringLiteral("name like 'aB*'")).bind(columns).matches(&value));
    EXPECT_FALSE(
        FilterExpression::parse(QStringLiteral("name = 'abc'")).bind(columns).matches(&value));
}

// Inside a literal, two quotes read as one, for both "=" and "like".
TEST(FilterExpression, DoubledQuotesStandForOneQuote)
{
    const QList<Column> columns{{QStringLiteral("name"), ColumnType::Text, 50}};
    const QVariant value = QStringLiteral("O'Neil");
    EXPECT_TRUE(
        FilterExpression::parse(QStringLiteral("name = 'O''Neil'")).bind(columns).matches(&value));
    EXPECT_TRUE(
        FilterExpression::parse(QStringLiteral("name like '*''N*'")).bind(columns).matches(&value));
}

// A blank filter binds to a filter that accepts even a null value. Its SQL text is empty, which
// selectFrom turns into a query without WHERE.
TEST(FilterExpression, EmptyFilterMatchesEverythingAndBuildsNoSql)
{
    const QList<Column> columns{{QStringLiteral("name"), ColumnType::Text, 50}};
    const BoundFilter filter = FilterExpression::parse(QStringLiteral("  ")).bind(columns);
    const QVariant value;
    EXPECT_TRUE(filter.matchesAll());
    EXPECT_TRUE(filter.matches(&value));
    const auto dialect = Dialect::create(Dialect::Kind::Sqlite);
    EXPECT_TRUE(filter.toSql(*dialect).sql.isEmpty());
}

// One filter that parse must refuse. The error message must contain quoted, and must also contain
// the whole trimmed filter.
struct MalformedCase {
    const char16_t *filter;
    const char16_t *quoted; // the part the message must quote
};

// Covers bad numbers (letters or a decimal point), unbalanced quotes and parentheses, a comparison
// with no right side (the column and operator are quoted), unknown operators and a misspelled
// "like", missing or doubled connectives, a bare word in place of a literal, NULL with "<" or
// "like" (the whole comparison is quoted), stray characters, a double minus and double quotes. For
// a bare column name the expected text is a fixed phrase and not a quoted part.
const MalformedCase malformedFilters[] = {
    {u"sh_daftar_kol = 12ab", u"«12ab»"},
    {u"sh_daftar_kol = 12.5", u"«12.5»"},
    {u"sh_hesab = 'ab'c'", u"«'»"},
    {u"name like '*علی", u"«'*علی»"},
    {u"sh_daftar_kol = ", u"«sh_daftar_kol =»"},
    {u"sh_daftar_kol = 123 and onvan_vam = 'وام' and cod_meli = ", u"«cod_meli =»"},
    {u"sh_daftar_kol = 123 and cod_meli =  and mah = '5'", u"«cod_meli =»"},
    {u"name == 'x'", u"«==»"},
    {u"name != 'x'", u"«!=»"},
    {u"name lik '*x*'", u"«lik»"},
    {u"name", u"پایان فیلتر"},
    {u"(cod = 1", u"«(»"},
    {u"(cod = 1 or (cod = 2)", u"«(»"},
    {u"cod = 1)", u"«)»"},
    {u"cod = 1 cod = 2", u"«cod»"},
    {u"= 5", u"«=»"},
    {u"cod = 5 and", u"«cod = 5 and»"},
    {u"cod = 5 or or cod = 6", u"«or»"},
    {u"name = ali", u"«ali»"},
    {u"cod < NULL", u"«cod < NULL»"},
    {u"name like NULL", u"«name like NULL»"},
    {u"cod = 5 # 6", u"«#»"},
    {u"cod = --5", u"«-»"},
    {u"cod = \"5\"", u"«\"»"},
    {u"()", u"«)»"},
};

// Only parse runs, so no column is checked here; every case is refused by its syntax alone. A case
// that parses counts as a failure, and the loop goes on.
TEST(FilterExpression, MalformedFiltersAreRefusedQuotingTheOffendingPart)
{
    for (const MalformedCase &c : malformedFilters) {
        const QString filter = QString::fromUtf16(c.filter);
        SCOPED_TRACE(filter.toStdString());
        try {
            FilterExpression::parse(filter);
            ADD_FAILURE() << "accepted";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf16(c.quoted)))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(filter.trimmed()))
                << error.message().toStdString();
        }
    }
}

// 100000 open parentheses must be refused with an Error and not exhaust the stack, while 50 levels
// must parse. So the depth limit lies somewhere between these two counts.
TEST(FilterExpression, DeepNestingIsRefusedNotOverflowed)
{
    const QString deep = QString(100000, u'(') + QStringLiteral("cod = 1") + QString(100000, u')');
    EXPECT_THROW(FilterExpression::parse(deep), Error);
    const QString fine = QString(50, u'(') + QStringLiteral("cod = 1") + QString(50, u')');
    EXPECT_NO_THROW(FilterExpression::parse(fine));
}

// The misspelled column parses but is not a column of the table. The picture column exists in
// masolin_1397 but may not be filtered on. Either way the Error must quote the name. The try
// covers both parse and bind.
TEST(FilterExpression, BindingRefusesUnknownAndPictureColumnsByName)
{
    const TableDef &retirees = Schema::instance().table(QStringLiteral("moshakhasat_ashkhas_1397"));
    try {
        FilterExpression::parse(QStringLiteral("name like '*x*' and famly like '*y*'"))
            .bind(retirees.columns);
        ADD_FAILURE() << "accepted an unknown column";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("«famly»")))
            << error.message().toStdString();
    }
    const TableDef &organisation = Schema::instance().table(QStringLiteral("masolin_1397"));
    try {
        FilterExpression::parse(QStringLiteral("image = 'x'")).bind(organisation.columns);
        ADD_FAILURE() << "accepted a picture column";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("«image»")))
            << error.message().toStdString();
    }
}

// Random filters, made of the language's own pieces so that many of them parse, must either be
// refused with an Error or evaluate and translate without harm.
TEST(FilterExpression, RandomTextIsRefusedOrEvaluatedNeverCrashes)
{
    // Pieces are operators, connectives, quotes, both wildcard styles, digits in two scripts,
    // NULL, Arabic yeh and stray characters, so random joins of them often parse.
    const QStringList pieces{
        QStringLiteral("cod"),  QStringLiteral("name"),   QStringLiteral(" "),
        QStringLiteral("="),    QStringLiteral("<"),      QStringLiteral(">"),
        QStringLiteral("<>"),   QStringLiteral(" like "), QStringLiteral(" and "),
        QStringLiteral(" or "), QStringLiteral("("),      QStringLiteral(")"),
        QStringLiteral("'"),    QStringLiteral("''"),     QStringLiteral("*"),
        QStringLiteral("%"),    QStringLiteral("12"),     QStringLiteral("-"),
        QStringLiteral("۱۲"),   QStringLiteral("NULL"),   QStringLiteral("علی"),
        QStringLiteral("ي"),    QStringLiteral("x"),      QStringLiteral("."),
        QStringLiteral("!"),    QStringLiteral("\t"),     QStringLiteral("_"),
        QStringLiteral("?")};
    // cod is an integer column and name a text one. The rows mix correct types, nulls, and swapped
    // types (text under cod, an integer under name), so matches is tried on values that do not fit
    // the column type.
    const QList<Column> columns{{QStringLiteral("cod"), ColumnType::Int, 0},
                                {QStringLiteral("name"), ColumnType::Text, 50}};
    const QVariantList rows[] = {{QVariant(qint64(12)), QStringLiteral("علی")},
                                 {QVariant(), QVariant()},
                                 {QStringLiteral("x"), QVariant(qint64(5))}};
    const auto dialect = Dialect::create(Dialect::Kind::Sqlite);
    // The fixed seed makes every run build the same 20000 filters, so a failing filter can be
    // reproduced from its trace.
    QRandomGenerator random(20240601);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        QString filter;
        // bounded(1, 12) yields 1 to 11 pieces.
        const int length = random.bounded(1, 12);
        for (int p = 0; p < length; ++p)
            filter += pieces[random.bounded(int(pieces.size()))];
        // Only Error counts as a refusal. Any other exception or a crash fails the test.
        try {
            const BoundFilter bound = FilterExpression::parse(filter).bind(columns);
            for (const QVariantList &row : rows)
                bound.matches(row.constData());
            const SqlFragment sql = bound.toSql(*dialect);
            // Literals are bound and never inlined, so a "?" typed inside a literal ends up in a
            // value and not in the SQL text. Placeholders and values must therefore agree in
            // number.
            EXPECT_EQ(sql.sql.count(u'?'), sql.values.size()) << filter.toStdString();
            ++accepted;
        } catch (const Error &) {
        }
    }
    // Requires that more than 100 filters got through parse, bind, matches and toSql, so the run
    // does not pass merely by refusing everything.
    EXPECT_GT(accepted, 100);
}

} // namespace
