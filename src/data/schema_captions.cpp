/*
 * Turns the schema's table and column names into Persian captions for display. The two literal
 * tables are each turned, on first use, into a hash keyed by the lower-cased name through byName.
 * tableCaption and columnCaption first resolve an actual table name through Schema::table, via
 * baseAndYear, into its declared base and its year, and then look the base up. A column is looked
 * up first under "base.column", so a table-specific caption wins, and only then under the bare
 * column name. Any name without an entry comes back as given, and a table name the schema rejects
 * counts as undeclared rather than as an error.
 */
#include "data/schema_captions.h"

#include "data/error.h"
#include "data/schema.h"

#include <QHash>
#include <optional>
#include <utility>

namespace pension::data {

namespace {

// One name and its caption. Both point to string literals, so the arrays below can be constexpr
// and need no run-time construction.
struct Caption {
    const char *name; // a table's base name, a column's name, or "table.column"
    const char16_t *caption;
};

// Keyed by the declared base name only. A yearly table's year is not stored here; tableCaption
// appends it.
constexpr Caption tableCaptions[] = {
    {"masolin", u"مشخصات مسئولين"},
    {"sal_load", u"سال کاری"},
    {"user_pas", u"کاربران"},
    {"shahr", u"شهرستان ها"},
    {"bank", u"لیست بانک ها"},
    {"list_vam", u"انواع صندوق"},
    {"moshakhasat_ashkhas", u"مشخصات بازنشستگان"},
    {"farzandan", u"افراد تحت تکفل"},
    {"moshakhasat_movazafin", u"مشخصات موظفین"},
    {"zir_form_movazafin", u"وراث موظفین"},
    {"hoghogh_mahane", u"لیست حقوق"},
    {"list_bime_mahane", u"لیست بیمه"},
    {"vam_kasr", u"وام و کسری حقوق"},
    {"zir_kasr_vam", u"اقساط پرداخت شده وام"},
    {"saham", u"سهام"},
    {"zir_saham", u"اقساط پرداخت شده سهام"},
    {"kosorat", u"نماینده کسورات"},
    {"sanad_hazine", u"سند هزینه رسمی"},
    {"tanzimat", u"تنظیمات"},
    {"tarikhche_taghirat", u"تاریخچه تغییرات"},
    {"Data_sabet", u"اطلاعات ثابت"},
};

// A key without a dot serves that column in every table. A "table.column" key overrides it for one
// table: for the column cod of shahr, "shahr.cod" is chosen over "cod". Several distinct column
// names share one caption, and "user name" is matched with its space.
constexpr Caption columnCaptions[] = {
    {"ID", u"شناسه"},
    {"a_list_girandgan", u"لیست گیرندگان"},
    {"a_list_kalaha", u"لیست کالاها"},
    {"a_shomaresh_ajnas", u"شمارش اجناس"},
    {"adres", u"آدرس"},
    {"aele_mandi", u"عائله مندی"},
    {"all", u"همه دسترسي ها"},
    {"amal", u"عمل"},
    {"atbar", u"اعتبار"},
    {"bank", u"نام بانک"},
    {"bime_omr", u"بیمه عمر - کارمند"},
    {"bime_omr_dastgah", u"بیمه عمر - دستگاه"},
    {"bime_salamat", u"بیمه سلامت"},
    {"bime_takmili", u"بیمه تکمیلی"},
    {"bime_takmili_tedad", u"تعداد بیمه تکمیلی"},
    {"cod", u"کد"},
    {"cod_dastagh", u"کد دستگاه"},
    {"cod_meli", u"کد ملی"},
    {"cod_meli_asli", u"کد ملی بازنشسته"},
    {"cod_shahr", u"کد محل صدور"},
    {"shahr.cod", u"کد شهرستان"},
    {"cod_shahr_khedmat", u"کد محل خدمت"},
    {"cod_shobe", u"کد شعبه"},
    {"cod_vam", u"کد صندوق"},
    {"cod_varase", u"کد وارث"},
    {"color", u"رنگ"},
    {"daryafti", u"دریافتی"},
    {"daryafti_sazman", u"دریافتی از سازمان"},
    {"date", u"تاریخ"},
    {"delet", u"حذف رکورد"},
    {"emtiyaz_aele", u"امتیاز عائله مندی"},
    {"emtiyaz_hagh_olad", u"امتیاز حق اولاد"},
    {"ersal_bime", u"ارسال بیمه"},
    {"family", u"نام خانوادگی"},
    {"fot_shode", u"متوفی"},
    {"ghest_pardakht_shode", u"اقساط پرداخت شده"},
    {"girande", u"نام گیرنده"},
    {"hagh_bime", u"حق بیمه محاسبه شده"},
    {"hagh_olad", u"حق اولاد"},
    {"hoghogh", u"حقوق"},
    {"hoghogh_nakhales", u"حقوق ناخالص"},
    {"id_radif", u"شناسه ردیف"},
    {"im", u"تصویر امضا"},
    {"image", u"تصویر سازمان"},
    {"user_pas.image", u"تصویر پس زمینه"},
    {"image2", u"تصویر دوم"},
    {"insert", u"ثبت رکورد جديد"},
    {"istgah", u"ایستگاه کاری"},
    {"jadval", u"جدول"},
    {"jam", u"مبلغ پرداختی"},
    {"jam_horof", u"مبلغ به حروف"},
    {"jam_kosor", u"جمع کسورات"},
    {"kanon1", u"کانون 1"},
    {"kanon_1", u"کانون 1"},
    {"kanon2", u"کانون 2"},
    {"kanon_2", u"کانون 2"},
    {"karbar", u"کاربر"},
    {"kasr_bime", u"کسر بیمه"},
    {"kasr_vam", u"کسر وام"},
    {"khales_hoghogh", u"حقوق"},
    {"kosorat", u"کسورات"},
    {"mablagh", u"مبلغ"},
    {"sanad_hazine.mablagh", u"اصل مبلغ"},
    {"mablagh_ghest", u"مبلغ قسط"},
    {"mablagh_vam", u"مبلغ وام"},
    {"mah", u"ماه"},
    {"mahal_kar", u"محل کار"},
    {"mande", u"مانده"},
    {"mande_ghest", u"جمع مانده اقساط"},
    {"mande_kol", u"مانده کل"},
    {"masol1", u"مسئول بازنشستگان - سطر اول"},
    {"masol2", u"مسئول بازنشستگان - سطر دوم"},
    {"meghdar", u"مقدار"},
    {"moavaghe_aele", u"معوقه عائله مندی"},
    {"moavaghe_aele_mandi", u"معوقه عائله مندی"},
    {"moavaghe_bime", u"معوقه بیمه سلامت"},
    {"moavaghe_hagh_olad", u"معوقه حق اولاد"},
    {"moavaghe_olad", u"معوقه حق اولاد"},
    {"moavaghe_tabai_2", u"معوقه تبعی 2"},
    {"moavaghe_tabai_3", u"معوقه تبعی 3"},
    {"modirkol1", u"مدير كل - سطر اول"},
    {"modirkol2", u"مدير كل - سطر دوم"},
    {"nam", u"نام تنظیم"},
    {"nam_dasgah1", u"نام دستگاه - سطر اول"},
    {"nam_dasgah2", u"نام دستگاه - سطر دوم"},
    {"name", u"نام"},
    {"name_family", u"نام و نام خانوادگی"},
    {"name_pedar", u"نام پدر"},
    {"noe", u"نسبت"},
    {"noe_list", u"نوع لیست"},
    {"noe_saham", u"نوع سهام"},
    {"onvan", u"عنوان و شرح کسور"},
    {"onvan_bank", u"نام بانک"},
    {"onvan_shahr", u"محل صدور"},
    {"onvan_shahr_khedmat", u"محل خدمت"},
    {"onvan_shobe", u"عنوان شعبه"},
    {"onvan_vam", u"عنوان وام"},
    {"list_vam.onvan_vam", u"عنوان صندوق"},
    {"pardakhti", u"پرداختی"},
    {"password", u"رمز عبور"},
    {"programing", u"برنامه نویسی"},
    {"r_ghest_kol", u"تعداد کل اقساط"},
    {"r_ghest_pardakht_shode", u"اقساط پرداخت شده"},
    {"r_kol_vam", u"جمع وام ها"},
    {"r_mablagh_ghest", u"مبلغ قسط"},
    {"r_mablagh_kol_vam", u"مبلغ کل وام"},
    {"r_mande_vam", u"مانده وام"},
    {"r_saham_ghset", u"قسط سهام"},
    {"r_saham_kol", u"کل سهام"},
    {"read", u"مشاهده"},
    {"saat", u"ساعت"},
    {"sal", u"سال"},
    {"Semat", u"سمت"},
    {"sh_bime", u"شماره بیمه"},
    {"sh_daftar_kol", u"شماره دفتر کل"},
    {"sh_hesab", u"شماره حساب"},
    {"sh_hesab_hazinei", u"حساب هزینه ای"},
    {"sh_hesab_tamalok", u"حساب تملک"},
    {"sh_parvande", u"شماره پرونده"},
    {"sh_sanad", u"شماره سند"},
    {"sh_sh", u"شماره شناسنامه"},
    {"sh_shaba", u"شماره شبا"},
    {"shahr", u"نام شهرستان"},
    {"shahrstan", u"شهرستان"},
    {"user_pas.shahrstan", u"واحد"},
    {"sharh", u"شرح"},
    {"shenase_tarafe", u"شناسه تعرفه"},
    {"shnase_vam", u"شناسه وام"},
    {"shobe", u"شعبه"},
    {"shomare_hesab", u"شماره حساب"},
    {"system", u"سیستم"},
    {"t", u"متن 1"},
    {"t2", u"متن 2"},
    {"t3", u"متن 3"},
    {"t4", u"متن 4"},
    {"t_bazneshastegi", u"تاریخ بازنشستگی"},
    {"t_ejra_hokm", u"تاریخ اجرای حکم حقوقی"},
    {"t_fot", u"تاریخ فوت"},
    {"t_tavalod", u"تاریخ تولد"},
    {"tabai_1_tedad", u"تعداد تبعی 1"},
    {"tabai_2", u"تبعی 2"},
    {"tabai_2_mablagh", u"مبلغ تبعی 2"},
    {"tabai_2_tedad", u"تعداد تبعی 2"},
    {"tabai_3", u"تبعی 3"},
    {"tabai_3_mablagh", u"مبلغ تبعی 3"},
    {"tabai_3_tedad", u"تعداد تبعی 3"},
    {"tabe", u"واحد تابعه"},
    {"tafavod_bime", u"تفاوت بیمه سلامت"},
    {"tafavot_zarib_salane", u"تفاوت ضریب سالانه"},
    {"taghirat", u"تغییرات"},
    {"taid_nahai", u"تائید نهایی"},
    {"takhsis", u"تخصیص"},
    {"tankha", u"تنخواه"},
    {"tarikh", u"تاریخ"},
    {"tedad_daftarche", u"تعداد دفترچه سرانه"},
    {"tedad_ghest", u"تعداد اقساط"},
    {"tedad_mah", u"تعداد ماه"},
    {"tedad_olad", u"تعداد اولاد"},
    {"tedad_roz_hoghogh", u"تعداد روزهای محاسبه حقوق"},
    {"tel_1", u"شماره تماس 1"},
    {"tel_2", u"شماره تماس 2"},
    {"tel_3", u"شماره تماس 3"},
    {"tik", u"علامت"},
    {"tik_mohasebe", u"عدم محاسبه حق اولاد"},
    {"tik_mohasebe_2", u"عدم محاسبه عائله مندی"},
    {"total", u"جمع کل"},
    {"total_roz", u"جمع روز"},
    {"user name", u"نام کاربر"},
    {"v_anbar", u"انبار"},
    {"v_havale", u"حواله"},
    {"v_taid_sanad", u"تائید سند"},
    {"vam", u"وام"},
    {"vam_2", u"سایر کسور 2"},
    {"vaziyat_hayati", u"وضعیت حیاتی"},
    {"vaziyat_jesmani", u"وضعیت جسمانی"},
    {"vaziyat_olad", u"وضعیت فرزند"},
    {"zarib_salane", u"ضریب سالانه"},
    {"zihsab1", u"ذیحساب - سطر اول"},
    {"zihsab2", u"ذیحساب - سطر دوم"},
};

// Names compared in lower case, as the schema compares them.
template <std::size_t N> QHash<QString, QString> byName(const Caption (&captions)[N])
{
    // Keys are lower-cased here and at every lookup, so letter case in a table or column name
    // never misses a caption. If two entries lower-case to the same key, insert keeps the later
    // one.
    QHash<QString, QString> hash;
    for (const Caption &entry : captions)
        hash.insert(QString::fromLatin1(entry.name).toLower(), QString::fromUtf16(entry.caption));
    return hash;
}

// The declared table behind an actual name and its year ("" for a plain table); nullopt for a
// name the schema does not have.
std::optional<std::pair<QString, QString>> baseAndYear(const QString &actualName)
{
    // Schema::table throws Error for an unknown name or a malformed year. Catching it turns both
    // into nullopt, so the caption functions never throw.
    try {
        const TableDef &table = Schema::instance().table(actualName);
        // The year is whatever follows the declared name and its underscore. For
        // "moshakhasat_ashkhas_1397" the declared name has 19 characters, and mid(20) gives
        // "1397". For a plain table such as "shahr" the lengths are equal, so the year is empty.
        const QString year = actualName.size() > table.name.size()
                                 ? actualName.mid(table.name.size() + 1)
                                 : QString();
        return std::pair{table.name, year};
    } catch (const Error &) {
        return std::nullopt;
    }
}

} // namespace

// Returns actualName unchanged for a name the schema does not know. For "farzandan_1398" the
// result is the farzandan caption, then a space, then "1398".
QString tableCaption(const QString &actualName)
{
    // Function-local static: built on the first call only, and its initialisation is thread-safe
    // under C++11 rules.
    static const QHash<QString, QString> captions = byName(tableCaptions);
    const auto table = baseAndYear(actualName);
    if (!table)
        return actualName;
    // The base is lower-cased to match byName's keys. A base that has no caption falls back to the
    // full actual name.
    const QString caption = captions.value(table->first.toLower(), actualName);
    return table->second.isEmpty() ? caption : caption + u' ' + table->second;
}

// A table the schema does not know still serves as its own base, so a "table.column" key can match
// it. For ("user_pas", "image") the key "user_pas.image" matches. For ("masolin", "image") there
// is no "masolin.image", so the bare "image" is used. A yearly name such as
// "moshakhasat_ashkhas_1397" looks keys up under "moshakhasat_ashkhas".
QString columnCaption(const QString &table, const QString &column)
{
    static const QHash<QString, QString> captions = byName(columnCaptions);
    const auto declared = baseAndYear(table);
    const QString base = declared ? declared->first : table;
    // The bare-name lookup is the fallback for the table-specific one, and the column name itself
    // is the last fallback.
    return captions.value((base + u'.' + column).toLower(),
                          captions.value(column.toLower(), column));
}

} // namespace pension::data
