/*
 * Defines the fixed columns of the monthly insurance list and reads a month's rows from
 * list_bime_mahane in that order. insuranceColumns builds its list once. The report and the sheet
 * index cells by position in that list, so its order is shared by every reader of the rows.
 * readInsuranceRows selects the columns by name, filters by month and optionally by noe_list, and
 * puts national codes into digit form.
 */
#include "insurance/insurance_list.h"

#include "people/national_code.h"

#include <QSqlQuery>

namespace pension::insurance {

const QList<InsuranceColumn> &insuranceColumns()
{
    // For columns whose screen heading and file caption are the same, and which are not amounts;
    // `number` marks the counts.
    const auto same = [](const char *name, const QString &caption, bool number = false) {
        return InsuranceColumn{.name = QLatin1String(name),
                               .heading = caption,
                               .caption = caption,
                               .amount = false,
                               .number = number};
    };
    // A function-local static, built on the first call, so every caller gets the same list and the
    // returned reference stays valid.
    static const QList<InsuranceColumn> columns{
        {.name = QStringLiteral("cod_meli"),
         .heading = QStringLiteral("کد ملی"),
         .caption = QStringLiteral("ک ملی")},
        {.name = QStringLiteral("khales_hoghogh"),
         .heading = QStringLiteral("حقوق مشمول کسورات بازنشستگی"),
         .caption = QStringLiteral("حقوق مشمول کسورات بازنشستگی"),
         .amount = true,
         .number = true},
        {.name = QStringLiteral("hagh_bime"),
         .heading = QStringLiteral("حق بیمه محاسبه شده"),
         .caption = QStringLiteral("حق بیمه محاسبه شده"),
         .amount = true,
         .number = true},
        same("tabai_1_tedad", QStringLiteral("تعداد تبعی 1"), true),
        same("tabai_2_tedad", QStringLiteral("تعداد تبعی 2"), true),
        same("tabai_3_tedad", QStringLiteral("تعداد تبعی 3"), true),
        same("t_ejra_hokm", QStringLiteral("تاریخ اجرای حکم حقوقی")),
        same("name", QStringLiteral("نام")),
        same("family", QStringLiteral("نام خانوادگی")),
        same("shenase_tarafe", QStringLiteral("شناسه تعرفه")),
        same("tedad_roz_hoghogh", QStringLiteral("تعداد روزهای محاسبه حقوق"))};
    return columns;
}

QList<QVariantList> readInsuranceRows(data::Database &database, const payroll::SalaryMonth &month,
                                      PayeeKind kind)
{
    QStringList names;
    for (const InsuranceColumn &column : insuranceColumns())
        names << column.name;
    QString sql = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM list_bime_mahane WHERE ") +
                  payroll::SalaryMonth::condition();
    // The month's values bind the placeholders of SalaryMonth::condition(), so they must come
    // before the noe_list value.
    QVariantList values = month.values();
    if (kind != PayeeKind::Both) {
        sql += QStringLiteral(" AND noe_list = ?");
        // Retirees are stored as noe_list 1 and heirs as 2; Both adds no filter.
        values << (kind == PayeeKind::Retirees ? 1 : 2);
    }
    // Ordered by noe_list, then by the dialect-quoted ID, which gives retirees before heirs, each
    // in the order inserted.
    QSqlQuery query = database.exec(sql + QStringLiteral(" ORDER BY noe_list, ") +
                                        database.quote(QStringLiteral("ID")),
                                    values);
    // Found because cod_meli is always in insuranceColumns().
    const qsizetype codeColumn = names.indexOf(QStringLiteral("cod_meli"));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < names.size(); ++i)
            row << query.value(i);
        // As the insurer reads it, whatever the register held when the list was made.
        if (!row.at(codeColumn).isNull())
            row[codeColumn] = people::nationalCodeDigits(row.at(codeColumn).toString());
        rows << row;
    }
    return rows;
}

} // namespace pension::insurance
