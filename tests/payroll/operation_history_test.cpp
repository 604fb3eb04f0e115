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

TEST_P(FixedDataHistoryTest, ABulkUpdateWritesOneRowForTheWholeRun)
{
    FixedDataUpdates(db(), year).applyToAll();
    EXPECT_EQ(historyOf(db()),
              QStringList{QStringLiteral("اعمال اطلاعات ثابت بر کلیه رکوردها Data_sabet_1397  | "
                                         "sal=1397 محدوده=همه رکورد=5")});
}

PENSION_BACKEND_TESTS(SalaryRunHistoryTest);
PENSION_BACKEND_TESTS(FixedDataHistoryTest);

} // namespace
} // namespace pension::payroll::testing
