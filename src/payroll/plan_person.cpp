/*
 * Reads the person whose loans or share plans are shown. A retiree comes from the year's
 * moshakhasat_ashkhas register. For a movazafin case, the deceased's record comes from
 * moshakhasat_movazafin and one heir from zir_form_movazafin. readPlanPerson finds the heir by
 * ledger and heir number and, once exactly one row matches, passes that row's ID to
 * readHeirPlanPerson, which reads the heir and then the case's record. owner and narrowing turn
 * the person into the key and the filter the plan tables use, with the heir's national code
 * replacing the person's.
 */
#include "payroll/plan_person.h"

#include "data/error.h"
#include "data/schema.h"

#include <QSqlQuery>
#include <QStringList>

namespace pension::payroll {

namespace {

const QString nationalCodeMissing = QStringLiteral("لطفا کد ملی را وارد کنید");

// The rows of `table` matching `condition` in ID order, their values in the order of `columns`.
QList<QVariantList> readRows(data::Database &database, const QString &table,
                             const QStringList &columns, const QString &condition,
                             const QVariantList &values)
{
    // The table is checked first and every column name is quoted. `condition` is inserted as text
    // while `values` are bound, so the condition must use ? placeholders for anything not written
    // by this code. Ordering by ID makes the first row the earliest one.
    database.requireTable(table);
    QStringList quoted;
    for (const QString &column : columns)
        quoted << database.quote(column);
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
            database.quote(table) + QStringLiteral(" WHERE ") + condition +
            QStringLiteral(" ORDER BY ") + database.quote(QStringLiteral("ID")),
        values);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << query.value(i);
        rows << row;
    }
    return rows;
}

QString fullName(const QVariant &name, const QVariant &family)
{
    // Each part is trimmed, then the whole again, so a blank family gives just the name with no
    // trailing space, and two blanks give an empty string.
    return QString(name.toString().trimmed() + u' ' + family.toString().trimmed()).trimmed();
}

} // namespace

PlanOwner PlanPerson::owner() const
{
    // For an heir the key is the ledger with the heir's national code, not the deceased's code.
    return {ledger, heir ? heir->nationalCode : nationalCode};
}

QString PlanPerson::narrowing() const
{
    // Only numbers are written into the filter: the ledger through QString::number, and the heir's
    // code only after digitsNumber parses it. Ledger 120 with no heir gives "sh_daftar_kol = 120".
    QString filter = QStringLiteral("sh_daftar_kol = ") + QString::number(ledger);
    if (!heir)
        return filter;
    // Checked before parsing so that a blank code gets the missing-code message rather than the
    // invalid-code one.
    if (heir->nationalCode.trimmed().isEmpty())
        throw Error(nationalCodeMissing);
    const std::optional<qint64> code = digitsNumber(heir->nationalCode);
    if (!code)
        throw Error(QStringLiteral("کد ملی «") + heir->nationalCode +
                    QStringLiteral("» نامعتبر است"));
    return filter + QStringLiteral(" and cod_meli = ") + QString::number(*code);
}

namespace {

// The register record of `ledger` in the yearly table `base`, without a heir.
PlanPerson readRecord(data::Database &database, const QString &year, const QString &base,
                      qint64 ledger)
{
    // The ledger must exist in that year's register. If it has several rows, the earliest by ID is
    // used.
    const QList<QVariantList> rows = readRows(
        database, data::yearlyTableName(base, year),
        {QStringLiteral("name"), QStringLiteral("family"), QStringLiteral("name_pedar"),
         QStringLiteral("sh_sh"), QStringLiteral("onvan_shahr"), QStringLiteral("t_tavalod"),
         QStringLiteral("t_bazneshastegi"), QStringLiteral("cod_meli")},
        QStringLiteral("sh_daftar_kol = ?"), {ledger});
    if (rows.isEmpty())
        throw Error(QStringLiteral("شماره دفتر کل ") + QString::number(ledger) +
                    QStringLiteral(" پیدا نشد"));
    const QVariantList &person = rows.first();
    return {.year = year,
            .ledger = ledger,
            .name = fullName(person.at(0), person.at(1)),
            .fatherName = person.at(2).toString(),
            .birthCertificate = person.at(3).toString(),
            .issuedAt = person.at(4).toString(),
            .birthDate = person.at(5).toString(),
            .retirementDate = person.at(6).toString(),
            .nationalCode = person.at(7).toString(),
            .heir = std::nullopt};
}

QString heirsTable(const QString &year)
{
    return data::yearlyTableName(QStringLiteral("zir_form_movazafin"), year);
}

} // namespace

PlanPerson readPlanPerson(data::Database &database, const QString &year, qint64 ledger,
                          std::optional<qint64> heirNumber)
{
    // No heir number means a retiree, read from the retirees' register.
    if (!heirNumber)
        return readRecord(database, year, QStringLiteral("moshakhasat_ashkhas"), ledger);
    // Binds both the ledger and the heir number, so the same number under another case never
    // matches.
    const QList<QVariantList> heirs =
        readRows(database, heirsTable(year),
                 {QStringLiteral("ID"), QStringLiteral("name"), QStringLiteral("family")},
                 QStringLiteral("sh_daftar_kol = ? AND cod = ?"), {ledger, *heirNumber});
    const QString heir = QStringLiteral("وارث شماره ") + QString::number(*heirNumber) +
                         QStringLiteral(" در پرونده ") + QString::number(ledger);
    if (heirs.isEmpty())
        throw Error(heir + QStringLiteral(" پیدا نشد"));
    // The error names every heir sharing the number so the user can see why the match is
    // ambiguous.
    if (heirs.size() > 1) {
        QStringList names;
        for (const QVariantList &row : heirs)
            names << fullName(row.at(1), row.at(2));
        throw Error(heir + QStringLiteral(" یکتا نیست؛ این شماره را دارند: ") +
                    names.join(QStringLiteral("، ")));
    }
    // Continues by row ID, the same path the screens take, so both arrive at one result.
    return readHeirPlanPerson(database, year, heirs.first().at(0).toLongLong());
}

PlanPerson readHeirPlanPerson(data::Database &database, const QString &year, qint64 heirId)
{
    // Reads by ID. The row's sh_daftar_kol then selects the case's record in
    // moshakhasat_movazafin, so the ledger comes from the heir row and not from the caller.
    const QList<QVariantList> heirs =
        readRows(database, heirsTable(year),
                 {QStringLiteral("name"), QStringLiteral("family"), QStringLiteral("cod_meli"),
                  QStringLiteral("noe"), QStringLiteral("sh_daftar_kol"), QStringLiteral("cod")},
                 database.quote(QStringLiteral("ID")) + QStringLiteral(" = ?"), {heirId});
    if (heirs.isEmpty())
        throw Error(QStringLiteral("این وارث دیگر در پرونده ها نیست"));
    const QVariantList &heir = heirs.first();
    PlanPerson read = readRecord(database, year, QStringLiteral("moshakhasat_movazafin"),
                                 heir.at(4).toLongLong());
    // Set after the record is read, so the person's own fields are the deceased's and only `heir`
    // describes the heir.
    read.heir = PlanHeir{.name = fullName(heir.at(0), heir.at(1)),
                         .nationalCode = heir.at(2).toString(),
                         .relation = heir.at(3).toString(),
                         .number = heir.at(5).toLongLong()};
    return read;
}

} // namespace pension::payroll
