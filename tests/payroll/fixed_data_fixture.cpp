/*
 * Builds the yearly tables, the salary list and the history table for the fixed-data tests, and
 * seeds them with one Data_sabet row of constants, three retirees, two cases and their dependants.
 * The IDs of the seeded rows are kept in members for the tests to read back. insert and update
 * write through people::storeRecord. rows, row, money and isNull read values back. addListRow adds
 * rows to the plain salary list. snapshot dumps six tables as text, so two dumps can be compared
 * to show that a run changed nothing.
 */
#include "fixed_data_fixture.h"

#include "data/history.h"
#include "data/schema.h"
#include "people/register_tables.h"

#include <QSqlRecord>

namespace pension::payroll::testing {

using people::Record;

namespace {

// The salary list is a plain table. It is not passed through the yearly name, unlike the register
// tables.
const QString kSalaryList = QStringLiteral("hoghogh_mahane");

Record named(const char *name, const char *family, const char *father)
{
    return {{QStringLiteral("name"), QString::fromUtf8(name)},
            {QStringLiteral("family"), QString::fromUtf8(family)},
            {QStringLiteral("name_pedar"), QString::fromUtf8(father)}};
}

// Adds more's entries to a copy of row and returns it.
Record with(Record row, const Record &more)
{
    row.insert(more);
    return row;
}

} // namespace

QString FixedDataTest::table(const char *base)
{
    // Maps a base name to its table for the fixture's working year.
    return data::yearlyTableName(QString::fromLatin1(base), year);
}

void FixedDataTest::SetUp()
{
    const data::Schema &schema = data::Schema::instance();
    // Every yearly table in the schema is created, so storeRecord and the commands find each one.
    for (const data::TableDef &definition : schema.yearlyTables())
        db().exec(
            db().dialect().createTable(data::yearlyTableName(definition.name, year), definition));
    db().exec(db().dialect().createTable(kSalaryList, schema.plainTable(kSalaryList)));
    data::createHistoryTable(db());

    // The constants the bulk updates read, such as tabai_2 7,000, tabai_3 9,000, bime_omr 2,500
    // and tedad_mah 3.
    insert("Data_sabet", {{QStringLiteral("zarib_salane"), 1000},
                          {QStringLiteral("emtiyaz_aele"), 300},
                          {QStringLiteral("emtiyaz_hagh_olad"), 50},
                          {QStringLiteral("tabai_2"), 7000},
                          {QStringLiteral("tabai_3"), 9000},
                          {QStringLiteral("bime_takmili"), 11000},
                          {QStringLiteral("bime_omr"), 2500},
                          {QStringLiteral("bime_omr_dastgah"), 5000},
                          {QStringLiteral("tafavot_zarib_salane"), 20},
                          {QStringLiteral("tedad_mah"), 3}});

    // Retiree with ledger 1, insurance sent, one tabai_2 dependant and, below, two spouse rows and
    // two child rows.
    m_married =
        insert("moshakhasat_ashkhas", with(named("علی", "رضایی", "حسن"),
                                           {{QStringLiteral("sh_daftar_kol"), 1},
                                            {QStringLiteral("khales_hoghogh"), qint64(12'345'678)},
                                            {QStringLiteral("ersal_bime"), QStringLiteral("بله")},
                                            {QStringLiteral("hagh_olad"), qint64(500'000)},
                                            {QStringLiteral("tabai_2_tedad"), 1}}));
    for (const char *relation : {"همسر", "همسر", "فرزند", "فرزند"})
        insert("farzandan", {{QStringLiteral("sh_daftar_kol"), 1},
                             {QStringLiteral("noe"), QString::fromUtf8(relation)}});
    // Single retiree with insurance not sent.
    m_single =
        insert("moshakhasat_ashkhas", with(named("مینا", "کریمی", "جواد"),
                                           {{QStringLiteral("sh_daftar_kol"), 2},
                                            {QStringLiteral("khales_hoghogh"), qint64(1'000'000)},
                                            {QStringLiteral("ersal_bime"), QStringLiteral("خیر")},
                                            {QStringLiteral("aele_mandi"), qint64(777)}}));
    m_widow = insert("moshakhasat_ashkhas",
                     with(named("زهرا", "احمدی", "رضا"),
                          {{QStringLiteral("sh_daftar_kol"), 3},
                           {QStringLiteral("khales_hoghogh"), qint64(2'000'000)}}));

    // Complete case with ledger 10. The heir rows below use the same ledger.
    m_case = insert("moshakhasat_movazafin",
                    with(named("حسین", "نوری", "علی"),
                         {{QStringLiteral("sh_daftar_kol"), 10},
                          {QStringLiteral("cod_meli"), QStringLiteral("0012345678")},
                          {QStringLiteral("khales_hoghogh"), qint64(10'000'000)},
                          {QStringLiteral("kasr_vam"), qint64(300'000)},
                          {QStringLiteral("ersal_bime"), QStringLiteral("بله")}}));
    // Fields shared by the case's heirs, merged into each heir's own fields.
    const Record heir{{QStringLiteral("sh_daftar_kol"), 10},
                      {QStringLiteral("kasr_bime"), QStringLiteral("بله")}};
    m_spouse = insert("zir_form_movazafin",
                      with(heir, {{QStringLiteral("noe"), QStringLiteral("همسر1")},
                                  {QStringLiteral("name"), QStringLiteral("فاطمه")},
                                  {QStringLiteral("cod_meli"), QStringLiteral("111")}}));
    m_child = insert("zir_form_movazafin",
                     with(heir, {{QStringLiteral("noe"), QStringLiteral("فرزند پسر")},
                                 {QStringLiteral("name"), QStringLiteral("امیر")},
                                 {QStringLiteral("cod_meli"), QStringLiteral("112")},
                                 {QStringLiteral("tabai_3_tedad"), 1}}));
    // Heir with only the ledger set and nothing else.
    m_blank = insert("zir_form_movazafin", {{QStringLiteral("sh_daftar_kol"), 10}});
    m_inactive =
        insert("zir_form_movazafin",
               with(heir, {{QStringLiteral("noe"), QStringLiteral("مادر")},
                           {QStringLiteral("name"), QStringLiteral("مریم")},
                           {QStringLiteral("cod_meli"), QStringLiteral("113")},
                           {QStringLiteral("vaziyat_hayati"), QStringLiteral("غیر فعال")}}));

    // Unlike m_case, this case is built without named(), so it has no name_pedar.
    m_refused =
        insert("moshakhasat_movazafin", {{QStringLiteral("name"), QStringLiteral("رضا")},
                                         {QStringLiteral("family"), QStringLiteral("محمدی")},
                                         {QStringLiteral("sh_daftar_kol"), 20},
                                         {QStringLiteral("khales_hoghogh"), qint64(4'000'000)},
                                         {QStringLiteral("moavaghe_aele"), qint64(8)}});
    // Heir of m_refused, with ledger 20.
    m_refusedHeir =
        insert("zir_form_movazafin", {{QStringLiteral("sh_daftar_kol"), 20},
                                      {QStringLiteral("noe"), QStringLiteral("همسر1")},
                                      {QStringLiteral("name"), QStringLiteral("سارا")},
                                      {QStringLiteral("cod_meli"), QStringLiteral("211")},
                                      {QStringLiteral("hoghogh_nakhales"), qint64(5)},
                                      {QStringLiteral("moavaghe_olad"), qint64(9)}});
}

qint64 FixedDataTest::insert(const char *base, const Record &row)
{
    return people::storeRecord(db(), table(base), row);
}

void FixedDataTest::update(const char *base, qint64 id, const Record &values)
{
    // The same storeRecord call as insert, with the ID added to the given values.
    Record row = values;
    row.insert(QStringLiteral("ID"), id);
    people::storeRecord(db(), table(base), row);
}

QList<Record> FixedDataTest::rows(const char *base)
{
    QStringList columns = data::Schema::instance().table(table(base)).columnNames();
    columns.removeAll(QStringLiteral("ID"));
    return people::readRows(db(), table(base), columns);
}

Record FixedDataTest::row(const char *base, qint64 id)
{
    // Linear scan over the whole table. An ID that is not found yields an empty Record.
    for (const Record &r : rows(base)) {
        if (r.value(QStringLiteral("ID")).toLongLong() == id)
            return r;
    }
    return {};
}

qint64 FixedDataTest::money(const char *base, qint64 id, const char *column)
{
    const QVariant value = row(base, id).value(QString::fromLatin1(column));
    // Fails the expectation when the column is NULL or the row is missing, but still returns the
    // converted value.
    EXPECT_FALSE(value.isNull()) << base << " " << id << " " << column;
    return value.toLongLong();
}

bool FixedDataTest::isNull(const char *base, qint64 id, const char *column)
{
    return row(base, id).value(QString::fromLatin1(column)).isNull();
}

void FixedDataTest::addListRow(const char *month, qint64 ledger, const QString &code,
                               const Record &amounts)
{
    // The month is stored as text, and the year is always the fixture's year.
    Record row{{QStringLiteral("mah"), QString::fromLatin1(month)},
               {QStringLiteral("sal"), year},
               {QStringLiteral("sh_daftar_kol"), ledger},
               {QStringLiteral("cod_meli"), code}};
    // Amounts are merged last, so they can override the base columns.
    row.insert(amounts);
    people::storeRecord(db(), kSalaryList, row);
}

QString FixedDataTest::snapshot()
{
    QString text;
    const QStringList tables{
        table("moshakhasat_ashkhas"), table("farzandan"),  table("moshakhasat_movazafin"),
        table("zir_form_movazafin"),  table("Data_sabet"), kSalaryList};
    for (const QString &name : tables) {
        // Rows are ordered by ID, so two snapshots of the same data give the same text.
        QSqlQuery query =
            db().exec(QStringLiteral("SELECT * FROM ") + db().quote(name) +
                      QStringLiteral(" ORDER BY ") + db().quote(QStringLiteral("ID")));
        text += name + QLatin1Char('\n');
        while (query.next()) {
            for (int i = 0; i < query.record().count(); ++i) {
                const QVariant value = query.value(i);
                text +=
                    (value.isNull() ? QStringLiteral("NULL") : value.toString()) + QLatin1Char('|');
            }
            text += QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace pension::payroll::testing
