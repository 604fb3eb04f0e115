/*
 * Shared fixture behind the payroll tests. SetUp initialises the database for the fixture year,
 * and helpers insert register, loan and share rows with defaults that callers may override. Other
 * helpers build a salary list and read back rows, counts and whole-table snapshots. Every insert
 * goes through one parameterised INSERT that returns the new row's ID. Snapshots turn tables into
 * text so that two of them can be compared for any change.
 */
#include "salary_fixture.h"

#include "data/year_setup.h"

#include <QSqlRecord>

namespace pension::payroll::testing {

void SalaryTest::SetUp()
{
    // Every helper below relies on the tables this creates for `year`.
    data::initialiseDatabase(db(), year);
}

qint64 SalaryTest::insert(const QString &table, const QVariantMap &values)
{
    QStringList columns, marks;
    QVariantList bound;
    // QVariantMap iterates in key order. Columns, marks and bound values are filled in the same
    // pass, so each placeholder lines up with its column.
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << db().quote(it.key());
        marks << QStringLiteral("?");
        bound << it.value();
    }
    db().exec(QStringLiteral("INSERT INTO ") + db().quote(table) + QStringLiteral(" (") +
                  columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                  marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
              bound);
    // The new row's ID is taken to be the table's largest ID. This holds while IDs only grow and
    // no other insert comes in between.
    return db()
        .scalar(QStringLiteral("SELECT MAX(") + db().quote(QStringLiteral("ID")) +
                QStringLiteral(") FROM ") + db().quote(table))
        .toLongLong();
}

namespace {

QVariantMap merged(QVariantMap base, const QVariantMap &values)
{
    // A key in `values` replaces the default of the same name; other defaults stay.
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

} // namespace

qint64 SalaryTest::addRetiree(qint64 ledger, const QVariantMap &values)
{
    // A living retiree in the fixture year's register with a net of 10,000,000, unless `values`
    // says otherwise.
    return insert(QStringLiteral("moshakhasat_ashkhas_1397"),
                  merged({{QStringLiteral("sh_daftar_kol"), ledger},
                          {QStringLiteral("name"), QStringLiteral("علی")},
                          {QStringLiteral("family"), QStringLiteral("احمدی")},
                          {QStringLiteral("vaziyat_hayati"), QStringLiteral("عادی")},
                          {QStringLiteral("khales_hoghogh"), 10'000'000}},
                         values));
}

qint64 SalaryTest::addDeceased(qint64 ledger, const QString &name, const QString &family,
                               const QVariantMap &values)
{
    // Only the ledger and names are set; everything else comes from `values` or the table's
    // defaults.
    return insert(QStringLiteral("moshakhasat_movazafin_1397"),
                  merged({{QStringLiteral("sh_daftar_kol"), ledger},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("family"), family}},
                         values));
}

qint64 SalaryTest::addHeir(qint64 ledger, const QString &name, const QString &nationalCode,
                           const QVariantMap &values)
{
    // An active heir in the fixture year's heirs table with a gross of 4,000,000 unless
    // overridden.
    return insert(QStringLiteral("zir_form_movazafin_1397"),
                  merged({{QStringLiteral("sh_daftar_kol"), ledger},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("family"), QStringLiteral("رضایی")},
                          {QStringLiteral("cod_meli"), nationalCode},
                          {QStringLiteral("noe"), QStringLiteral("فرزند دختر")},
                          {QStringLiteral("vaziyat_hayati"), QStringLiteral("فعال")},
                          {QStringLiteral("hoghogh_nakhales"), 4'000'000}},
                         values));
}

qint64 SalaryTest::addLoan(qint64 ledger, qint64 identifier, qint64 balance, qint64 instalment,
                           const QVariantMap &values)
{
    // The balance fills both mablagh_vam and mande_kol, so with ghest_pardakht_shode at 0 a new
    // loan starts with nothing paid.
    return insert(QStringLiteral("vam_kasr"),
                  merged({{QStringLiteral("sh_daftar_kol"), ledger},
                          {QStringLiteral("shnase_vam"), identifier},
                          {QStringLiteral("tarikh"), QStringLiteral("1397/01/01")},
                          {QStringLiteral("mablagh_vam"), balance},
                          {QStringLiteral("mande_kol"), balance},
                          {QStringLiteral("mablagh_ghest"), instalment},
                          {QStringLiteral("ghest_pardakht_shode"), 0}},
                         values));
}

qint64 SalaryTest::addShare(qint64 ledger, qint64 identifier, qint64 instalment,
                            const QVariantMap &values)
{
    // A share plan gets no balance, only its instalment and plan type.
    return insert(QStringLiteral("saham"),
                  merged({{QStringLiteral("sh_daftar_kol"), ledger},
                          {QStringLiteral("shnase_vam"), identifier},
                          {QStringLiteral("tarikh"), QStringLiteral("1397/01/01")},
                          {QStringLiteral("noe_saham"), QStringLiteral("سهام")},
                          {QStringLiteral("mablagh_ghest"), instalment}},
                         values));
}

SalaryListSummary SalaryTest::create(const QString &month, bool replace,
                                     std::optional<QString> ledger)
{
    // Both month and working year are the fixture year. A given ledger narrows the build, and
    // `replace` is passed through.
    SalaryListRequest request{SalaryMonth::parse(month, year), year, std::move(ledger), replace};
    return SalaryListBuilder(db(), request).build();
}

QVariantMap SalaryTest::row(const QString &table, qint64 id)
{
    // The ID is bound, and the row's columns come back keyed by field name.
    QSqlQuery query =
        db().exec(QStringLiteral("SELECT * FROM ") + db().quote(table) + QStringLiteral(" WHERE ") +
                      db().quote(QStringLiteral("ID")) + QStringLiteral(" = ?"),
                  {id});
    QVariantMap values;
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            values.insert(record.fieldName(i), query.value(i));
    }
    // Empty when no row has that ID.
    return values;
}

QVariantMap SalaryTest::listRow(const QString &month, qint64 ledger, const QString &name)
{
    // The name narrows the search when several rows of the month share a ledger, as the heirs of
    // one case do.
    QVariantList values{month, year, ledger};
    if (!name.isEmpty())
        values << name;
    const QVariant id = db().scalar(
        QStringLiteral("SELECT ") + db().quote(QStringLiteral("ID")) +
            QStringLiteral(" FROM hoghogh_mahane WHERE mah = ? AND sal = ? AND sh_daftar_kol = ?") +
            (name.isEmpty() ? QString() : QStringLiteral(" AND name = ?")),
        values);
    // An invalid ID means no row matched and gives an empty map, which tests check with isEmpty.
    return id.isValid() ? row(QStringLiteral("hoghogh_mahane"), id.toLongLong()) : QVariantMap();
}

qint64 SalaryTest::count(const QString &table, const QString &condition, const QVariantList &values)
{
    // `condition` goes into the SQL as written, with its placeholders bound from `values`.
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db().quote(table) +
                    QStringLiteral(" WHERE ") + condition,
                values)
        .toLongLong();
}

QString SalaryTest::snapshot()
{
    // By default covers the list and the loan and share tables with their instalments.
    return snapshot({QStringLiteral("hoghogh_mahane"), QStringLiteral("vam_kasr"),
                     QStringLiteral("zir_kasr_vam"), QStringLiteral("saham"),
                     QStringLiteral("zir_saham")});
}

QString SalaryTest::snapshot(const QStringList &tables)
{
    QString text;
    // Each table is dumped in ID order under its name, one line per row with every value followed
    // by '|'. Equal texts mean the same rows with the same values.
    for (const QString &table : tables) {
        QSqlQuery query =
            db().exec(QStringLiteral("SELECT * FROM ") + db().quote(table) +
                      QStringLiteral(" ORDER BY ") + db().quote(QStringLiteral("ID")));
        text += table + QLatin1Char('\n');
        while (query.next()) {
            // Values pass through toString, so a null and an empty string read alike.
            for (int i = 0; i < query.record().count(); ++i)
                text += query.value(i).toString() + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace pension::payroll::testing
