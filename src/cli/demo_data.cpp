/*
 * Fills one working year with generated retirees, deceased members' cases with their heirs, and
 * loans and share plans with instalment histories. Everything is drawn from one seeded random
 * sequence, so the same seed, counts and database contents give the same rows. DemoDataGenerator
 * checks the year and builds a fresh Seeder for each generate() call. The Seeder checks that every
 * table exists, opens a transaction, refuses a year that already holds rows, fills empty shared
 * lists, and picks ledger and loan numbers after those already stored. It then writes the fixed
 * data, the retirees and the cases through one RowWriter per table, flushing all writers before
 * the commit.
 */
#include "cli/demo_data.h"

#include "people/allowances.h"

#include "data/error.h"
#include "data/schema.h"
#include "data/solar_date.h"
#include "people/allowances.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pension::cli {

using data::Database;
using namespace Qt::Literals::StringLiterals;

quint64 DemoRandom::next()
{
    // Each call moves the state forward by a fixed step and returns a bit mix of the new state, so
    // the whole sequence is set by the seed.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

qint64 DemoRandom::between(qint64 low, qint64 high)
{
    // The modulo bias is far below anything sample data could show.
    return low + qint64(next() % (quint64(high - low) + 1));
}

QString DemoRandom::digits(int count, bool leadingNonZero)
{
    QString text(count, u'0');
    for (int i = 0; i < count; ++i)
        text[i] = QChar(u'0' + int(between(i == 0 && leadingNonZero ? 1 : 0, 9)));
    return text;
}

int DemoDataGenerator::nationalCodeCheckDigit(QStringView firstNine)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += firstNine[i].digitValue() * (10 - i);
    const int remainder = sum % 11;
    // Remainders 0 and 1 are used as they are; every other remainder r gives 11 − r.
    return remainder < 2 ? remainder : 11 - remainder;
}

namespace {

// Used for male people and also for every father's name.
const QStringView kMaleNames[] = {u"علی",     u"محمد",
                                  u"حسن",     u"حسین",
                                  u"رضا",     u"مهدی",
                                  u"احمد",    u"محمود",
                                  u"مصطفی",   u"مرتضی",
                                  u"جواد",    u"عباس",
                                  u"اکبر",    u"اصغر",
                                  u"قاسم",    u"ابراهیم",
                                  u"اسماعیل", u"یوسف",
                                  u"یعقوب",   u"کریم",
                                  u"رحیم",    u"جعفر",
                                  u"صادق",    u"باقر",
                                  u"کاظم",    u"هادی",
                                  u"مجید",    u"حمید",
                                  u"سعید",    u"ناصر",
                                  u"منصور",   u"فرهاد",
                                  u"بهروز",   u"داوود",
                                  u"سلیمان",  u"عزیز",
                                  u"غلامرضا", u"غلامحسین",
                                  u"نصرالله", u"فتح‌الله",
                                  u"عبدالله", u"ولی‌الله",
                                  u"خلیل",    u"نادر",
                                  u"جمشید"};

const QStringView kFemaleNames[] = {
    u"فاطمه", u"زهرا",  u"مریم",  u"معصومه", u"زینب",  u"سکینه", u"کبری",  u"صغری",
    u"طاهره", u"طیبه",  u"اعظم",  u"اشرف",   u"منیژه", u"پروین", u"شهین",  u"مهین",
    u"نسرین", u"فرشته", u"لیلا",  u"سیمین",  u"ژیلا",  u"رقیه",  u"خدیجه", u"هاجر",
    u"سمیه",  u"نرگس",  u"مهناز", u"شهلا",   u"فریبا", u"زهره",  u"الهام", u"سارا",
    u"مینا",  u"آمنه",  u"ربابه", u"بتول",   u"عفت",   u"ملیحه"};

const QStringView kSurnames[] = {u"محمدی",
                                 u"حسینی",
                                 u"احمدی",
                                 u"رضایی",
                                 u"کریمی",
                                 u"موسوی",
                                 u"جعفری",
                                 u"صادقی",
                                 u"رحیمی",
                                 u"قاسمی",
                                 u"ابراهیمی",
                                 u"نوری",
                                 u"کاظمی",
                                 u"عباسی",
                                 u"حیدری",
                                 u"مرادی",
                                 u"نجفی",
                                 u"یوسفی",
                                 u"سلیمانی",
                                 u"اکبری",
                                 u"عزیزی",
                                 u"باقری",
                                 u"طاهری",
                                 u"شریفی",
                                 u"زارعی",
                                 u"رستمی",
                                 u"فرجی",
                                 u"امیری",
                                 u"نظری",
                                 u"صالحی",
                                 u"هاشمی",
                                 u"کرمی",
                                 u"خسروی",
                                 u"بهرامی",
                                 u"قربانی",
                                 u"تقوی",
                                 u"میرزایی",
                                 u"یزدانی",
                                 u"نیک‌نام",
                                 u"پورمحمد",
                                 u"علیزاده",
                                 u"حسن‌زاده",
                                 u"قلی‌پور",
                                 u"رحمانی",
                                 u"سبحانی",
                                 u"فتحی",
                                 u"اسدی",
                                 u"منصوری",
                                 u"شجاعی",
                                 u"وحیدی",
                                 u"آقایی",
                                 u"بابایی",
                                 u"جلالی",
                                 u"کیانی",
                                 u"مختاری",
                                 u"نادری",
                                 u"ملکی",
                                 u"شاکری",
                                 u"توکلی",
                                 u"دهقان",
                                 u"کشاورز",
                                 u"فیروزآبادی",
                                 u"شیرازی",
                                 u"جهرمی",
                                 u"کازرونی",
                                 u"بهبهانی"};

const QStringView kCities[] = {u"شیراز",         u"مرودشت",  u"کازرون", u"جهرم",    u"فسا",
                               u"داراب",         u"لارستان", u"آباده",  u"اقلید",   u"فیروزآباد",
                               u"نی‌ریز", u"استهبان", u"سپیدان", u"لامرد",   u"ممسنی",
                               u"کوار",          u"خرامه",   u"زرقان",  u"ارسنجان", u"بوانات"};

const QStringView kBanks[] = {
    u"بانک ملی ایران", u"بانک ملت",  u"بانک صادرات ایران", u"بانک تجارت",     u"بانک سپه",
    u"بانک کشاورزی",   u"بانک مسکن", u"بانک رفاه کارگران", u"پست بانک ایران", u"بانک توسعه تعاون"};

const QStringView kFundTypes[] = {u"صندوق قرض‌الحسنه بازنشستگان",
                                  u"وام ضروری",
                                  u"وام مسکن",
                                  u"صندوق رفاه کارکنان",
                                  u"شرکت تعاونی مصرف",
                                  u"سهام عدالت",
                                  u"کسر حقوق - بدهی",
                                  u"صندوق پس‌انداز"};

const QStringView kStreets[] = {
    u"امام خمینی", u"آزادی", u"انقلاب", u"مطهری",    u"شریعتی",
    u"طالقانی",    u"بهشتی", u"جمهوری", u"ولیعصر",   u"فردوسی",
    u"سعدی",       u"حافظ",  u"زند",    u"قصرالدشت", u"معالی‌آباد"};

// Each prefix is followed by seven random digits in mobile().
const QStringView kMobilePrefixes[] = {u"0912", u"0913", u"0917", u"0935", u"0936", u"0919"};

// Relation and status texts the registers use.
const QString kSpouse = QStringLiteral("همسر");
const QString kChild = QStringLiteral("فرزند");
const QString kFirstWife = QStringLiteral("همسر1");
const QString kSecondWife = QStringLiteral("همسر2");
const QString kDaughter = QStringLiteral("فرزند دختر");
const QString kSon = QStringLiteral("فرزند پسر");
const QString kFather = QStringLiteral("پدر");
const QString kMother = QStringLiteral("مادر");
const QString kActive = QStringLiteral("فعال");
const QString kInactive = QStringLiteral("غیر فعال");
const QString kAlive = QStringLiteral("عادی");
const QString kDeceased = QStringLiteral("فوت");
const QString kYes = QStringLiteral("بله");
const QString kNo = QStringLiteral("خیر");
const QString kHas = QStringLiteral("دارد");
const QString kHasNot = QStringLiteral("ندارد");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kShares = QStringLiteral("سهام");
const QString kMiscellaneous = QStringLiteral("متفرقه");

// A national code's first nine digits are a counter times a number prime to 10^9, taken modulo
// 10^9, so no two people of one run share a code.
constexpr quint64 kCodeMultiplier = 387420489; // 3^18
constexpr quint64 kCodeSpace = 1000000000;

template <size_t N> QString pick(DemoRandom &random, const QStringView (&words)[N])
{
    // The index runs from 0 to N − 1 inclusive.
    return words[random.between(0, qint64(N) - 1)].toString();
}

template <typename T> const T &pick(DemoRandom &random, const QList<T> &items)
{
    // The list must not be empty.
    return items.at(random.between(0, items.size() - 1));
}

QVariant nullWhen(bool empty, const QVariant &value)
{
    // Gives a null value in place of the amount, so the column is left empty; used for columns of
    // inactive heirs.
    return empty ? QVariant() : value;
}

struct Field {
    // Kept as a C string and compared with strcmp against the column names the first row fixed.
    const char *column;
    QVariant value;
};
using Fields = QList<Field>;

// Rows of one table written in batches: one prepared INSERT of many rows, reused for every full
// batch, so a server is reached once per batch rather than once per row. The first row names the
// columns; every later row names the same ones in the same order. Text widths are checked against
// the schema, so sample data never holds what a screen could not store.
class RowWriter {
public:
    RowWriter(Database &database, QString table)
        : m_database(database), m_table(std::move(table)),
          m_definition(data::Schema::instance().table(m_table))
    {
    }

    void insert(const Fields &fields)
    {
        // The first row inserted fixes the column list, its order, the widths and the batch size
        // for this writer.
        if (m_columns.empty())
            setColumns(fields);
        if (fields.size() != qsizetype(m_columns.size()))
            throw std::logic_error("sample row with another column list");
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const Field &field = fields.at(i);
            if (std::strcmp(field.column, m_columns[i]) != 0)
                throw std::logic_error("sample row with another column order");
            // Only text columns have a width above 0. The check measures the value's string form
            // and throws inside the seeder's transaction.
            if (m_widths[i] > 0 && field.value.toString().size() > m_widths[i])
                throw Error(QStringLiteral("مقدار ستون «") + QLatin1String(field.column) +
                            QStringLiteral("» جدول «") + m_table + QStringLiteral("» بیش از ") +
                            QString::number(m_widths[i]) + QStringLiteral(" نویسه است"));
            m_pending << field.value;
        }
        // A full batch is written at once, so at most one partial batch waits for flush().
        if (++m_pendingRows == m_batchRows)
            flush();
    }

    // Writes the rows still waiting; a partial batch gets a statement of its own size.
    void flush()
    {
        if (m_pendingRows == 0)
            return;
        // A partial batch gets a statement sized to its row count, prepared on the spot and not
        // kept.
        if (m_pendingRows < m_batchRows) {
            QSqlQuery partial = prepare(m_pendingRows);
            write(partial);
            return;
        }
        if (!m_fullBatch)
            m_fullBatch = prepare(m_batchRows);
        write(*m_fullBatch);
    }

    int rows() const { return m_rows; }

private:
    // Well below the bound parameters SQLite and PostgreSQL accept in one statement.
    static constexpr int kParametersPerStatement = 4000;
    static constexpr int kMaxBatchRows = 200;

    void setColumns(const Fields &fields)
    {
        for (const Field &field : fields) {
            // Every named column must exist in the schema's definition of the table, or the row is
            // refused.
            const data::Column *column = m_definition.column(QString::fromLatin1(field.column));
            if (!column)
                throw std::logic_error("sample row names a column the table lacks");
            m_columns.push_back(field.column);
            // Non-text columns get width 0, which turns the width check off for them.
            m_widths.push_back(column->type == data::ColumnType::Text ? column->width : 0);
            m_names << m_database.quote(column->name);
        }
        // With 32 columns a batch is 4000 / 32 = 125 rows; with 10 columns 400 is clamped to 200;
        // with more than 4000 columns the 0 is clamped to 1.
        m_batchRows = std::clamp(kParametersPerStatement / int(fields.size()), 1, kMaxBatchRows);
    }

    void write(QSqlQuery &query)
    {
        // Values are bound by position in the order they were queued, row after row, matching the
        // order of the placeholders.
        for (qsizetype i = 0; i < m_pending.size(); ++i)
            query.bindValue(int(i), m_pending.at(i));
        m_database.run(query);
        // rows() counts only rows already sent, which is why run() flushes every writer before
        // reading the counts.
        m_rows += m_pendingRows;
        m_pending.clear();
        m_pendingRows = 0;
    }

    QSqlQuery prepare(int rows)
    {
        // For 3 columns and 2 rows the statement is "INSERT INTO t (a, b, c) VALUES (?, ?, ?), (?,
        // ?, ?)", with quoted names.
        QStringList marks(m_columns.size(), QStringLiteral("?"));
        const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList values(rows, row);
        return m_database.prepare(QStringLiteral("INSERT INTO ") + m_database.quote(m_table) +
                                  QStringLiteral(" (") + m_names.join(QStringLiteral(", ")) +
                                  QStringLiteral(") VALUES ") + values.join(QStringLiteral(", ")));
    }

    Database &m_database;
    QString m_table;
    const data::TableDef &m_definition;
    std::vector<const char *> m_columns;
    std::vector<int> m_widths;
    QStringList m_names;
    // Stays 1 until the first row sets the real batch size.
    int m_batchRows = 1;
    // Prepared at the first full batch and reused for every later one.
    std::optional<QSqlQuery> m_fullBatch;
    QVariantList m_pending;
    int m_pendingRows = 0;
    int m_rows = 0;
};

// A month as one number, so instalment histories can step back across years.
struct Month {
    int index; // year × 12 + month − 1

    // of(10, 12) is 120 + 11 = 131, month 12 of year 10; plus(1) gives 132, which reads as year
    // 11, month 1.
    static Month of(int year, int month) { return {year * 12 + month - 1}; }
    int year() const { return index / 12; }
    QString monthText() const { return QString::number(index % 12 + 1); }
    QString yearText() const { return QString::number(year()); }
    Month plus(int months) const { return {index + months}; }
};

struct City {
    int code;
    QString name;
};

struct FundType {
    int code;
    QString name;
};

struct FixedData {
    // Written once as the year's fixed data and used for every allowance below, so the sample rows
    // agree with it. familyAllowance() is 11000 × 1000 = 11,000,000; childAllowance() is
    // 1,100,000; familyArrears() is 1000 × 1000 × 3 = 3,000,000; childArrears() is 300,000.
    qint64 annualCoefficient = 11000;
    qint64 familyPoints = 1000;
    qint64 childPoints = 100;
    qint64 class2 = 1200000;
    qint64 class3 = 2400000;
    qint64 supplementary = 850000;
    qint64 lifeInsurance = 150000;
    qint64 lifeInsuranceEmployer = 300000;
    qint64 coefficientIncrease = 1000;
    qint64 arrearsMonths = 3;

    qint64 familyAllowance() const { return annualCoefficient * familyPoints; }
    qint64 childAllowance() const { return annualCoefficient * childPoints; }
    qint64 familyArrears() const { return familyPoints * coefficientIncrease * arrearsMonths; }
    qint64 childArrears() const { return childPoints * coefficientIncrease * arrearsMonths; }
};

struct Person {
    QString name;
    QString family;
    QString fatherName;
    bool male = true;
    int birthYear = 0;
    QString nationalCode;

    QString fullName() const { return name + QLatin1Char(' ') + family; }
};

struct HeirPlan {
    QString relation;
    bool active;
};

// Families of movazafin cases. The first cases take them in this order, so a few cases already
// show every relation and both statuses; later cases pick at random.
const QList<QList<HeirPlan>> &heirFamilies()
{
    // Only the second family has a second wife; writeCase always makes that deceased male.
    static const QList<QList<HeirPlan>> families{
        {{kFirstWife, true}, {kDaughter, true}, {kSon, true}},
        {{kFirstWife, true}, {kSecondWife, true}, {kSon, true}, {kDaughter, false}},
        {{kFather, true}, {kMother, true}},
        {{kFirstWife, true}},
        {{kMother, true}, {kFather, false}},
        {{kFirstWife, false}, {kDaughter, true}},
        {{kFirstWife, true}, {kSon, true}},
        {{kDaughter, true}, {kSon, false}},
        {{kFirstWife, true}, {kDaughter, true}, {kDaughter, true}, {kSon, true}},
    };
    return families;
}

bool hasRelation(const QList<HeirPlan> &family, const QString &relation)
{
    for (const HeirPlan &plan : family) {
        if (plan.relation == relation)
            return true;
    }
    return false;
}

struct Heir {
    QString relation;
    bool active = true;
    Person person;
    // Set by makeHeirs for children only; it stays empty for wives and parents.
    QString childAllowanceStatus; // children only
    bool isChild() const { return relation == kDaughter || relation == kSon; }
};

// One run of the generator: the lists, counters and writers it works with.
class Seeder {
public:
    // The reference lists and the loan and share tables have fixed names, while the five yearly
    // tables get the year in their names. m_lastPaidMonth is month 12 of the year before the
    // working year.
    Seeder(Database &database, const QString &year, quint64 seed)
        : m_database(database), m_year(year), m_yearNumber(year.toInt()), m_random(seed),
          m_lastPaidMonth(Month::of(m_yearNumber - 1, 12)), m_shahr(database, u"shahr"_s),
          m_bank(database, u"bank"_s), m_listVam(database, u"list_vam"_s),
          m_fixedData(database, table(u"Data_sabet")),
          m_retirees(database, table(u"moshakhasat_ashkhas")),
          m_dependants(database, table(u"farzandan")),
          m_cases(database, table(u"moshakhasat_movazafin")),
          m_heirs(database, table(u"zir_form_movazafin")), m_loans(database, u"vam_kasr"_s),
          m_loanInstalments(database, u"zir_kasr_vam"_s), m_shares(database, u"saham"_s),
          m_shareInstalments(database, u"zir_saham"_s)
    {
        // The offset is drawn from the seed, so the national codes of a run shift with it.
        m_codeOffset = m_random.between(0, qint64(kCodeSpace) - 1);
    }

    DemoCounts run(int retirees, int cases)
    {
        // Checked before the transaction opens, so a missing table fails before anything starts.
        requireTables();
        data::Transaction transaction(m_database);
        // Counted inside the transaction that also holds the inserts.
        requireEmptyYear();
        prepareLists();
        startNumbers();
        writeFixedData();
        for (int i = 0; i < retirees; ++i)
            writeRetiree();
        // Each case gets its index, so the first cases take the heir families in list order.
        for (int i = 0; i < cases; ++i)
            writeCase(i);
        // All twelve writers are flushed so every waiting batch is written before the commit.
        for (RowWriter *writer : writers())
            writer->flush();
        transaction.commit();
        // Only rows for people, cases, loans, share plans and instalments are reported; rows added
        // to the reference lists are not.
        return {m_retirees.rows(), m_dependants.rows(),      m_cases.rows(),
                m_heirs.rows(),    m_loans.rows(),           m_loanInstalments.rows(),
                m_shares.rows(),   m_shareInstalments.rows()};
    }

private:
    std::array<RowWriter *, 12> writers()
    {
        return {
            &m_shahr, &m_bank,  &m_listVam, &m_fixedData,       &m_retirees, &m_dependants,
            &m_cases, &m_heirs, &m_loans,   &m_loanInstalments, &m_shares,   &m_shareInstalments};
    }

    QString table(QStringView base) const { return data::yearlyTableName(base.toString(), m_year); }

    static QStringList sharedTables()
    {
        return {u"shahr"_s,        u"bank"_s,  u"list_vam"_s, u"vam_kasr"_s,
                u"zir_kasr_vam"_s, u"saham"_s, u"zir_saham"_s};
    }

    QStringList yearTables() const
    {
        return {table(u"moshakhasat_ashkhas"), table(u"moshakhasat_movazafin"), table(u"farzandan"),
                table(u"zir_form_movazafin"), table(u"Data_sabet")};
    }

    void requireTables()
    {
        // Every shared and yearly table must exist; the message names the first missing one.
        for (const QString &name : sharedTables() + yearTables()) {
            if (!m_database.tableExists(name))
                throw Error(QStringLiteral("جداول سال ") + m_year +
                            QStringLiteral(" در پایگاه داده ساخته نشده است (جدول «") + name +
                            QStringLiteral("» وجود ندارد)؛ ابتدا init --year ") + m_year +
                            QStringLiteral(" را اجرا کنید"));
        }
    }

    // Sample data goes into an empty year only; it never mixes with rows already entered.
    void requireEmptyYear()
    {
        // A row in any yearly table refuses the run; the shared tables may already hold rows.
        for (const QString &name : yearTables()) {
            const qint64 rows =
                m_database.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + m_database.quote(name))
                    .toLongLong();
            if (rows > 0)
                throw Error(
                    QStringLiteral("جدول «") + name + QStringLiteral("» از پیش ") +
                    QString::number(rows) +
                    QStringLiteral(
                        " رکورد دارد؛ داده‌های نمونه فقط در سال "
                        "خالی "
                        "ثبت "
                        "می‌شود و چیزی تغییر نکرد"));
        }
    }

    // The reference lists are shared by every year: filled when empty, otherwise used as they are.
    void prepareLists()
    {
        // Stored lists are read in code order and reused; the built-in names are inserted only
        // when the query returns nothing.
        QSqlQuery cities =
            m_database.exec(u"SELECT cod, shahr FROM shahr WHERE shahr IS NOT NULL ORDER BY cod"_s);
        while (cities.next())
            m_cities << City{cities.value(0).toInt(), cities.value(1).toString()};
        if (m_cities.isEmpty()) {
            for (QStringView name : kCities) {
                // Codes follow position, so the first built-in city gets code 1.
                m_cities << City{int(m_cities.size()) + 1, name.toString()};
                m_shahr.insert({{"cod", m_cities.last().code}, {"shahr", name.toString()}});
            }
        }

        QSqlQuery banks = m_database.exec(
            u"SELECT onvan_bank FROM bank WHERE onvan_bank IS NOT NULL ORDER BY "_s +
            m_database.quote(u"ID"_s));
        while (banks.next())
            m_banks << banks.value(0).toString();
        if (m_banks.isEmpty()) {
            for (QStringView name : kBanks) {
                m_banks << name.toString();
                // The branch takes the first city's name, and the city list is filled by this
                // point.
                m_bank.insert({{"onvan_bank", name.toString()},
                               {"sh_hesab", m_random.digits(13, true)},
                               {"sh_shaba", QString(u"IR"_s + m_random.digits(24, false))},
                               {"cod_shobe", int(m_random.between(1000, 9999))},
                               {"onvan_shobe", QString(u"شعبه مرکزی "_s + m_cities.first().name)}});
            }
        }

        QSqlQuery funds = m_database.exec(
            u"SELECT cod_vam, onvan_vam FROM list_vam WHERE onvan_vam IS NOT NULL ORDER BY cod_vam"_s);
        while (funds.next())
            m_fundTypes << FundType{funds.value(0).toInt(), funds.value(1).toString()};
        if (m_fundTypes.isEmpty()) {
            for (QStringView name : kFundTypes) {
                m_fundTypes << FundType{int(m_fundTypes.size()) + 1, name.toString()};
                m_listVam.insert(
                    {{"cod_vam", m_fundTypes.last().code}, {"onvan_vam", name.toString()}});
            }
        }
    }

    // Ledger numbers and loan identifiers continue after those the shared loan tables already
    // hold, so another year's sample loans never attach to this year's people.
    void startNumbers()
    {
        // MAX over an empty table is NULL, and a null QVariant reads as 0, so an empty table makes
        // the next identifier 1.
        auto largest = [this](const char *column, const char *table) {
            return m_database
                .scalar(u"SELECT MAX("_s + m_database.quote(QLatin1String(column)) + u") FROM "_s +
                        m_database.quote(QLatin1String(table)))
                .toLongLong();
        };
        // The first ledger is at least 1001 and above every ledger in both loan tables: with 1500
        // in vam_kasr and an empty saham it is 1501.
        m_nextLedger = std::max<qint64>({1001, largest("sh_daftar_kol", "vam_kasr") + 1,
                                         largest("sh_daftar_kol", "saham") + 1});
        m_nextLoanId = largest("shnase_vam", "vam_kasr") + 1;
        m_nextShareId = largest("shnase_vam", "saham") + 1;
    }

    void writeFixedData()
    {
        m_fixedData.insert({{"zarib_salane", m_fixed.annualCoefficient},
                            {"emtiyaz_aele", m_fixed.familyPoints},
                            {"emtiyaz_hagh_olad", m_fixed.childPoints},
                            {"tabai_2", m_fixed.class2},
                            {"tabai_3", m_fixed.class3},
                            {"bime_takmili", m_fixed.supplementary},
                            {"bime_omr", m_fixed.lifeInsurance},
                            {"bime_omr_dastgah", m_fixed.lifeInsuranceEmployer},
                            {"tafavot_zarib_salane", m_fixed.coefficientIncrease},
                            {"tedad_mah", m_fixed.arrearsMonths}});
    }

    qint64 nextLedger()
    {
        const qint64 ledger = m_nextLedger;
        // Gaps of 1 to 3 keep ledgers strictly increasing, so no two people of a run share one.
        m_nextLedger += m_random.between(1, 3);
        return ledger;
    }

    QString nextNationalCode()
    {
        // Counter 0 gives the offset itself; counter 1 gives offset + 387420489 taken modulo 10^9.
        // Because 3^18 has no factor of 2 or 5, counters below 10^9 all give different bodies.
        const quint64 body = (m_codeCounter++ * kCodeMultiplier + m_codeOffset) % kCodeSpace;
        // The body is zero-padded to nine digits, so 42 becomes "000000042" before the check digit
        // is added.
        const QString firstNine = QStringLiteral("%1").arg(body, 9, 10, QLatin1Char('0'));
        return firstNine + QString::number(DemoDataGenerator::nationalCodeCheckDigit(firstNine));
    }

    Person makePerson(bool male, int birthYear, const QString &family)
    {
        // The father's name is drawn from the male names independently of the person's own name.
        return {male ? pick(m_random, kMaleNames) : pick(m_random, kFemaleNames),
                family,
                pick(m_random, kMaleNames),
                male,
                birthYear,
                nextNationalCode()};
    }

    QString date(int year)
    {
        // Days stop at 29, so any month gives a valid day.
        return data::formatSolarDate(
            {year, int(m_random.between(1, 12)), int(m_random.between(1, 29))});
    }

    QString date(Month month)
    {
        return data::formatSolarDate(
            {month.year(), month.index % 12 + 1, int(m_random.between(1, 29))});
    }

    const City &city() { return pick(m_random, m_cities); }

    // A four-digit prefix plus seven digits makes an eleven-digit number.
    QString mobile() { return pick(m_random, kMobilePrefixes) + m_random.digits(7, false); }

    QString address(const City &city)
    {
        const QString street = pick(m_random, kStreets);
        const qint64 alley = m_random.between(1, 40);
        const qint64 number = m_random.between(1, 250);
        return city.name + u"، خیابان "_s + street + u"، کوچه "_s + QString::number(alley) +
               u"، پلاک "_s + QString::number(number);
    }

    // A fixed three-digit prefix plus eight digits, the first of them non-zero.
    QString landline() { return u"071"_s + m_random.digits(8, true); }

    QString physicalStatus()
    {
        const qint64 roll = m_random.between(1, 100);
        // A roll of 1–85 gives kAlive, 86–95 the second status and 96–100 the third.
        return roll <= 85 ? kAlive
                          : (roll <= 95 ? QStringLiteral("جانباز") : QStringLiteral("زوجین"));
    }

    // Identity columns the two registers share, from name to the city of service.
    Fields identityFields(const Person &person, qint64 ledger, const QString &retirementDate,
                          const QString &lifeStatus, const City &service)
    {
        // The birthplace is drawn apart from the city of service passed in.
        const City &birthPlace = city();
        return {{"name", person.name},
                {"family", person.family},
                {"name_pedar", person.fatherName},
                {"vaziyat_jesmani", physicalStatus()},
                {"sh_sh", int(m_random.between(1, 99999))},
                {"cod_shahr", birthPlace.code},
                {"onvan_shahr", birthPlace.name},
                {"sh_daftar_kol", ledger},
                {"cod_meli", person.nationalCode},
                {"t_tavalod", date(person.birthYear)},
                {"t_bazneshastegi", retirementDate},
                {"vaziyat_hayati", lifeStatus},
                {"mahal_kar", m_random.chance(50) ? QStringLiteral("مسکن") : QStringLiteral("راه")},
                {"cod_shahr_khedmat", service.code},
                {"onvan_shahr_khedmat", service.name}};
    }

    // Every random draw here moves the shared sequence, so reordering these steps changes all
    // later data for a given seed.
    void writeRetiree()
    {
        const qint64 ledger = nextLedger();
        const bool male = m_random.chance(80);
        // Ages run from 52 to 88 in the working year.
        const int birthYear = m_yearNumber - int(m_random.between(52, 88));
        const Person person = makePerson(male, birthYear, pick(m_random, kSurnames));
        // Retirement comes 50 to 62 years after birth, but never later than the year before the
        // working year.
        const int retirementYear =
            std::min(m_yearNumber - 1, person.birthYear + int(m_random.between(50, 62)));
        const City &service = city();

        // The result is 0, 1 or 2 spouses, and 2 only for a male retiree.
        const int spouses = m_random.chance(78) ? (male && m_random.chance(3) ? 2 : 1) : 0;
        static const int childCounts[] = {0, 1, 1, 2, 2, 2, 3, 3, 4, 5};
        // Ten equally likely entries, so 2 children (three entries) is the most common count and 5
        // the rarest.
        const int children = childCounts[m_random.between(0, 9)];
        writeDependants(person, ledger, spouses, children);

        // A multiple of 1000 from 25,000,000 to 95,000,000.
        const qint64 pension = m_random.between(25000, 95000) * 1000;
        const QString sendsInsurance = m_random.chance(90) ? kYes : kNo;
        // The spouses plus up to all of the children.
        const int class1 = spouses + int(m_random.between(0, children));
        const int class2 = m_random.chance(10) ? int(m_random.between(1, 2)) : 0;
        const int class3 = m_random.chance(5) ? 1 : 0;
        // From 1 up to the whole family, the retiree included.
        const int supplementary =
            m_random.chance(60) ? int(m_random.between(1, 1 + spouses + children)) : 0;
        const int loans = m_random.chance(30) ? int(m_random.between(1, 2)) : 0;
        // Loans are written first because the retiree's kasr_vam is the sum of the instalments
        // still open.
        const qint64 loanDeduction = writeLoans(ledger, person.nationalCode, loans);
        if (m_random.chance(12))
            writeSharePlan(ledger, person.nationalCode);

        const QString retired = date(retirementYear);
        const QString lifeStatus = m_random.chance(97) ? kAlive : kDeceased;
        Fields fields = identityFields(person, ledger, retired, lifeStatus, service);
        // bime_salamat is 0 when insurance is not sent; tedad_daftarche counts the retiree plus
        // class1.
        fields += Fields{{"khales_hoghogh", pension},
                         {"sh_bime", m_random.between(10000000, 99999999)},
                         {"ersal_bime", sendsInsurance},
                         {"aele_mandi", spouses > 0 ? m_fixed.familyAllowance() : 0},
                         {"hagh_olad", m_fixed.childAllowance() * children},
                         {"tedad_olad", children},
                         {"kasr_vam", loanDeduction},
                         {"bime_takmili", supplementary * m_fixed.supplementary},
                         {"sh_hesab", m_random.digits(13, true)},
                         {"bime_salamat", sendsInsurance == kNo ? 0 : people::healthInsuranceAmount(pension)},
                         {"tedad_daftarche", 1 + class1},
                         {"kanon1", m_random.chance(50) ? 150000 : 0},
                         {"kanon2", m_random.chance(20) ? 80000 : 0},
                         {"tabai_1_tedad", class1},
                         {"tabai_2_tedad", class2},
                         {"tabai_2_mablagh", class2 * m_fixed.class2},
                         {"tabai_3_tedad", class3},
                         {"tabai_3_mablagh", class3 * m_fixed.class3},
                         {"bime_takmili_tedad", supplementary},
                         {"sh_parvande", QString::number(m_random.between(1000, 99999))},
                         {"adres", address(service)},
                         {"tel_1", mobile()},
                         {"tel_2", m_random.chance(70) ? QVariant(landline()) : QVariant()},
                         {"tel_3", m_random.chance(15) ? QVariant(mobile()) : QVariant()},
                         {"moavaghe_olad", m_fixed.childArrears() * children},
                         {"moavaghe_aele", spouses > 0 ? m_fixed.familyArrears() : 0},
                         {"moavaghe_bime", 0},
                         {"bime_omr", m_fixed.lifeInsurance},
                         {"bime_omr_dastgah", m_fixed.lifeInsuranceEmployer},
                         {"moavaghe_tabai_2", 0},
                         {"moavaghe_tabai_3", 0}};
        m_retirees.insert(fields);
    }

    void writeDependants(const Person &retiree, qint64 ledger, int spouses, int children)
    {
        // Spouses come first, then children. A spouse is of the other sex, born the same year,
        // with a surname of their own; a child takes the retiree's surname and is born 25 years
        // later.
        for (int i = 0; i < spouses + children; ++i) {
            const bool spouse = i < spouses;
            const Person dependant =
                spouse ? makePerson(!retiree.male, retiree.birthYear, pick(m_random, kSurnames))
                       : makePerson(m_random.chance(50), retiree.birthYear + 25, retiree.family);
            m_dependants.insert({{"sh_daftar_kol", ledger},
                                 {"cod_meli_asli", retiree.nationalCode.toLongLong()},
                                 {"noe", spouse ? kSpouse : kChild},
                                 {"name_family", dependant.fullName()},
                                 {"cod_meli", dependant.nationalCode}});
        }
    }

    void writeCase(int caseIndex)
    {
        const QList<QList<HeirPlan>> &families = heirFamilies();
        // The first families.size() cases, nine here, take the families in order; later ones pick
        // at random.
        const QList<HeirPlan> &family =
            caseIndex < families.size() ? families.at(caseIndex) : pick(m_random, families);
        const bool hasParents = hasRelation(family, kFather) || hasRelation(family, kMother);
        const bool male = hasRelation(family, kSecondWife) || m_random.chance(85);
        // A deceased with parents among the heirs is 35 to 50; any other is 55 to 90.
        const int age = int(hasParents ? m_random.between(35, 50) : m_random.between(55, 90));
        const Person deceased = makePerson(male, m_yearNumber - age, pick(m_random, kSurnames));
        const int deathYear = m_yearNumber - int(m_random.between(1, 10));
        // Death falls 1 to 10 years before the working year, and retirement no later than the
        // death year.
        const int retirementYear =
            std::min(deathYear, deceased.birthYear + int(m_random.between(50, 60)));
        const qint64 ledger = nextLedger();
        const City &service = city();

        const QList<Heir> heirs = makeHeirs(family, deceased);
        qint64 loanDeduction = 0;
        // Only active heirs get loans or share plans, filed under the case's ledger with the
        // heir's own code.
        for (const Heir &heir : heirs) {
            if (heir.active && m_random.chance(15))
                loanDeduction += writeLoans(ledger, heir.person.nationalCode, 1);
            if (heir.active && m_random.chance(8))
                writeSharePlan(ledger, heir.person.nationalCode);
        }

        const qint64 pension = m_random.between(20000, 70000) * 1000;
        const QString sendsInsurance = m_random.chance(85) ? kYes : kNo;
        const qint64 health = sendsInsurance == kYes ? people::healthInsuranceAmount(pension) : 0;
        const int supplementary = m_random.chance(40) ? int(m_random.between(1, heirs.size())) : 0;
        const QString noChildAllowance = m_random.chance(5) ? kTrue : kFalse;
        const QString noFamilyAllowance = m_random.chance(5) ? kTrue : kFalse;
        const HeirTotals totals =
            writeHeirs(heirs, deceased, ledger, service,
                       {pension, health, supplementary * m_fixed.supplementary, loanDeduction},
                       noChildAllowance == kTrue);
        // The family allowance needs the exclusion flag to be False and at least one active first
        // wife.
        const bool familyAllowance = noFamilyAllowance == kFalse && totals.activeFirstWives > 0;

        const QString retired = date(retirementYear);
        Fields fields = identityFields(deceased, ledger, retired, kDeceased, service);
        fields += Fields{{"khales_hoghogh", pension},
                         {"sh_bime", m_random.between(10000000, 99999999)},
                         {"ersal_bime", sendsInsurance},
                         {"aele_mandi", familyAllowance ? m_fixed.familyAllowance() : 0},
                         {"hagh_olad", totals.childAllowance},
                         {"tedad_olad", totals.activeChildren},
                         {"kasr_vam", loanDeduction},
                         {"bime_takmili", supplementary * m_fixed.supplementary},
                         {"sh_hesab", m_random.digits(13, true)},
                         {"bime_salamat", health},
                         {"tedad_daftarche", totals.active},
                         {"kanon1", 0},
                         {"kanon2", 0},
                         {"tabai_1_tedad", 0},
                         {"tabai_2_tedad", 0},
                         {"tabai_2_mablagh", 0},
                         {"tabai_3_tedad", 0},
                         {"tabai_3_mablagh", 0},
                         {"bime_takmili_tedad", supplementary},
                         {"sh_parvande", QString::number(m_random.between(1000, 99999))},
                         {"adres", address(service)},
                         {"tel_1", mobile()},
                         {"tel_2", m_random.chance(60) ? QVariant(landline()) : QVariant()},
                         {"tel_3", QVariant()},
                         {"t_fot", date(deathYear)},
                         {"tik_mohasebe", noChildAllowance},
                         {"tik_mohasebe_2", noFamilyAllowance},
                         {"moavaghe_olad", totals.childArrears},
                         {"moavaghe_aele", familyAllowance ? m_fixed.familyArrears() : 0}};
        m_cases.insert(fields);
    }

    QList<Heir> makeHeirs(const QList<HeirPlan> &family, const Person &deceased)
    {
        QList<Heir> heirs;
        for (const HeirPlan &plan : family) {
            Heir heir{plan.relation, plan.active, {}, {}};
            if (plan.relation == kFirstWife || plan.relation == kSecondWife) {
                // A wife is born between 3 years before and 10 years after the deceased.
                const int birthYear = deceased.birthYear + int(m_random.between(-3, 10));
                heir.person = makePerson(!deceased.male, birthYear, pick(m_random, kSurnames));
            } else if (plan.relation == kFather || plan.relation == kMother) {
                const bool father = plan.relation == kFather;
                // Parents are 20 to 35 years older. The father keeps the deceased's surname and
                // takes the deceased's father's name, so the two records agree.
                const int birthYear = deceased.birthYear - int(m_random.between(20, 35));
                heir.person = makePerson(father, birthYear,
                                         father ? deceased.family : pick(m_random, kSurnames));
                if (father)
                    heir.person.name = deceased.fatherName;
            } else {
                // A child is born 20 to 40 years after the deceased, but no later than the year
                // before the working year.
                const int birthYear =
                    std::min(m_yearNumber - 1, deceased.birthYear + int(m_random.between(20, 40)));
                heir.person = makePerson(plan.relation == kSon, birthYear, deceased.family);
                // Children under 20 always get kHas; older ones get it by chance.
                heir.childAllowanceStatus =
                    m_yearNumber - birthYear < 20 || m_random.chance(40) ? kHas : kHasNot;
            }
            heirs << heir;
        }
        return heirs;
    }

    struct CaseAmounts {
        qint64 pension;
        qint64 health;
        qint64 supplementary;
        qint64 loanDeduction;
    };

    struct HeirTotals {
        qint64 childAllowance = 0;
        qint64 childArrears = 0;
        int active = 0;
        int activeChildren = 0;
        int activeFirstWives = 0;
    };

    // The case's amounts divided among its active heirs, as saving a case divides them.
    HeirTotals writeHeirs(const QList<Heir> &heirs, const Person &deceased, qint64 ledger,
                          const City &service, const CaseAmounts &amounts, bool noChildAllowance)
    {
        HeirTotals totals;
        for (const Heir &heir : heirs) {
            if (heir.active) {
                ++totals.active;
                totals.activeChildren += heir.isChild() ? 1 : 0;
                totals.activeFirstWives += heir.relation == kFirstWife ? 1 : 0;
            }
        }
        const int n = totals.active;
        // Integer division drops the remainder: 50,000,000 among 3 active heirs gives 16,666,666
        // each. With no active heir each share is 0.
        const auto share = [n](qint64 amount) { return n > 0 ? amount / n : 0; };
        // Every heir, inactive ones included, carries the loan share; with no active heir the
        // whole deduction is kept.
        const qint64 loanShare = amounts.loanDeduction > 0
                                     ? (n > 0 ? amounts.loanDeduction / n : amounts.loanDeduction)
                                     : 0;
        int code = 0;
        for (const Heir &heir : heirs) {
            // Drawn for every heir, active or not, so the random sequence does not depend on
            // status.
            const bool deductsInsurance = m_random.chance(85);
            qint64 childAllowance = 0;
            // Only an active child not marked kHasNot gets the allowance, and only when the case
            // is not excluded from it.
            if (heir.active && !noChildAllowance && heir.isChild() &&
                heir.childAllowanceStatus != kHasNot)
                childAllowance = m_fixed.childAllowance();
            const qint64 childArrears = childAllowance > 0 ? m_fixed.childArrears() : 0;
            totals.childAllowance += childAllowance;
            totals.childArrears += childArrears;
            const int class3 = m_random.chance(5) ? 1 : 0;
            m_heirs.insert({{"sh_daftar_kol", ledger},
                            {"cod_meli_asli", deceased.nationalCode.toLongLong()},
                            {"noe", heir.relation},
                            {"cod", ++code},
                            {"name", heir.person.name},
                            {"family", heir.person.family},
                            {"t_tavalod", date(heir.person.birthYear)},
                            {"onvan_bank", pick(m_random, m_banks)},
                            {"sh_hesab", m_random.digits(13, true)},
                            {"cod_meli", heir.person.nationalCode},
                            {"sh_bime", m_random.digits(10, true)},
                            {"kanon1", m_random.chance(30) ? 100000 : 0},
                            {"kanon2", 0},
                            {"kasr_bime", deductsInsurance ? kYes : kNo},
                            {"bime_salamat",
                             nullWhen(!heir.active || !deductsInsurance, share(amounts.health))},
                            {"bime_takmili", nullWhen(!heir.active, share(amounts.supplementary))},
                            {"tabai_3_tedad", class3},
                            {"tabai_3_mablagh", class3 * m_fixed.class3},
                            {"hoghogh_nakhales", nullWhen(!heir.active, share(amounts.pension))},
                            {"hagh_olad", nullWhen(!heir.active, childAllowance)},
                            {"kasr_vam", loanShare},
                            {"vaziyat_hayati", heir.active ? kActive : kInactive},
                            {"vaziyat_olad", nullWhen(!heir.isChild(), heir.childAllowanceStatus)},
                            {"cod_shahr_khedmat", service.code},
                            {"onvan_shahr_khedmat", service.name},
                            {"moavaghe_bime", 0},
                            {"moavaghe_olad", childArrears},
                            {"moavaghe_tabai_3", 0}});
        }
        return totals;
    }

    // `count` loans of one person, some paid off, each with the instalments the salary lists took
    // up to the end of the previous year. Returns the monthly deduction of the open ones.
    qint64 writeLoans(qint64 ledger, const QString &nationalCode, int count)
    {
        qint64 openDeduction = 0;
        for (int i = 0; i < count; ++i) {
            const FundType &fund = pick(m_random, m_fundTypes);
            // From 500,000 to 6,000,000 in steps of 100,000.
            const qint64 instalment = m_random.between(5, 60) * 100000;
            const int instalments = int(m_random.between(6, 60));
            // The last instalment may be smaller than the others.
            const qint64 amount =
                instalment * (instalments - 1) + m_random.between(1, instalment / 100000) * 100000;
            const bool paidOff = m_random.chance(35);
            // A loan not paid off has at most instalments − 1 paid, so its balance stays above 0;
            // a paid-off loan's instalments add up to the exact amount.
            const int paid = paidOff ? instalments : int(m_random.between(0, instalments - 1));
            const Month last =
                paidOff ? m_lastPaidMonth.plus(-int(m_random.between(1, 24))) : m_lastPaidMonth;
            // With 3 paid and the last month being month 12 of year 10, payments fall in months
            // 10, 11 and 12. With none paid, the first month is one past the last and no
            // instalment is written.
            const Month first = last.plus(1 - paid);
            const qint64 identifier = m_nextLoanId++;
            qint64 taken = 0;
            for (int p = 0; p < paid; ++p) {
                // The min keeps the final deduction from going past the amount.
                const qint64 deduction = std::min(instalment, amount - taken);
                writeInstalment(m_loanInstalments, ledger, nationalCode, identifier, first.plus(p),
                                deduction);
                taken += deduction;
            }
            const qint64 balance = amount - taken;
            if (balance > 0)
                openDeduction += instalment;
            m_loans.insert({{"sh_daftar_kol", ledger},
                            {"cod_meli", nationalCode.toLongLong()},
                            {"tarikh", date(first.plus(-1))},
                            {"cod_vam", fund.code},
                            {"onvan_vam", fund.name},
                            {"mablagh_vam", amount},
                            {"mablagh_ghest", instalment},
                            {"tedad_ghest", instalments},
                            {"mande_kol", balance},
                            {"shnase_vam", identifier},
                            {"ghest_pardakht_shode", paid},
                            {"tik", QVariant()}});
        }
        return openDeduction;
    }

    // A share plan still being paid: "سهام" with an initial amount, "متفرقه" without one; the
    // running total is the initial amount plus every instalment paid.
    void writeSharePlan(qint64 ledger, const QString &nationalCode)
    {
        const FundType &fund = pick(m_random, m_fundTypes);
        const bool shares = m_random.chance(50);
        // Only the share type has an initial amount; the other type starts from 0 and stores a
        // null.
        const qint64 initial = shares ? m_random.between(10, 200) * 100000 : 0;
        const qint64 instalment = m_random.between(2, 20) * 50000;
        // Every plan has 1 to 30 paid months, ending at the last paid month.
        const int paid = int(m_random.between(1, 30));
        const Month first = m_lastPaidMonth.plus(1 - paid);
        const qint64 identifier = m_nextShareId++;
        for (int p = 0; p < paid; ++p)
            writeInstalment(m_shareInstalments, ledger, nationalCode, identifier, first.plus(p),
                            instalment);
        m_shares.insert({{"sh_daftar_kol", ledger},
                         {"cod_meli", nationalCode.toLongLong()},
                         {"tarikh", date(first.plus(-1))},
                         {"cod_vam", fund.code},
                         {"onvan_vam", fund.name},
                         {"mablagh_vam", nullWhen(!shares, initial)},
                         {"mablagh_ghest", instalment},
                         {"tedad_ghest", QVariant()},
                         {"mande_kol", initial + instalment * paid},
                         {"shnase_vam", identifier},
                         {"ghest_pardakht_shode", QVariant()},
                         {"tik", QVariant()},
                         {"noe_saham", shares ? kShares : kMiscellaneous}});
    }

    static void writeInstalment(RowWriter &writer, qint64 ledger, const QString &nationalCode,
                                qint64 identifier, Month month, qint64 amount)
    {
        // Month and year are stored as text, the month without a leading zero.
        writer.insert({{"sh_daftar_kol", ledger},
                       {"cod_meli", nationalCode.toLongLong()},
                       {"shnase_vam", identifier},
                       {"mablagh", amount},
                       {"mah", month.monthText()},
                       {"sal", month.yearText()}});
    }

    Database &m_database;
    QString m_year;
    int m_yearNumber;
    DemoRandom m_random;
    FixedData m_fixed;
    Month m_lastPaidMonth;
    QList<City> m_cities;
    QStringList m_banks;
    QList<FundType> m_fundTypes;
    qint64 m_nextLedger = 0;
    qint64 m_nextLoanId = 0;
    qint64 m_nextShareId = 0;
    quint64 m_codeCounter = 0;
    quint64 m_codeOffset = 0;
    RowWriter m_shahr;
    RowWriter m_bank;
    RowWriter m_listVam;
    RowWriter m_fixedData;
    RowWriter m_retirees;
    RowWriter m_dependants;
    RowWriter m_cases;
    RowWriter m_heirs;
    RowWriter m_loans;
    RowWriter m_loanInstalments;
    RowWriter m_shares;
    RowWriter m_shareInstalments;
};

} // namespace

DemoDataGenerator::DemoDataGenerator(Database &database, QString year, quint64 seed)
    : m_database(database), m_year(std::move(year)), m_seed(seed)
{
    // The year is checked once here, before any Seeder is built.
    data::requireValidYear(m_year);
}

DemoCounts DemoDataGenerator::generate(int retirees, int cases)
{
    // A fresh Seeder on each call restarts the random sequence from the seed and reads the shared
    // lists again.
    return Seeder(m_database, m_year, m_seed).run(retirees, cases);
}

} // namespace pension::cli
