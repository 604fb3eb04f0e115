#include "payroll/plan_person.h"

#include "data/error.h"
#include "data/schema.h"

#include <QSqlQuery>
#include <QStringList>

namespace pension::payroll {

namespace {

const QString nationalCodeMissing = QStringLiteral("لطفا کد ملی را وارد کنید");

// The first row of `table` matching `condition`, its values in the order of `columns`; nothing
// when there is none.
std::optional<QVariantList> readRow(data::Database &database, const QString &table,
                                    const QStringList &columns, const QString &condition,
                                    const QVariantList &values)
{
    database.requireTable(table);
    QStringList quoted;
    for (const QString &column : columns)
        quoted << database.quote(column);
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
            database.quote(table) + QStringLiteral(" WHERE ") + condition +
            QStringLiteral(" ORDER BY ") + database.quote(QStringLiteral("ID")),
        values);
    if (!query.next())
        return std::nullopt;
    QVariantList row;
    for (int i = 0; i < columns.size(); ++i)
        row << query.value(i);
    return row;
}

QString fullName(const QVariant &name, const QVariant &family)
{
    return QString(name.toString().trimmed() + u' ' + family.toString().trimmed()).trimmed();
}

} // namespace

PlanOwner PlanPerson::owner() const
{
    return {ledger, heir ? heir->nationalCode : nationalCode};
}

QString PlanPerson::narrowing() const
{
    QString filter = QStringLiteral("sh_daftar_kol = ") + QString::number(ledger);
    if (!heir)
        return filter;
    if (heir->nationalCode.trimmed().isEmpty())
        throw Error(nationalCodeMissing);
    const std::optional<qint64> code = digitsNumber(heir->nationalCode);
    if (!code)
        throw Error(QStringLiteral("کد ملی «") + heir->nationalCode +
                    QStringLiteral("» نامعتبر است"));
    return filter + QStringLiteral(" and cod_meli = ") + QString::number(*code);
}

PlanPerson readPlanPerson(data::Database &database, const QString &year, qint64 ledger,
                          std::optional<qint64> heirNumber)
{
    const QString base = heirNumber ? QStringLiteral("moshakhasat_movazafin")
                                    : QStringLiteral("moshakhasat_ashkhas");
    const QString ledgerCondition = QStringLiteral("sh_daftar_kol = ?");
    const std::optional<QVariantList> person = readRow(
        database, data::yearlyTableName(base, year),
        {QStringLiteral("name"), QStringLiteral("family"), QStringLiteral("name_pedar"),
         QStringLiteral("sh_sh"), QStringLiteral("onvan_shahr"), QStringLiteral("t_tavalod"),
         QStringLiteral("t_bazneshastegi"), QStringLiteral("cod_meli")},
        ledgerCondition, {ledger});
    if (!person)
        throw Error(QStringLiteral("شماره دفتر کل ") + QString::number(ledger) +
                    QStringLiteral(" پیدا نشد"));
    PlanPerson read{.year = year,
                    .ledger = ledger,
                    .name = fullName(person->at(0), person->at(1)),
                    .fatherName = person->at(2).toString(),
                    .birthCertificate = person->at(3).toString(),
                    .issuedAt = person->at(4).toString(),
                    .birthDate = person->at(5).toString(),
                    .retirementDate = person->at(6).toString(),
                    .nationalCode = person->at(7).toString(),
                    .heir = std::nullopt};
    if (!heirNumber)
        return read;
    const std::optional<QVariantList> heir =
        readRow(database, data::yearlyTableName(QStringLiteral("zir_form_movazafin"), year),
                {QStringLiteral("name"), QStringLiteral("family"), QStringLiteral("cod_meli"),
                 QStringLiteral("noe")},
                ledgerCondition + QStringLiteral(" AND cod = ?"), {ledger, *heirNumber});
    if (!heir)
        throw Error(QStringLiteral("وارث شماره ") + QString::number(*heirNumber) +
                    QStringLiteral(" در پرونده ") + QString::number(ledger) +
                    QStringLiteral(" پیدا نشد"));
    read.heir = PlanHeir{.name = fullName(heir->at(0), heir->at(1)),
                         .nationalCode = heir->at(2).toString(),
                         .relation = heir->at(3).toString(),
                         .number = *heirNumber};
    return read;
}

} // namespace pension::payroll
