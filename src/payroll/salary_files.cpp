#include "payroll/salary_files.h"

#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/safe_file_writer.h"
#include "data/schema.h"
#include "payroll/batch_writer.h"
#include "payroll/checked_amounts.h"
#include "payroll/deduction_plan.h"
#include "payroll/month_plans.h"
#include "payroll/operation_history.h"
#include "people/national_code.h"

#include <QHash>
#include <QSqlQuery>
#include <array>
#include <optional>
#include <string_view>

namespace pension::payroll {

namespace {

using data::amountOrZero;

// The list columns the files read, in the order they are read.
constexpr std::string_view listColumns[] = {"ID",
                                            "taid_nahai",
                                            "sh_daftar_kol",
                                            "noe_list",
                                            "name",
                                            "family",
                                            "cod_meli",
                                            "cod_varase",
                                            "aele_mandi",
                                            "moavaghe_aele_mandi",
                                            "hagh_olad",
                                            "moavaghe_hagh_olad",
                                            "bime_salamat",
                                            "vam_2",
                                            "mande_ghest",
                                            "bime_omr",
                                            "tabai_2",
                                            "tabai_3",
                                            "moavaghe_bime",
                                            "moavaghe_tabai_2",
                                            "moavaghe_tabai_3",
                                            "kanon_1",
                                            "kanon_2"};

// A column's place in a row read with listColumns; a name not there does not compile.
consteval int column(std::string_view name)
{
    for (int i = 0; i < int(std::size(listColumns)); ++i) {
        if (listColumns[i] == name)
            return i;
    }
    throw "not a column the files read";
}

QString columnName(int index)
{
    return QString::fromLatin1(listColumns[index].data(), qsizetype(listColumns[index].size()));
}

// The amounts the benefits file sets to 0 in the list row when they are empty.
constexpr std::array normalisedColumns{
    column("cod_varase"), column("aele_mandi"),         column("moavaghe_aele_mandi"),
    column("hagh_olad"),  column("moavaghe_hagh_olad"), column("bime_salamat"),
    column("vam_2"),      column("mande_ghest"),        column("bime_omr")};

bool isEmptyAmount(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// A comma or line break inside a text would shift every later field of a line the bank reads
// by position.
bool breaksFields(const QString &text)
{
    return text.contains(u',') || text.contains(u'\n') || text.contains(u'\r');
}

QString number(qint64 value)
{
    return QString::number(value);
}

// One row of the month list as the files read it.
class ListRow {
public:
    explicit ListRow(QVariantList values) : m_values(std::move(values)) {}

    const QVariant &value(int index) const { return m_values.at(index); }
    qint64 amount(int index) const { return amountOrZero(m_values.at(index)); }
    bool isApproved() const { return value(column("taid_nahai")).toInt() == 1; }
    bool isHeir() const { return amount(column("noe_list")) == 2; }
    NamedPerson person() const
    {
        return {amount(column("sh_daftar_kol")),
                value(column("name")).toString() + u' ' + value(column("family")).toString()};
    }

private:
    QVariantList m_values;
};

QList<ListRow> readListRows(data::Database &database, const SalaryListSelection &selection)
{
    QStringList names;
    for (int index = 0; index < int(std::size(listColumns)); ++index)
        names << columnName(index);
    QList<ListRow> rows;
    for (QVariantList &values : selectedSalaryRows(database, selection, names))
        rows.append(ListRow(std::move(values)));
    return rows;
}

// The lines of a file for the bank, each added whole.
class BankFile {
public:
    void addLine(const QStringList &fields)
    {
        m_text += fields.join(u',');
        m_text += QStringLiteral("\r\n");
        ++m_lines;
    }
    int lines() const { return m_lines; }
    QByteArray bytes() const { return QByteArrayLiteral("\xEF\xBB\xBF") + m_text.toUtf8(); }

private:
    QString m_text;
    int m_lines = 0;
};

void report(const SalaryFileProgress &progress, int done, qsizetype total)
{
    if (progress)
        progress(done, int(total));
}

// --- Benefits and deductions ---

// The list row's empty amounts set to 0, once the file is written; approved rows stay as they
// are, which changes nothing in the file, where an empty amount is 0 anyway.
class Normalisation {
public:
    explicit Normalisation(data::Database &database)
        : m_rows(BatchWriter::updateById(database, QStringLiteral("hoghogh_mahane"), names()))
    {
    }

    void add(const ListRow &row)
    {
        if (row.isApproved())
            return;
        QVariantList update{row.value(column("ID"))};
        bool empty = false;
        for (const int index : normalisedColumns) {
            const bool emptyHere = isEmptyAmount(row.value(index));
            empty = empty || emptyHere;
            update << (emptyHere ? QVariant(0) : row.value(index));
        }
        if (empty)
            m_rows.add(update);
    }

    // Returns the number of rows changed.
    int finish()
    {
        m_rows.finish();
        return m_rows.rowCount();
    }

private:
    static QStringList names()
    {
        QStringList names;
        for (const int index : normalisedColumns)
            names << columnName(index);
        return names;
    }

    BatchWriter m_rows;
};

// A row without allowances, insurance, life insurance, association dues or other deductions is
// left out; the balance of its loans alone does not keep it.
void addBenefitsLine(BankFile &file, const ListRow &row, const SalaryMonth &month)
{
    const NamedPerson person = row.person();
    const qint64 familyAllowance = row.amount(column("aele_mandi"));
    const qint64 familyArrears = row.amount(column("moavaghe_aele_mandi"));
    const qint64 childAllowance = row.amount(column("hagh_olad"));
    const qint64 childArrears = row.amount(column("moavaghe_hagh_olad"));
    const qint64 otherDeductions = row.amount(column("vam_2"));
    const qint64 lifeInsurance = row.amount(column("bime_omr"));
    const qint64 insurance =
        checkedSum({row.amount(column("tabai_2")), row.amount(column("tabai_3")),
                    row.amount(column("bime_salamat")), row.amount(column("moavaghe_bime")),
                    row.amount(column("moavaghe_tabai_2")), row.amount(column("moavaghe_tabai_3"))},
                   {person, "insurance"});
    const qint64 dues = checkedSum({row.amount(column("kanon_1")), row.amount(column("kanon_2"))},
                                   {person, "kanon_1 + kanon_2"});
    if (familyAllowance == 0 && familyArrears == 0 && childAllowance == 0 && childArrears == 0 &&
        otherDeductions == 0 && lifeInsurance == 0 && insurance == 0 && dues == 0)
        return;
    const qint64 benefits = checkedSum(
        {familyAllowance, childAllowance, familyArrears, childArrears}, {person, "benefits"});
    const qint64 other = checkedSum({otherDeductions, dues}, {person, "other deductions"});
    const qint64 total =
        checkedSum({insurance, other, lifeInsurance}, {person, "total deductions"});
    const QString zero = QStringLiteral("0");
    file.addLine({month.year.right(2),
                  month.month,
                  number(person.ledger),
                  number(row.amount(column("cod_varase"))),
                  number(familyAllowance),
                  number(familyArrears),
                  number(childAllowance),
                  number(childArrears),
                  zero,
                  zero,
                  zero,
                  zero,
                  zero,
                  number(benefits),
                  number(insurance),
                  number(lifeInsurance),
                  zero,
                  zero,
                  zero,
                  number(other),
                  zero,
                  zero,
                  number(total),
                  number(row.amount(column("mande_ghest")))});
}

BankFile benefitsFile(data::Database &database, const SalaryFileRequest &request,
                      const SalaryFileProgress &progress)
{
    const QList<ListRow> rows = readListRows(database, request.selection);
    Normalisation normalisation(database);
    BankFile file;
    for (int done = 0; done < rows.size(); ++done) {
        normalisation.add(rows.at(done));
        addBenefitsLine(file, rows.at(done), request.selection.month);
        report(progress, done + 1, rows.size());
    }
    if (const int normalised = normalisation.finish())
        recordSalaryListRun(database, QStringLiteral("ایجاد فایل مزایا / کسور"),
                            request.selection.month, normalised);
    return file;
}

// --- Instalments detail ---

// A loan or share plan with an instalment row in the month.
struct PaidPlan {
    qint64 ledger = 0;
    std::optional<qint64> ownerCode; // the national code it is kept under (an heir's)
    qint64 identifier = 0;
    QString title;
    qint64 balance = 0;
    qint64 paid = 0; // the month's first instalment row
    // The month's first instalment row under the plan's own national code: an heir's instalments
    // are told apart by it, as the salary run records them.
    std::optional<qint64> paidUnderOwnerCode;
};

// The plans of one table that have an instalment in the month, by ledger number, each ledger's
// in table order.
struct PaidPlans {
    QString word; // names the plan in a refusal
    bool withBalance = false;
    QHash<qint64, QList<PaidPlan>> byLedger;
};

// Fills `plans` from the plans of `tables` paid in the month.
PaidPlans readPaidPlans(data::Database &database, const PlanTables &tables,
                        const SalaryMonth &month, PaidPlans plans)
{
    const MonthInstalments instalments(database, tables.instalments, month);
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT sh_daftar_kol, cod_meli, shnase_vam, onvan_vam, mande_kol FROM ") +
        database.quote(tables.plans) + QStringLiteral(" ORDER BY ") +
        database.quote(QStringLiteral("ID")));
    while (query.next()) {
        const QVariant ownerCode = query.value(1);
        PaidPlan plan{.ledger = amountOrZero(query.value(0)),
                      .ownerCode = isEmptyAmount(ownerCode)
                                       ? std::nullopt
                                       : std::optional(amountOrZero(ownerCode)),
                      .identifier = amountOrZero(query.value(2)),
                      .title = query.value(3).toString(),
                      .balance = amountOrZero(query.value(4))};
        const std::optional<qint64> paid = instalments.first(plan.ledger, plan.identifier);
        if (!paid)
            continue;
        plan.paid = *paid;
        plan.paidUnderOwnerCode = instalments.under(plan.ledger, plan.identifier, plan.ownerCode);
        plans.byLedger[plan.ledger].append(plan);
    }
    return plans;
}

// Whose plans a list row lists: a retiree's are all of the ledger, an heir's those kept under the
// heir's national code (none without one). The payee code is the row's heir number.
struct Payee {
    NamedPerson person;
    bool heir = false;
    std::optional<qint64> nationalCode;
    QString code;

    explicit Payee(const ListRow &row)
        : person(row.person()), heir(row.isHeir()),
          nationalCode(digitsNumber(row.value(column("cod_meli")).toString())),
          code(number(row.amount(column("cod_varase"))))
    {
    }

    std::optional<qint64> paidOf(const PaidPlan &plan) const
    {
        if (!heir)
            return plan.paid;
        if (nationalCode && plan.ownerCode == nationalCode)
            return plan.paidUnderOwnerCode;
        return std::nullopt;
    }
};

void addPlanLines(BankFile &file, const Payee &payee, const PaidPlans &plans)
{
    for (const PaidPlan &plan : plans.byLedger.value(payee.person.ledger)) {
        const std::optional<qint64> paid = payee.paidOf(plan);
        if (!paid)
            continue;
        if (breaksFields(plan.title))
            throw Error(QStringLiteral("عنوان ") + plans.word + u' ' + number(plan.identifier) +
                        QStringLiteral(" «") + plan.title.simplified() + QStringLiteral("» از ") +
                        describe(payee.person) +
                        QStringLiteral(" ویرگول یا سطر جدید دارد؛ فایل ایجاد نشد"));
        file.addLine({number(plan.ledger), payee.code, plan.title, number(*paid),
                      number(plans.withBalance ? plan.balance : 0)});
    }
}

void addInstalmentLines(BankFile &file, const ListRow &row, const SalaryFileRequest &request,
                        const PaidPlans &loans, const PaidPlans &shares)
{
    const Payee payee(row);
    const QString ledger = number(payee.person.ledger);
    const QString zero = QStringLiteral("0");
    const qint64 healthArrears = row.amount(column("moavaghe_bime"));
    if (request.withHealthArrears && healthArrears > 0)
        file.addLine(
            {ledger, payee.code, QStringLiteral("معوقه بیمه سلامت"), number(healthArrears), zero});
    addPlanLines(file, payee, loans);
    addPlanLines(file, payee, shares);
    for (const auto &[index, title] : {std::pair{column("kanon_1"), QStringLiteral("کانون_یک")},
                                       std::pair{column("kanon_2"), QStringLiteral("کانون_دو")}}) {
        if (const qint64 dues = row.amount(index))
            file.addLine({ledger, payee.code, title, number(dues), zero});
    }
}

BankFile instalmentsFile(data::Database &database, const SalaryFileRequest &request,
                         const SalaryFileProgress &progress)
{
    const SalaryMonth &month = request.selection.month;
    // A share plan's line carries 0 where a loan's has its balance.
    const PaidPlans loans = readPaidPlans(database, loanTables, month,
                                          {.word = QStringLiteral("وام"), .withBalance = true});
    const PaidPlans shares = readPaidPlans(database, shareTables, month,
                                           {.word = QStringLiteral("سهام"), .withBalance = false});
    const QList<ListRow> rows = readListRows(database, request.selection);
    BankFile file;
    for (int done = 0; done < rows.size(); ++done) {
        addInstalmentLines(file, rows.at(done), request, loans, shares);
        report(progress, done + 1, rows.size());
    }
    return file;
}

// --- Dependants ---

// A retiree's spouse and first children with national codes, as the file lists them.
struct Dependants {
    std::optional<QString> spouse; // the first spouse's code, empty when it has none
    QStringList children;
    bool childrenEnded = false; // three found, or a child without a code

    void add(const QString &relation, const QString &code)
    {
        if (relation == QStringLiteral("همسر") && !spouse) {
            spouse = code;
        } else if (relation == QStringLiteral("فرزند") && !childrenEnded) {
            if (!code.isEmpty())
                children << code;
            childrenEnded = code.isEmpty() || children.size() == 3;
        }
    }

    // The four codes, 0 where there is none.
    QStringList codes() const
    {
        QStringList codes{spouse.value_or(QString())};
        codes += children;
        while (codes.size() < 4)
            codes << QString();
        for (QString &code : codes) {
            if (code.isEmpty())
                code = QStringLiteral("0");
        }
        return codes;
    }
};

QHash<qint64, Dependants> readDependants(data::Database &database, const QString &year)
{
    const QString table = data::yearlyTableName(QStringLiteral("farzandan"), year);
    database.requireTable(table);
    QSqlQuery query = database.exec(QStringLiteral("SELECT sh_daftar_kol, noe, cod_meli FROM ") +
                                    database.quote(table) +
                                    QStringLiteral(" WHERE sh_daftar_kol IS NOT NULL ORDER BY ") +
                                    database.quote(QStringLiteral("ID")));
    QHash<qint64, Dependants> dependants;
    while (query.next()) {
        dependants[amountOrZero(query.value(0))].add(
            data::comparisonForm(query.value(1).toString()),
            people::nationalCodeDigits(query.value(2).toString()));
    }
    return dependants;
}

BankFile dependantsFile(data::Database &database, const SalaryFileRequest &request,
                        const SalaryFileProgress &progress)
{
    const QHash<qint64, Dependants> dependants = readDependants(database, request.workingYear);
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT DISTINCT sh_daftar_kol FROM hoghogh_mahane WHERE ") +
            SalaryMonth::condition() +
            QStringLiteral(
                " AND noe_list = 1 AND sh_daftar_kol IS NOT NULL ORDER BY sh_daftar_kol"),
        request.selection.month.values());
    QList<qint64> ledgers;
    while (query.next())
        ledgers << amountOrZero(query.value(0));
    BankFile file;
    for (int done = 0; done < ledgers.size(); ++done) {
        const qint64 ledger = ledgers.at(done);
        const QStringList codes = dependants.value(ledger).codes();
        if (codes.count(QStringLiteral("0")) < 4) {
            for (const QString &code : codes) {
                if (breaksFields(code))
                    throw Error(QStringLiteral("کد ملی «") + code.simplified() +
                                QStringLiteral("» در افراد تحت تکفل شماره دفتر کل ") +
                                number(ledger) +
                                QStringLiteral(" ویرگول یا سطر جدید دارد؛ فایل ایجاد نشد"));
            }
            file.addLine(QStringList{number(ledger)} + codes);
        }
        report(progress, done + 1, ledgers.size());
    }
    return file;
}

BankFile buildFile(data::Database &database, const SalaryFileRequest &request,
                   const SalaryFileProgress &progress)
{
    switch (request.kind) {
    case SalaryFileKind::Benefits:
        return benefitsFile(database, request, progress);
    case SalaryFileKind::Instalments:
        return instalmentsFile(database, request, progress);
    case SalaryFileKind::Dependants:
        return dependantsFile(database, request, progress);
    }
    throw Error(QStringLiteral("نوع فایل نامعتبر است"));
}

} // namespace

int writeSalaryFile(data::Database &database, const SalaryFileRequest &request, const QString &path,
                    const SalaryFileProgress &progress)
{
    // The month's lock keeps its approval from coming between the rows read and the rows set.
    data::Transaction transaction(database, request.selection.month.lockKey());
    requireListRows(database, request.selection.month);
    const BankFile file = buildFile(database, request, progress);
    data::SafeFileWriter output(path);
    output.write(file.bytes());
    output.finishWriting();
    // A bank file is in place only once its run (the empty amounts set to 0) is recorded.
    transaction.commit();
    output.commit();
    return file.lines();
}

} // namespace pension::payroll
