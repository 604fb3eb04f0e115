#include "import/database_import.h"

#include "data/error.h"
#include "data/history.h"
#include "data/schema.h"
#include "data/year_setup.h"
#include "import/source_values.h"
#include "people/national_code.h"
#include "session/passwords.h"
#include "session/working_year.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace pension::import {

namespace {

// The columns whose sums, source against target, show that no amount was lost.
const QStringList &mainAmountColumns()
{
    static const QStringList columns{QStringLiteral("khales_hoghogh"), QStringLiteral("jam_kosor"),
                                     QStringLiteral("mablagh")};
    return columns;
}

// One source table and where it goes.
struct PlannedTable {
    QString source;             // as the source spells it
    QString target;             // the table here
    QString year;               // of a yearly table; empty for a plain one
    const data::TableDef *definition = nullptr;
    QList<int> sourceIndexes;   // per kept column, its place in a source row
    QList<data::Column> columns; // the kept columns
    TableCount count;
    QList<__int128> sourceSums; // per kept main amount column
    QList<int> amountIndexes;   // places in `columns` of the main amount columns
    int idIndex = -1;           // place in `columns` of ID, when the source has it
    int approvalIndex = -1;     // place in `columns` of taid_nahai, when the table has it
    QList<qint64> approvedIds;  // written unapproved, approved once every table is in
    int passwordIndex = -1;     // place in `columns` of user_pas.password
    int nationalCodeIndex = -1; // place in `columns` of a text cod_meli
    NationalCodeCount nationalCodes;
};

QString wideText(__int128 number)
{
    if (number == 0)
        return QStringLiteral("0");
    const bool negative = number < 0;
    QString digits;
    for (; number != 0; number /= 10) {
        const int digit = int(number % 10);
        digits.prepend(QChar(u'0' + (negative ? -digit : digit)));
    }
    return negative ? u'-' + digits : digits;
}

// The schema's table for a source name: a plain table ("shahr") or a yearly one
// ("moshakhasat_ashkhas_1397"), letter case ignored.
std::optional<PlannedTable> schemaTableFor(const QString &name)
{
    const data::Schema &schema = data::Schema::instance();
    for (const data::TableDef &table : schema.plainTables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return PlannedTable{name, table.name, {}, &table};
    }
    static const QRegularExpression yearly(QStringLiteral("^(.+)_(\\d{4})$"));
    const QRegularExpressionMatch match = yearly.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    for (const data::TableDef &table : schema.yearlyTables()) {
        if (table.name.compare(match.captured(1), Qt::CaseInsensitive) == 0)
            return PlannedTable{name, data::yearlyTableName(table.name, match.captured(2)),
                                match.captured(2), &table};
    }
    return std::nullopt;
}

// Without these a row means something else: an amount, a date, a key or the month it is of.
bool mustBeInSource(const data::Column &column)
{
    return column.type == data::ColumnType::Id || column.type == data::ColumnType::Dec ||
           column.isDate || column.name == QStringLiteral("sal") ||
           column.name == QStringLiteral("mah");
}

// The table's columns the source lacks: those that must be there are problems, the others notes.
void reportMissingColumns(const PlannedTable &table, const QString &place, ImportReport &report)
{
    for (const data::Column &column : table.definition->columns) {
        if (std::any_of(table.columns.cbegin(), table.columns.cend(),
                        [&](const data::Column &kept) { return kept.name == column.name; }))
            continue;
        if (mustBeInSource(column))
            report.problems << place + QStringLiteral(": ستون ") + column.name +
                                   QStringLiteral(" در فایل نیست");
        else
            report.notes << place + QStringLiteral(": ستون ") + column.name +
                                QStringLiteral(" در فایل نیست و خالی می‌ماند");
    }
}

// Matches the source's columns to the table's, letter case ignored; unknown ones are skipped.
void mapColumns(PlannedTable &table, const QStringList &sourceColumns, QStringList &skipped,
                const QString &place)
{
    for (int i = 0; i < sourceColumns.size(); ++i) {
        const data::Column *column = table.definition->column(sourceColumns.at(i));
        if (!column) {
            skipped << table.source + QStringLiteral(": ستون ") + sourceColumns.at(i) +
                           QStringLiteral(" در طرح پایگاه داده نیست و خوانده نشد");
            continue;
        }
        const int place = int(table.columns.size());
        if (column->type == data::ColumnType::Id)
            table.idIndex = place;
        else if (column->name == QStringLiteral("taid_nahai"))
            table.approvalIndex = place;
        else if (column->name == QStringLiteral("password") &&
                 table.definition->name == QStringLiteral("user_pas"))
            table.passwordIndex = place;
        else if (column->isNationalCode()) {
            table.nationalCodeIndex = place;
            table.nationalCodes.table = table.target;
        }
        if (mainAmountColumns().contains(column->name)) {
            table.amountIndexes << place;
            table.sourceSums << 0;
        }
        table.sourceIndexes << i;
        table.columns << *column;
    }
    if (table.columns.isEmpty())
        throw Error(place + QStringLiteral(": هیچ یک از ستون های سرستون در جدول ") +
                    table.target + QStringLiteral(" نیست"));
}

// Plain tables in the schema's order, then each year's tables.
int order(const PlannedTable &table)
{
    const data::Schema &schema = data::Schema::instance();
    const QList<data::TableDef> &tables =
        table.year.isEmpty() ? schema.plainTables() : schema.yearlyTables();
    for (int i = 0; i < tables.size(); ++i) {
        if (&tables.at(i) == table.definition)
            return i;
    }
    return 0;
}

QList<PlannedTable> plan(ImportSource &source, const ImportOptions &options, ImportReport &report)
{
    QList<PlannedTable> tables;
    QSet<QString> yearsFound;
    for (const QString &name : source.tables()) {
        std::optional<PlannedTable> table = schemaTableFor(name);
        if (!table) {
            report.skipped << QStringLiteral("جدول ") + name +
                                  QStringLiteral(" در طرح پایگاه داده نیست و خوانده نشد");
            continue;
        }
        if (!table->year.isEmpty()) {
            yearsFound << table->year;
            if (!options.years.isEmpty() && !options.years.contains(table->year))
                continue;
        }
        const std::unique_ptr<SourceTable> rows = source.open(name);
        // Older export tools write an empty table as an empty file.
        if (rows->columns().isEmpty()) {
            report.notes << rows->place() +
                                QStringLiteral(": فایل خالی است؛ جدولی بی ردیف خوانده شد");
            continue;
        }
        mapColumns(*table, rows->columns(), report.skipped, rows->place());
        reportMissingColumns(*table, rows->place(), report);
        tables << *table;
    }
    for (const QString &year : options.years) {
        if (!yearsFound.contains(year))
            throw Error(QStringLiteral("جدول های سال ") + year + QStringLiteral(" در ") +
                        source.description() + QStringLiteral(" نیست"));
    }
    if (tables.isEmpty())
        throw Error(QStringLiteral("در ") + source.description() +
                    QStringLiteral(" هیچ جدولی از پایگاه داده یافت نشد"));
    std::stable_sort(tables.begin(), tables.end(), [](const PlannedTable &a, const PlannedTable &b) {
        return std::pair(a.year, order(a)) < std::pair(b.year, order(b));
    });
    return tables;
}

// `init` gives sal_load and each year's organisation record one row; an import replaces them.
bool isSeededByInit(const PlannedTable &table)
{
    return table.definition->name == QStringLiteral("sal_load") ||
           table.definition->name == QStringLiteral("masolin");
}

qint64 rowCount(data::Database &database, const QString &table)
{
    return database.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + database.quote(table))
        .toLongLong();
}

// The registers and every table the import writes must be empty, so no ID and no ledger number
// can meet one already here.
void requireEmptyTarget(data::Database &target, const QList<PlannedTable> &tables)
{
    if (!target.tableExists(QStringLiteral("sal_load")))
        throw Error(QStringLiteral("پایگاه داده مقصد آماده نیست؛ ابتدا فرمان init را اجرا کنید"));
    QStringList names;
    for (const PlannedTable &table : tables) {
        if (!isSeededByInit(table))
            names << table.target;
    }
    static const QStringList registers{
        QStringLiteral("moshakhasat_ashkhas"), QStringLiteral("moshakhasat_movazafin"),
        QStringLiteral("zir_form_movazafin"), QStringLiteral("farzandan")};
    const QStringList years = app::organisationYears(target);
    for (const QString &base : registers) {
        names << base;
        for (const QString &year : years)
            names << data::yearlyTableName(base, year);
    }
    names.removeDuplicates();
    QStringList holding;
    for (const QString &name : names) {
        if (!target.tableExists(name))
            continue;
        if (const qint64 rows = rowCount(target, name))
            holding << name + QStringLiteral(" (") + QString::number(rows) + QStringLiteral(" ردیف)");
    }
    if (!holding.isEmpty())
        throw Error(QStringLiteral("پایگاه داده مقصد خالی نیست: ") +
                    holding.join(QStringLiteral("، ")));
}

// A value as a message can show it: a NUL would end the line on a terminal.
QString shown(QString value)
{
    return value.replace(QChar::Null, QStringLiteral("\\0"));
}

QString rowLabel(const PlannedTable &table, const QVariantList &raw, qint64 rowNumber)
{
    if (table.idIndex >= 0)
        return QStringLiteral("ID ") + raw.at(table.sourceIndexes.at(table.idIndex)).toString();
    return QStringLiteral("ردیف ") + QString::number(rowNumber);
}

// Reads every row of a planned table, handing each row whose values can all be kept to `use`;
// the others are described in `problems`. Returns the number of rows read.
template <typename Use>
qint64 readRows(ImportSource &source, const PlannedTable &table, QStringList &problems, Use use)
{
    const std::unique_ptr<SourceTable> rows = source.open(table.source);
    QVariantList raw;
    QVariantList values(table.columns.size());
    qint64 rowNumber = 0;
    while (rows->next(raw)) {
        ++rowNumber;
        bool kept = true;
        for (int i = 0; i < table.columns.size(); ++i) {
            const QVariant &value = raw.at(table.sourceIndexes.at(i));
            ColumnValue checked = columnValue(value, table.columns.at(i));
            if (!checked.problem.isEmpty()) {
                const QString where = rows->rowPlace();
                problems << table.target + QStringLiteral("، ") + rowLabel(table, raw, rowNumber) +
                                QStringLiteral("، ستون ") + table.columns.at(i).name +
                                QStringLiteral(": «") + shown(value.toString()) +
                                QStringLiteral("» ") + checked.problem +
                                (where.isEmpty() ? QString() : QStringLiteral(" (") + where + u')');
                kept = false;
            }
            values[i] = std::move(checked.value);
        }
        if (kept)
            use(values);
    }
    return rowNumber;
}

void countNationalCode(const QString &code, NationalCodeCount &count)
{
    const people::NationalCodeFault fault = people::nationalCodeFault(code);
    if (fault == people::NationalCodeFault::Empty)
        return;
    ++count.filled;
    if (fault != people::NationalCodeFault::None)
        ++count.failing;
}

void checkTable(ImportSource &source, PlannedTable &table, ImportReport &report)
{
    QSet<qint64> ids;
    QSet<qint64> duplicated;
    table.count.read = readRows(source, table, report.problems, [&](const QVariantList &values) {
        for (int k = 0; k < table.amountIndexes.size(); ++k)
            table.sourceSums[k] += values.at(table.amountIndexes.at(k)).toLongLong();
        if (table.nationalCodeIndex >= 0)
            countNationalCode(values.at(table.nationalCodeIndex).toString(), table.nationalCodes);
        if (table.idIndex < 0)
            return;
        const qint64 id = values.at(table.idIndex).toLongLong();
        if (ids.contains(id) && !duplicated.contains(id)) {
            duplicated.insert(id);
            report.problems << table.target + QStringLiteral("، ID ") + QString::number(id) +
                                   QStringLiteral(": در چند ردیف آمده است");
        }
        ids.insert(id);
    });
}

QString insertStatement(data::Database &target, const PlannedTable &table)
{
    QStringList columns;
    QStringList places;
    for (const data::Column &column : table.columns) {
        columns << target.quote(column.name);
        places << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO ") + target.quote(table.target) + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           places.join(QStringLiteral(", ")) + u')';
}

// A plain-text password of the old database is kept only as its hash.
QVariant storedPassword(const QVariant &password)
{
    const QString text = password.toString();
    if (text.isEmpty() || app::isPasswordHash(text))
        return password;
    return app::hashPassword(text);
}

// Approved rows are written unapproved and approved once every table is in: the database refuses
// any row added to a month that already has an approved one, and a deduction to a month whose
// salary list is approved.
void approveRows(data::Database &target, const PlannedTable &table)
{
    const QList<qint64> &ids = table.approvedIds;
    constexpr qsizetype kPerStatement = 500;
    for (qsizetype start = 0; start < ids.size(); start += kPerStatement) {
        QStringList places;
        QVariantList values;
        for (const qint64 id : ids.mid(start, kPerStatement)) {
            places << QStringLiteral("?");
            values << id;
        }
        target.exec(QStringLiteral("UPDATE ") + target.quote(table.target) +
                        QStringLiteral(" SET taid_nahai = 1 WHERE ") +
                        target.quote(QStringLiteral("ID")) + QStringLiteral(" IN (") +
                        places.join(QStringLiteral(", ")) + u')',
                    values);
    }
}

void writeTable(ImportSource &source, data::Database &target, PlannedTable &table)
{
    if (isSeededByInit(table))
        target.exec(QStringLiteral("DELETE FROM ") + target.quote(table.target));
    QSqlQuery insert = target.prepare(insertStatement(target, table));
    QStringList problems;
    readRows(source, table, problems, [&](QVariantList &values) {
        if (table.passwordIndex >= 0)
            values[table.passwordIndex] = storedPassword(values.at(table.passwordIndex));
        if (table.approvalIndex >= 0 && values.at(table.approvalIndex).toLongLong() == 1) {
            table.approvedIds << values.at(table.idIndex).toLongLong();
            values[table.approvalIndex] = 0;
        }
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        target.run(insert);
        ++table.count.written;
    });
    // The source changed between the check and the copy.
    if (!problems.isEmpty())
        throw Error(problems.first());
    const QString counter = target.dialect().idCounterPastHighest(table.target);
    if (!counter.isEmpty() && table.idIndex >= 0)
        target.exec(counter);
}

QList<AmountSum> amountSums(data::Database &target, const QList<PlannedTable> &tables, bool written)
{
    QList<AmountSum> sums;
    for (const PlannedTable &table : tables) {
        for (int k = 0; k < table.amountIndexes.size(); ++k) {
            const QString column = table.columns.at(table.amountIndexes.at(k)).name;
            AmountSum sum{table.target, column, wideText(table.sourceSums.at(k)), {}};
            if (written) {
                __int128 total = 0;
                QSqlQuery values = target.exec(QStringLiteral("SELECT ") + target.quote(column) +
                                               QStringLiteral(" FROM ") + target.quote(table.target));
                while (values.next())
                    total += values.value(0).toLongLong();
                sum.target = wideText(total);
            }
            sums << sum;
        }
    }
    return sums;
}

void createMissingYears(data::Database &target, const QList<PlannedTable> &tables)
{
    for (const PlannedTable &table : tables) {
        if (!table.year.isEmpty() &&
            !target.tableExists(data::yearlyTableName(QStringLiteral("masolin"), table.year)))
            data::createYear(target, table.year);
    }
}

// The import in the history beside the rows it brought: from where, how many, by whom.
void recordImport(data::Database &target, const QString &source, const QList<PlannedTable> &tables)
{
    QList<std::pair<QString, qint64>> counts;
    for (const PlannedTable &table : tables)
        counts.append({table.target, table.count.written});
    data::recordOperation(target, {.action = QStringLiteral("ورود اطلاعات از پایگاه قدیم"),
                                   .table = {},
                                   .month = {},
                                   .year = {},
                                   .ledger = std::nullopt,
                                   .counts = counts,
                                   .source = source});
}

void tell(const ImportOptions &options, const QString &line)
{
    if (options.progress)
        options.progress(line);
}

} // namespace

ImportReport importDatabase(ImportSource &source, data::Database &target,
                            const ImportOptions &options)
{
    ImportReport report;
    QList<PlannedTable> tables = plan(source, options, report);
    requireEmptyTarget(target, tables);
    for (PlannedTable &table : tables) {
        checkTable(source, table, report);
        tell(options, table.target + QStringLiteral(": ") + QString::number(table.count.read) +
                          QStringLiteral(" ردیف خوانده و بررسی شد"));
    }
    if (report.problems.isEmpty() && !options.dryRun) {
        data::Transaction transaction(target, QStringLiteral("import"));
        createMissingYears(target, tables);
        for (PlannedTable &table : tables) {
            writeTable(source, target, table);
            tell(options, table.target + QStringLiteral(": ") +
                              QString::number(table.count.written) + QStringLiteral(" ردیف نوشته شد"));
        }
        for (const PlannedTable &table : tables)
            approveRows(target, table);
        report.amounts = amountSums(target, tables, true);
        recordImport(target, source.description(), tables);
        transaction.commit();
        report.written = true;
    } else {
        report.amounts = amountSums(target, tables, false);
    }
    for (const PlannedTable &table : tables) {
        report.tables << TableCount{table.target, table.count.read, table.count.written};
        if (table.nationalCodeIndex >= 0)
            report.nationalCodes << table.nationalCodes;
    }
    return report;
}

} // namespace pension::import
