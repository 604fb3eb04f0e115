/*
 * Builds an old-style source database with two seeded rows in every table of the years 1396 and
 * 1397, exports it to CSV, imports that into an empty target and compares what lands there. SetUp
 * fills the source and the export folder. importFrom opens a source string by its prefix and
 * imports it into db(). expectSameTables and rowsOf compare the tables line by line, leaving out
 * passwords and setting aside the import's own history row. The other tests write small CSV
 * folders by hand to check that each bad value, file or source is reported by name, and that a
 * refused import leaves the target without rows.
 */
#include "import/database_import.h"

#include "data/error.h"
#include "data/history.h"
#include "data/schema.h"
#include "data/year_setup.h"
#include "session/passwords.h"
#include "support/command_line.h"
#include "support/csv_export.h"
#include "support/test_database.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace pension::import {
namespace {

// The source holds both years, but the target starts with 1396 only, so importing 1397 must create
// that year's tables.
const QStringList kYears{QStringLiteral("1396"), QStringLiteral("1397")};

// Every table of a database holding `years`: the plain ones and each year's.
QList<std::pair<QString, const data::TableDef *>> everyTable(const QStringList &years)
{
    // Plain tables come first, then every yearly table once for each year, with its name built by
    // yearlyTableName.
    QList<std::pair<QString, const data::TableDef *>> tables;
    for (const data::TableDef &table : data::Schema::instance().plainTables())
        tables.append({table.name, &table});
    for (const QString &year : years) {
        for (const data::TableDef &table : data::Schema::instance().yearlyTables())
            tables.append({data::yearlyTableName(table.name, year), &table});
    }
    return tables;
}

// A value of the column's kind for row `r`: numbers beyond 32 bits, Persian text with a comma,
// quotes and a line break (cut to the width), dates, bytes of a picture.
QVariant seedValue(const data::Column &column, int r)
{
    // Rows 0 and 1 differ in most columns, so a lost or swapped row shows up in the comparison.
    switch (column.type) {
    // IDs 5 and 6 rather than 1 and 2, so renumbered rows would not match; the first test expects
    // the next shahr ID to be 7.
    case data::ColumnType::Id: return 5 + r;
    case data::ColumnType::Int: return r; // taid_nahai: the second row of a month approved
    // 9000000000 is beyond 32 bits, so an amount cut to 32 bits would differ from the source.
    case data::ColumnType::Dec: return qint64(9000000000) + r;
    // Five bytes including a NUL and 0xff, then r as a sixth byte; the explicit length keeps the
    // NUL in.
    case data::ColumnType::Blob: return QByteArray(QByteArray("\x00\xffpic", 5) + char(r));
    // DateTime columns are left NULL.
    case data::ColumnType::DateTime: return {};
    case data::ColumnType::Text:
        if (column.isDate)
            return QString(QStringLiteral("1397/05/1") + QString::number(r));
        if (column.name == QStringLiteral("password"))
            return QString(QStringLiteral("رمز") + QString::number(r));
        // Months and years as the program writes them: both rows in month 5 of 1397.
        if (column.name == QStringLiteral("mah"))
            return QStringLiteral("5");
        if (column.name == QStringLiteral("sal"))
            return QStringLiteral("1397");
        if (column.isNationalCode()) // text, not a code, and without the blanks a code loses
            return QString(QStringLiteral("کد") + QString::number(r));
        // The comma, quotes and line break force the export to quote the field; left() cuts the
        // text to the column's width so the insert fits.
        return QStringLiteral("متن %1، \"نقل\"\nدوم").arg(r).left(column.width);
    }
    return {};
}

void seed(data::Database &database, const QString &table, const data::TableDef &definition)
{
    // Names go through the database's quote(), so each backend gets its own quoting.
    QStringList columns, places;
    for (const data::Column &column : definition.columns) {
        columns << database.quote(column.name);
        places << QStringLiteral("?");
    }
    // Two rows per table, which the counts in the later tests expect.
    for (int r = 0; r < 2; ++r) {
        QVariantList values;
        for (const data::Column &column : definition.columns)
            values << seedValue(column, r);
        database.exec(QStringLiteral("INSERT INTO ") + database.quote(table) + QStringLiteral(" (") +
                          columns.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') + u')',
                      values);
    }
}

// Turns a value into text that compares equal across both databases, whatever type the driver
// returned.
QString comparable(const QVariant &value, const data::Column &column)
{
    // NULL gets a marker of its own, so it never equals an empty text or a zero.
    if (value.isNull())
        return QStringLiteral("<null>");
    // Bytes are compared as hex, so the NUL and 0xff survive inside a std::string line.
    if (column.type == data::ColumnType::Blob)
        return QString::fromLatin1(value.toByteArray().toHex());
    // Numbers go through toLongLong, so 9000000000 gives the same digits whether it comes back as
    // an integer, a double or text.
    if (column.isNumeric())
        return QString::number(value.toLongLong());
    return value.toString();
}

// A table's rows in ID order (sal_load, without IDs, in value order), passwords left out; each
// row one line of its values.
std::vector<std::string> rowsOf(data::Database &database, const QString &table,
                          const data::TableDef &definition)
{
    // A table without an ID column cannot be ordered by it, so its lines are sorted afterwards
    // instead.
    const bool hasId = definition.indexOf(QStringLiteral("ID")) >= 0;
    QSqlQuery query = database.exec(QStringLiteral("SELECT * FROM ") + database.quote(table) +
                                    (hasId ? QStringLiteral(" ORDER BY ") + database.quote(QStringLiteral("ID"))
                                           : QString()));
    std::vector<std::string> rows;
    while (query.next()) {
        QStringList row;
        // Columns are looked up by name in the result, so the two databases may order their
        // columns differently.
        for (const data::Column &column : definition.columns) {
            // Passwords are left out because the target holds hashes instead of the source's plain
            // text; the password test checks them on its own.
            if (column.name != QStringLiteral("password"))
                row << column.name + u'=' +
                           comparable(query.value(query.record().indexOf(column.name)), column);
        }
        rows.push_back(row.join(QStringLiteral(" | ")).toStdString());
    }
    if (!hasId)
        std::sort(rows.begin(), rows.end());
    return rows;
}

// db() is the empty target from testing::DatabaseTest; m_source is a separate SQLite file in a
// temporary folder, and m_csv is its CSV export.
class DatabaseImportTest : public testing::DatabaseTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_sourceFile = m_folder.filePath(QStringLiteral("old.sqlite"));
        m_source = data::Database::open(QStringLiteral("sqlite:") + m_sourceFile,
                                        data::Database::IfMissing::Create);
        // Initialised with 1396 and then given 1397, so both years' tables exist before seeding.
        data::initialiseDatabase(*m_source, QStringLiteral("1396"));
        data::createYear(*m_source, QStringLiteral("1397"));
        // The deductions first: an old database holds deductions of months approved since, which
        // the database now refuses to add.
        auto tables = everyTable(kYears);
        // stable_partition moves the matching tables to the front and keeps the rest in schema
        // order.
        std::stable_partition(tables.begin(), tables.end(), [](const auto &table) {
            return table.first == QStringLiteral("kosorat");
        });
        for (const auto &[table, definition] : tables)
            seed(*m_source, table, *definition);
        m_csv = m_folder.filePath(QStringLiteral("csv"));
        QDir().mkpath(m_csv);
        // Exported once here; tests that change the source export again before importing.
        testing::exportCsv(*m_source, m_csv, kYears);
        // The target gets only 1396 and no rows, and ATargetThatHoldsRegistersIsRefused shows that
        // an import into a target with register rows is refused.
        data::initialiseDatabase(db(), QStringLiteral("1396"));
    }

    ImportReport importFrom(const QString &source, ImportOptions options = {})
    {
        // The source chosen by the prefix is owned here and destroyed once importDatabase returns.
        const std::unique_ptr<ImportSource> opened = openSource(source);
        return importDatabase(*opened, db(), options);
    }

    void expectSameTables()
    {
        for (const auto &[table, definition] : everyTable(kYears)) {
            std::vector<std::string> imported = rowsOf(db(), table, *definition);
            // The import's own history row follows the rows it brought.
            if (table == data::historyTableName() && !imported.empty())
                imported.pop_back();
            // Each table's lines in the target must equal the source's, IDs included.
            EXPECT_EQ(imported, rowsOf(*m_source, table, *definition)) << table.toStdString();
        }
    }

    qint64 rows(const QString &table)
    {
        // Counts rows in the target only.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db().quote(table)).toLongLong();
    }

    QTemporaryDir m_folder;
    QString m_sourceFile;
    QString m_csv;
    std::unique_ptr<data::Database> m_source;
};

TEST_P(DatabaseImportTest, EveryTableComesBackFromCsvWithItsIdsAndAmounts)
{
    // The history entry the import writes must carry this user name.
    db().setUserName(QStringLiteral("مریم"));
    const ImportReport report = importFrom(QStringLiteral("csv:") + m_csv);
    EXPECT_TRUE(report.written);
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
    expectSameTables();
    // The sum read from the source must equal the sum written for each amount column; the two
    // seeded amounts add up to 18000000001, beyond 32 bits.
    for (const AmountSum &sum : report.amounts)
        EXPECT_EQ(sum.source, sum.target) << sum.table.toStdString() << ' ' << sum.column.toStdString();
    // An empty list would pass the loop above without checking anything, so it is checked on its
    // own.
    EXPECT_FALSE(report.amounts.isEmpty());
    for (const TableCount &table : report.tables)
        EXPECT_EQ(table.read, table.written) << table.table.toStdString();

    // The import itself is in the history: its source, its counts and its user.
    const data::HistoryEntry run = data::readHistory(db(), {}).last();
    EXPECT_EQ(run.action, QStringLiteral("ورود اطلاعات از پایگاه قدیم"));
    EXPECT_EQ(run.user, QStringLiteral("مریم"));
    QStringList changes;
    for (const data::HistoryChange &change : run.changes)
        changes << change.column + u'=' + change.after.toString();
    EXPECT_TRUE(changes.contains(QStringLiteral("منبع=") + m_csv)) << changes.join(u' ').toStdString();
    // With two seeded rows, the count recorded for the 1397 retirees is 2.
    EXPECT_TRUE(changes.contains(QStringLiteral("moshakhasat_ashkhas_1397=2")));
    EXPECT_EQ(changes.size(), report.tables.size() + 2); // source, scope and one count per table

    // A new row continues after the highest ID imported.
    db().exec(QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (9, 'تازه')"));
    // The seeded IDs were 5 and 6 and the insert names no ID, so the target must give out 7.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MAX(\"ID\") FROM shahr")).toLongLong(), 7);
}

TEST_P(DatabaseImportTest, PlainPasswordsAreKeptOnlyAsHashes)
{
    // The seeded passwords are the Persian word followed by 0 and then 1, in ID order.
    importFrom(QStringLiteral("csv:") + m_csv);
    QSqlQuery users = db().exec(QStringLiteral("SELECT password FROM user_pas ORDER BY \"ID\""));
    int r = 0;
    while (users.next()) {
        const QString stored = users.value(0).toString();
        EXPECT_TRUE(app::isPasswordHash(stored)) << stored.toStdString();
        // Each stored hash must match the plain password seeded for its row.
        EXPECT_TRUE(app::verifyPassword(stored, QStringLiteral("رمز") + QString::number(r++)));
    }
    EXPECT_EQ(r, 2);
}

TEST_P(DatabaseImportTest, TheOdbcPathReadsTheSameTables)
{
    // Skips instead of failing where the QODBC plugin is missing.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        GTEST_SKIP() << "Qt's ODBC driver is not installed";
    const ImportReport report =
        importFrom(QStringLiteral("odbc:Driver=SQLite3;BigInt=1;Database=") + m_sourceFile);
    EXPECT_TRUE(report.written);
    expectSameTables();
}

TEST_P(DatabaseImportTest, ADryRunCountsAndWritesNothing)
{
    ImportOptions options;
    options.dryRun = true;
    const ImportReport report = importFrom(QStringLiteral("csv:") + m_csv, options);
    EXPECT_FALSE(report.written);
    ASSERT_FALSE(report.tables.isEmpty());
    for (const TableCount &table : report.tables) {
        // Each table read at least its two seeded rows.
        EXPECT_GE(table.read, 2) << table.table.toStdString();
        EXPECT_EQ(table.written, 0);
    }
    EXPECT_EQ(rows(QStringLiteral("moshakhasat_ashkhas_1396")), 0);
    // masolin_1397 belongs to the year the target lacks, and a dry run must not even create it.
    EXPECT_FALSE(db().tableExists(QStringLiteral("masolin_1397")));
}

TEST_P(DatabaseImportTest, OnlyTheYearsAskedForAreImported)
{
    ImportOptions options;
    // Only 1397 is asked for.
    options.years = {QStringLiteral("1397")};
    importFrom(QStringLiteral("csv:") + m_csv, options);
    EXPECT_EQ(rows(QStringLiteral("moshakhasat_ashkhas_1397")), 2);
    EXPECT_EQ(rows(QStringLiteral("moshakhasat_ashkhas_1396")), 0);
    // Plain tables such as shahr are imported whatever years are asked for.
    EXPECT_EQ(rows(QStringLiteral("shahr")), 2);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT here returns from this helper only, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writeFile(const QString &path, const QString &text)
{
    writeBytes(path, text.toUtf8());
}

// An export of `table` with every column the schema gives it but `without`; each row names the
// values it has, the others are empty.
QString exportOf(const data::TableDef &table, const QList<QHash<QString, QString>> &rows,
                 const QStringList &without = {})
{
    // Starts from the schema's column names in schema order, so the header matches the table
    // unless columns are removed.
    QStringList columns = table.columnNames();
    for (const QString &column : without)
        columns.removeAll(column);
    QString text = columns.join(u',') + u'\n';
    for (const QHash<QString, QString> &row : rows) {
        QStringList values;
        for (const QString &column : columns)
            values << row.value(column);
        text += values.join(u',') + u'\n';
    }
    return text;
}

const data::TableDef &retireesTable()
{
    return data::Schema::instance().yearlyTable(QStringLiteral("moshakhasat_ashkhas"));
}

TEST_P(DatabaseImportTest, ValuesThatDoNotFitAreEachNamedAndNothingIsWritten)
{
    const QString folder = m_folder.filePath(QStringLiteral("bad"));
    QDir().mkpath(folder);
    writeFile(QDir(folder).filePath(QStringLiteral("shahr.csv")),
              QStringLiteral("ID,cod,shahr\n1,1,اراک\n2,2,") + QString(51, u'ب') + u'\n');
    writeFile(QDir(folder).filePath(QStringLiteral("moshakhasat_ashkhas_1396.csv")),
              exportOf(retireesTable(), {{{QStringLiteral("ID"), QStringLiteral("7")},
                                          {QStringLiteral("name"), QStringLiteral("علی")},
                                          {QStringLiteral("khales_hoghogh"), QStringLiteral("12x")},
                                          {QStringLiteral("t_tavalod"), QStringLiteral("1340/01/01")}},
                                         {{QStringLiteral("ID"), QStringLiteral("8")},
                                          {QStringLiteral("name"), QStringLiteral("رضا")},
                                          {QStringLiteral("khales_hoghogh"), QStringLiteral("5")},
                                          {QStringLiteral("t_tavalod"), QStringLiteral("1340/1/1")}}}));
    const ImportReport report = importFrom(QStringLiteral("csv:") + folder);
    // Three bad values in two files, and no row of either file is written, not even the valid
    // ones.
    EXPECT_FALSE(report.written);
    ASSERT_EQ(report.problems.size(), 3) << report.problems.join(u'\n').toStdString();
    const struct {
        const char *table, *id, *column, *value;
    } expected[] = {{"shahr", "ID 2", "shahr", "ببب"},
                    {"moshakhasat_ashkhas_1396", "ID 7", "khales_hoghogh", "12x"},
                    {"moshakhasat_ashkhas_1396", "ID 8", "t_tavalod", "1340/1/1"}};
    // Each problem must name the table, the row ID, the column and the value; the expected city
    // value is a prefix of the 51 letters.
    for (int i = 0; i < 3; ++i) {
        const QString &problem = report.problems.at(i);
        for (const char *part : {expected[i].table, expected[i].id, expected[i].column, expected[i].value})
            EXPECT_TRUE(problem.contains(QString::fromUtf8(part))) << problem.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("shahr")), 0);
    EXPECT_EQ(rows(QStringLiteral("moshakhasat_ashkhas_1396")), 0);
}

TEST_P(DatabaseImportTest, BadFilesAreRefusedNamingTheFileAndWhatIsWrong)
{
    // A retiree row with an ID, sh_daftar_kol and a birth date, all other columns empty.
    const auto retiree = [](const char *id, const char *born) {
        return QHash<QString, QString>{{QStringLiteral("ID"), QString::fromLatin1(id)},
                                       {QStringLiteral("sh_daftar_kol"), QStringLiteral("101")},
                                       {QStringLiteral("t_tavalod"), QString::fromLatin1(born)}};
    };
    // Used for two identical rows with no ID column, which the import must refuse.
    const QHash<QString, QString> approvedInsurance{{QStringLiteral("sal"), QStringLiteral("1396")},
                                                    {QStringLiteral("mah"), QStringLiteral("2")},
                                                    {QStringLiteral("taid_nahai"), QStringLiteral("1")}};
    const QString retirees = QStringLiteral("moshakhasat_ashkhas_1396.csv");
    const QString cities = QStringLiteral("shahr.csv");
    const struct {
        const char *what;
        QList<std::pair<QString, QByteArray>> files;
        bool written;
        QStringList said;
    } cases[] = {
        {"a Windows-1256 export",
         {{cities, QStringLiteral("ID,cod,shahr\n1,1,اراک\n2,2,").toUtf8() +
                       QByteArray::fromHex("cae5d1c7e4") + "\n"}},
         false,
         {QStringLiteral("shahr.csv، سطر 3: متن UTF-8 یا UTF-16 معتبر نیست")}},
        {"an amount column missing",
         {{retirees, exportOf(retireesTable(), {retiree("7", "1340/01/01")},
                              {QStringLiteral("khales_hoghogh"), QStringLiteral("adres")})
                         .toUtf8()}},
         false,
         {QStringLiteral("moshakhasat_ashkhas_1396.csv: ستون khales_hoghogh در فایل نیست"),
          QStringLiteral("moshakhasat_ashkhas_1396.csv: ستون adres در فایل نیست و خالی می‌ماند")}},
        {"a column of text missing",
         {{retirees, exportOf(retireesTable(), {retiree("7", "1340/01/01")},
                              {QStringLiteral("adres")})
                         .toUtf8()}},
         true,
         {QStringLiteral("moshakhasat_ashkhas_1396.csv: ستون adres در فایل نیست و خالی می‌ماند")}},
        {"approved insurance rows without their IDs",
         {{QStringLiteral("list_bime_mahane.csv"),
           exportOf(data::Schema::instance().plainTable(QStringLiteral("list_bime_mahane")),
                    {approvedInsurance, approvedInsurance}, {QStringLiteral("ID")})
               .toUtf8()}},
         false,
         {QStringLiteral("list_bime_mahane.csv: ستون ID در فایل نیست")}},
        {"dates that name no day",
         {{retirees, exportOf(retireesTable(), {retiree("7", "1397/13/45"), retiree("8", "1334/13/45"),
                                                retiree("9", "0000/00/00"), retiree("10", "1340/06/31")})
                         .toUtf8()}},
         false,
         {QStringLiteral("moshakhasat_ashkhas_1396، ID 7، ستون t_tavalod: «1397/13/45» تاریخ شمسی"),
          QStringLiteral("moshakhasat_ashkhas_1396، ID 8، ستون t_tavalod: «1334/13/45» تاریخ شمسی"),
          QStringLiteral("moshakhasat_ashkhas_1396، ID 9، ستون t_tavalod: «0000/00/00» تاریخ شمسی")}},
        {"a month and a year that no list has",
         {{QStringLiteral("hoghogh_mahane.csv"),
           exportOf(data::Schema::instance().plainTable(QStringLiteral("hoghogh_mahane")),
                    {{{QStringLiteral("ID"), QStringLiteral("1")},
                      {QStringLiteral("sal"), QStringLiteral("1397")},
                      {QStringLiteral("mah"), QStringLiteral("13")}},
                     {{QStringLiteral("ID"), QStringLiteral("2")},
                      {QStringLiteral("sal"), QStringLiteral("97")},
                      {QStringLiteral("mah"), QStringLiteral("05")}},
                     {{QStringLiteral("ID"), QStringLiteral("3")},
                      {QStringLiteral("sal"), QStringLiteral("1397")},
                      {QStringLiteral("mah"), QStringLiteral("12")}}})
               .toUtf8()}},
         false,
         {QStringLiteral("hoghogh_mahane، ID 1، ستون mah: «13» ماهی از 1 تا 12 نیست ("),
          QStringLiteral("hoghogh_mahane.csv، سطر 2)\nhoghogh_mahane، ID 2، ستون mah: «05» ماهی "
                         "از 1 تا 12 نیست ("),
          QStringLiteral("hoghogh_mahane.csv، سطر 3)\nhoghogh_mahane، ID 2، ستون sal: «97» سالی "
                         "چهاررقمی از 1300 تا 1499 نیست (")}},
        {"a quote inside an unquoted field",
         {{cities, "ID,cod,shahr\n1,1,\"ab\"c\n"}},
         false,
         {QStringLiteral("shahr.csv، سطر 2، ستون «shahr»: علامت نقل قول در میان فیلد آمده است")}},
        {"a quote in the middle of a field",
         {{cities, "ID,cod,shahr\n1,1,ab\n2,2\",c\n"}},
         false,
         {QStringLiteral("shahr.csv، سطر 3، ستون «cod»: علامت نقل قول در میان فیلد آمده است")}},
        {"an ID in three rows",
         {{cities, "ID,cod,shahr\n4,1,a\n4,2,b\n5,3,c\n4,4,d\n"}},
         false,
         {QStringLiteral("shahr، ID 4: در چند ردیف آمده است")}},
        {"a NUL inside a text",
         {{cities, QByteArray("ID,cod,shahr\n1,1,ab\0cd\n", 23)}},
         false,
         {QStringLiteral("shahr، ID 1، ستون shahr: «ab\\0cd» نویسه NUL دارد")}},
        {"an empty table written as an empty file",
         {{cities, QByteArray()}, {QStringLiteral("bank.csv"), "ID,onvan_bank,sh_hesab,sh_shaba,cod_shobe,onvan_shobe\n1,a,,,,\n"}},
         true,
         {QStringLiteral("shahr.csv: فایل خالی است؛ جدولی بی ردیف خوانده شد")}},
    };
    // The month case's expected parts run across message boundaries, which shows that each message
    // ends with the file and line in parentheses.
    int folderNumber = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so no file from an earlier case is read again.
        const QString folder = m_folder.filePath(QStringLiteral("bad-") + QString::number(++folderNumber));
        QDir().mkpath(folder);
        for (const auto &[name, bytes] : c.files)
            writeBytes(QDir(folder).filePath(name), bytes);
        QStringList said;
        bool written = false;
        // A refusal can come as problems in the report or as a thrown Error, and both are
        // collected into said.
        try {
            const ImportReport report = importFrom(QStringLiteral("csv:") + folder);
            // Notes count as well, so a case that writes can still be required to say something.
            said = report.problems + report.notes;
            written = report.written;
        } catch (const Error &error) {
            said << error.message();
        }
        EXPECT_EQ(written, c.written) << said.join(u'\n').toStdString();
        // The count must match exactly, so one extra message fails the case even when every
        // expected part appears.
        EXPECT_EQ(said.size(), c.said.size()) << said.join(u'\n').toStdString();
        for (const QString &part : c.said)
            EXPECT_TRUE(said.join(u'\n').contains(part))
                << part.toStdString() << "\nin\n" << said.join(u'\n').toStdString();
        // A refused case must leave every table it could touch empty.
        if (!written) {
            EXPECT_EQ(rows(QStringLiteral("shahr")), 0);
            EXPECT_EQ(rows(QStringLiteral("moshakhasat_ashkhas_1396")), 0);
            EXPECT_EQ(rows(QStringLiteral("list_bime_mahane")), 0);
        }
        // Cases that write leave rows in these tables; clearing them keeps the next case's checks
        // meaningful and its target free of register rows.
        db().exec(QStringLiteral("DELETE FROM moshakhasat_ashkhas_1396"));
        db().exec(QStringLiteral("DELETE FROM bank"));
    }
}

TEST_P(DatabaseImportTest, SourcesThatCannotBeUsedAreRefusedNamingThePlace)
{
    // One CSV that is named after no table, so the source holds no table at all.
    const QString empty = m_folder.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    writeFile(QDir(empty).filePath(QStringLiteral("notes.csv")), QStringLiteral("a\n1\n"));
    // shahr.csv exists, but its header names none of shahr's columns.
    const QString headless = m_folder.filePath(QStringLiteral("headless"));
    QDir().mkpath(headless);
    writeFile(QDir(headless).filePath(QStringLiteral("shahr.csv")), QStringLiteral("foo,bar\n1,2\n"));
    // Each source must be refused with an Error naming the place at fault: the missing folder, the
    // empty source, the bad file, the year 1395 the export lacks, the unknown ODBC driver, the
    // environment variable to use instead of a password in the connection string, or the unknown
    // scheme.
    const struct {
        QString source;
        QStringList years;
        QString named;
    } cases[] = {
        {QStringLiteral("csv:") + m_folder.filePath(QStringLiteral("missing")), {}, QStringLiteral("missing")},
        {QStringLiteral("csv:") + empty, {}, QStringLiteral("هیچ جدولی")},
        {QStringLiteral("csv:") + headless, {}, QStringLiteral("shahr.csv")},
        {QStringLiteral("csv:") + m_csv, {QStringLiteral("1395")}, QStringLiteral("1395")},
        {QStringLiteral("odbc:Driver={No such driver};Database=x"), {}, QStringLiteral("No such driver")},
        {QStringLiteral("odbc:Driver=SQLite3;Database=x;PWD=secret"), {}, QStringLiteral("PENSION_ODBC_PASSWORD")},
        {QStringLiteral("ftp:somewhere"), {}, QStringLiteral("ftp:somewhere")},
    };
    for (const auto &c : cases) {
        try {
            ImportOptions options;
            options.years = c.years;
            importFrom(c.source, options);
            ADD_FAILURE() << "accepted " << c.source.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(c.named))
                << c.source.toStdString() << ": " << error.message().toStdString();
            // The password given in the connection string must never appear in a message.
            EXPECT_FALSE(error.message().contains(QStringLiteral("secret")));
        }
    }
    // None of the sources got as far as writing.
    EXPECT_EQ(rows(QStringLiteral("shahr")), 0);
}

TEST_P(DatabaseImportTest, ATargetThatHoldsRegistersIsRefused)
{
    // One row in one register of the target is enough to refuse the import.
    db().exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1396 (name) VALUES ('علی')"));
    try {
        importFrom(QStringLiteral("csv:") + m_csv);
        FAIL() << "imported over a register";
    } catch (const Error &error) {
        // The message names the table and its row count.
        EXPECT_TRUE(error.message().contains(QStringLiteral("moshakhasat_ashkhas_1396 (1 ردیف)")))
            << error.message().toStdString();
    }
    // Refused before any table was written.
    EXPECT_EQ(rows(QStringLiteral("shahr")), 0);
}

TEST_P(DatabaseImportTest, NationalCodesFailingTheirCheckDigitAreCountedAndKept)
{
    const QString retirees = QStringLiteral("moshakhasat_ashkhas_1397");
    const QString update = QStringLiteral("UPDATE ") + retirees +
                           QStringLiteral(" SET cod_meli = ? WHERE ") +
                           m_source->quote(QStringLiteral("ID")) + QStringLiteral(" = ?");
    // The two codes differ only in the last digit, and the test expects exactly one of them to
    // fail its check digit.
    m_source->exec(update, {QStringLiteral("5260181591"), 5});
    m_source->exec(update, {QStringLiteral("5260181592"), 6});
    // With every code NULL, farzandan_1396 counts no filled codes.
    m_source->exec(QStringLiteral("UPDATE farzandan_1396 SET cod_meli = NULL"));
    // Exported again, so the CSV holds the changed codes.
    testing::exportCsv(*m_source, m_csv, kYears);
    const ImportReport report = importFrom(QStringLiteral("csv:") + m_csv);
    ASSERT_TRUE(report.written) << report.problems.join(u'\n').toStdString();

    QMap<QString, std::pair<qint64, qint64>> counted; // filled, failing
    for (const NationalCodeCount &codes : report.nationalCodes)
        counted.insert(codes.table, {codes.filled, codes.failing});
    EXPECT_EQ(counted.value(retirees), std::make_pair(qint64(2), qint64(1)));
    EXPECT_EQ(counted.value(QStringLiteral("farzandan_1396")),
              std::make_pair(qint64(0), qint64(0)));
    // The seeded text codes are filled, but each of them fails.
    EXPECT_EQ(counted.value(QStringLiteral("zir_form_movazafin")),
              std::make_pair(qint64(2), qint64(2)))
        << "the seeded codes are text, not codes";
    EXPECT_FALSE(counted.contains(QStringLiteral("vam_kasr"))) << "a number there, not a code";
    // A code that fails its check is still stored as it came.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT cod_meli FROM ") + retirees +
                          QStringLiteral(" WHERE ") + db().quote(QStringLiteral("ID")) +
                          QStringLiteral(" = 6"))
                  .toString(),
              QStringLiteral("5260181592"));
}

TEST_P(DatabaseImportTest, TheCommandPrintsTheCountsAndSumsAndFailsOnBadValues)
{
    // The command is pointed at the fixture's target through its URL.
    const QString url = m_test.url();
    const testing::CliResult dry = testing::runCli(
        {QStringLiteral("--db"), url, QStringLiteral("import"), QStringLiteral("--from"),
         QStringLiteral("csv:") + m_csv, QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    // Counts are printed as table, read and written, separated by tabs; a dry run writes 0.
    EXPECT_TRUE(dry.out.contains(QStringLiteral("moshakhasat_ashkhas_1397\t2\t0\n")));
    EXPECT_TRUE(dry.out.contains(QStringLiteral("dry run: nothing written")));
    // A second table lists national codes and how many of them fail the check digit.
    EXPECT_TRUE(
        dry.out.contains(QStringLiteral("table\tnational codes\tfailing the check digit\n")));
    EXPECT_TRUE(dry.out.contains(QStringLiteral("moshakhasat_ashkhas_1396\t2\t2\n")))
        << "the seeded codes are text: " << dry.out.toStdString();

    // Replaces the export's shahr.csv with one that lacks the shahr column and has x in cod, which
    // the test expects to be refused.
    writeFile(QDir(m_csv).filePath(QStringLiteral("shahr.csv")), QStringLiteral("ID,cod\n1,x\n"));
    const testing::CliResult bad = testing::runCli({QStringLiteral("--db"), url, QStringLiteral("import"),
                                                    QStringLiteral("--from"), QStringLiteral("csv:") + m_csv});
    // Exit status 1 with a message on stderr, while the notes are still printed on stdout.
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("چیزی وارد نشد"))) << bad.err.toStdString();
    EXPECT_TRUE(bad.out.contains(QStringLiteral("shahr.csv: ستون shahr در فایل نیست و خالی می‌ماند\n")))
        << bad.out.toStdString();
    // Nothing is written, not even the other tables, which were valid.
    EXPECT_FALSE(db().tableExists(QStringLiteral("masolin_1397")));
    EXPECT_EQ(rows(QStringLiteral("moshakhasat_ashkhas_1396")), 0);
}

// Status words padded with blanks and codes in Persian digits or with blanks, as old databases
// hold them, are stored as the rules and the files read them.
TEST_P(DatabaseImportTest, StatusesAreStoredTrimmedAndCodesInAsciiDigits)
{
    const QString retirees = QStringLiteral("moshakhasat_ashkhas_1397");
    const QString update = QStringLiteral("UPDATE ") + retirees +
                           QStringLiteral(" SET cod_meli = ?, vaziyat_hayati = ?, ersal_bime = ? "
                                          "WHERE ") +
                           m_source->quote(QStringLiteral("ID")) + QStringLiteral(" = ?");
    // Persian digits and blanks around the status words, on the two seeded rows with IDs 5 and 6.
    m_source->exec(update, {QStringLiteral("۵۲۶۰۱۸۱۵۹۱"), QStringLiteral("فوت "),
                            QStringLiteral(" خیر "), 5});
    // A trailing blank on a code and a leading blank on a status.
    m_source->exec(update, {QStringLiteral("5260181592 "), QStringLiteral(" عادی"),
                            QStringLiteral("بلی"), 6});
    // Every row of zir_form_movazafin_1397 gets two trailing blanks.
    m_source->exec(QStringLiteral("UPDATE zir_form_movazafin_1397 SET vaziyat_hayati = ?"),
                   {QStringLiteral("غیر فعال  ")});
    testing::exportCsv(*m_source, m_csv, kYears);
    const testing::CliResult result =
        testing::runCli({QStringLiteral("--db"), m_test.url(), QStringLiteral("import"),
                         QStringLiteral("--from"), QStringLiteral("csv:") + m_csv});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();

    QSqlQuery stored = db().exec(QStringLiteral("SELECT cod_meli, vaziyat_hayati, ersal_bime FROM ") +
                                 retirees + QStringLiteral(" ORDER BY ") +
                                 db().quote(QStringLiteral("ID")));
    QStringList rows;
    while (stored.next())
        rows << stored.value(0).toString() + u'|' + stored.value(1).toString() + u'|' +
                    stored.value(2).toString();
    // The codes come back in ASCII digits without blanks, and the statuses come back trimmed.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("5260181591|فوت|خیر"),
                                 QStringLiteral("5260181592|عادی|بلی")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM zir_form_movazafin_1397 WHERE "
                                         "vaziyat_hayati = ?"),
                          {QStringLiteral("غیر فعال")})
                  .toLongLong(),
              2);
    // After conversion these are the codes of the check-digit test, so the count is 2 filled and 1
    // failing.
    EXPECT_TRUE(result.out.contains(QStringLiteral("moshakhasat_ashkhas_1397\t2\t1\n")))
        << "the codes are counted as stored: " << result.out.toStdString();
}

// The TEST_P tests above run only for the parameters this macro instantiates them with.
PENSION_BACKEND_TESTS(DatabaseImportTest);

} // namespace
} // namespace pension::import
