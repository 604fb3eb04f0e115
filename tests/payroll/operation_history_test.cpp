#include "data/error.h"
#include "data/history.h"
#include "fixed_data_fixture.h"
#include "payroll/fixed_data_updates.h"
#include "payroll/salary_list_operations.h"
#include "salary_fixture.h"

namespace pension::payroll::testing {
namespace {

// Each history row as "action table ledger | column=value ...", the values being what the run
// recorded as new.
QStringList historyOf(data::Database &database)
{
    QStringList rows;
    for (const data::HistoryEntry &entry : data::readHistory(database, {})) {
        QStringList values;
        for (const data::HistoryChange &change : entry.changes)
            values << change.column + u'=' + change.after.toString();
        const QString ledger = entry.ledger.isNull() ? QString() : entry.ledger.toString();
        rows << entry.action + u' ' + entry.table + u' ' + ledger +
                    QStringLiteral(" | ") + values.join(u' ');
    }
    return rows;
}

class SalaryRunHistoryTest : public SalaryTest {};

TEST_P(SalaryRunHistoryTest, EachRunWritesOneRowWithItsScopeAndCounts)
{
    addRetiree(101, {{QStringLiteral("khales_hoghogh"), 1000}});
    addRetiree(102, {{QStringLiteral("khales_hoghogh"), 2000}});
    addLoan(101, 1, 1'500'000, 1'000);
    create(QStringLiteral("7"));
    create(QStringLiteral("7"), true, QStringLiteral("102"));
    approveSalaryList(db(), SalaryMonth::parse(QStringLiteral("7"), year));

    EXPECT_EQ(historyOf(db()),
              (QStringList{
                  QStringLiteral("ایجاد لیست حقوق hoghogh_mahane  | mah=7 sal=1397 محدوده=همه "
                                 "ردیف حذف شده=0 ردیف بازنشسته=2 ردیف ورثه=0 قسط وام=1 "
                                 "قسط سهام=0"),
                  QStringLiteral("ایجاد لیست حقوق hoghogh_mahane 102 | mah=7 sal=1397 "
                                 "محدوده=یک شماره دفتر کل ردیف حذف شده=1 ردیف بازنشسته=1 ردیف "
                                 "ورثه=0 قسط وام=0 قسط سهام=0"),
                  QStringLiteral("تائید نهایی لیست حقوق hoghogh_mahane  | mah=7 sal=1397 "
                                 "محدوده=همه ردیف=2"),
              }));
}

TEST_P(SalaryRunHistoryTest, ARefusedRunLeavesNoRow)
{
    addRetiree(101);
    create(QStringLiteral("7"));
    EXPECT_THROW(create(QStringLiteral("7")), Error); // the month exists and is not replaced
    EXPECT_EQ(data::readHistory(db(), {}).size(), 1);
}

class FixedDataHistoryTest : public FixedDataTest {};

// A null value reads as no text, as the history keeps it.
QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// "table ID column: old -> new" for each column that differs between two readings of the
// registers, over the rows present in both.
QStringList differences(const QHash<QString, QList<people::Record>> &before,
                        const QHash<QString, QList<people::Record>> &after)
{
    QStringList lines;
    for (auto table = after.cbegin(); table != after.cend(); ++table) {
        for (const people::Record &now : table.value()) {
            const QVariant id = now.value(QStringLiteral("ID"));
            for (const people::Record &old : before.value(table.key())) {
                if (old.value(QStringLiteral("ID")) != id)
                    continue;
                for (qsizetype i = 0; i < now.size(); ++i) {
                    const QVariant was = old.value(now.columnAt(i));
                    const QVariant &value = now.valueAt(i);
                    if (was.toString() != value.toString() || was.isNull() != value.isNull())
                        lines << table.key() + u' ' + id.toString() + u' ' + now.columnAt(i) +
                                     QStringLiteral(": ") + textOf(was) + QStringLiteral(" -> ") +
                                     textOf(value);
                }
            }
        }
    }
    lines.sort();
    return lines;
}

TEST_P(FixedDataHistoryTest, EachPersonsChangesAreRecordedWithTheRunsRow)
{
    const auto registers = [&] {
        QHash<QString, QList<people::Record>> rows;
        for (const char *base : {"moshakhasat_ashkhas", "moshakhasat_movazafin", "zir_form_movazafin"})
            rows.insert(table(base), this->rows(base));
        return rows;
    };
    const auto before = registers();
    FixedDataUpdates(db(), year).applyToAll();
    const auto after = registers();
    const QStringList changed = differences(before, after);
    ASSERT_FALSE(changed.isEmpty());

    // Every row but the run's own names a person: what changed in a row still there, or a row
    // the run deleted.
    const QList<data::HistoryEntry> history = data::readHistory(db(), {});
    QStringList recorded;
    QStringList deleted;
    for (const data::HistoryEntry &entry : history.mid(0, history.size() - 1)) {
        EXPECT_EQ(entry.action, QStringLiteral("اعمال اطلاعات ثابت بر کلیه رکوردها"));
        EXPECT_FALSE(entry.ledger.isNull()) << entry.table.toStdString();
        const QString row = entry.table + u' ' + entry.rowId.toString();
        const QList<people::Record> rows = after.value(entry.table);
        if (std::none_of(rows.cbegin(), rows.cend(), [&](const people::Record &kept) {
                return kept.value(QStringLiteral("ID")).toString() == entry.rowId.toString();
            })) {
            deleted << row;
            continue;
        }
        for (const data::HistoryChange &change : entry.changes)
            recorded << row + u' ' + change.column + QStringLiteral(": ") +
                            change.before.toString() + QStringLiteral(" -> ") +
                            change.after.toString();
    }
    recorded.sort();
    EXPECT_EQ(recorded.join(u'\n').toStdString(), changed.join(u'\n').toStdString());
    EXPECT_EQ(deleted, QStringList{table("zir_form_movazafin") + u' ' + QString::number(m_blank)});
    EXPECT_EQ(historyOf(db()).last(),
              QStringLiteral("اعمال اطلاعات ثابت بر کلیه رکوردها Data_sabet_1397  | "
                             "sal=1397 محدوده=همه رکورد=5"));
    // What the history command shows for one person.
    data::HistoryFilter filter;
    filter.ledger = 2;
    EXPECT_FALSE(data::readHistory(db(), filter).isEmpty());
}

PENSION_BACKEND_TESTS(SalaryRunHistoryTest);
PENSION_BACKEND_TESTS(FixedDataHistoryTest);

} // namespace
} // namespace pension::payroll::testing
