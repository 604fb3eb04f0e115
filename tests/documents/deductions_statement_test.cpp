/*
 * Tests carryOverDeductions, which copies a month's kosorat rows into the following month. The
 * target rolls month 12 into month 1 of the next year, accepts Persian digits, and is stored
 * without a leading zero. A target that already has rows is refused unless replace is true, and a
 * target whose salary list is approved is refused either way. A source month with no rows is
 * refused, and a database error part-way leaves the target as it was. Rows are compared as
 * account|title|amount strings in ID order, so copies must keep the source's values and order.
 */
#include "documents_fixture.h"

#include "documents/deductions_statement.h"

using namespace pension;
using namespace pension::documents;

namespace {

class DeductionsStatementTest : public pension::testing::DocumentsTest {
protected:
    // The month's rows as "account|title|amount", in the order they were written.
    QStringList rowsOf(const QString &month, const QString &year)
    {
        // Ordered by ID, so a copy that reorders the rows fails the comparison.
        QSqlQuery query =
            db().exec(QStringLiteral("SELECT shomare_hesab, onvan, mablagh FROM kosorat "
                                     "WHERE mah = ? AND sal = ? ORDER BY ") +
                          db().quote(QStringLiteral("ID")),
                      {month, year});
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + u'|' + query.value(1).toString() + u'|' +
                        query.value(2).toString();
        return rows;
    }

    // Three rows with distinct accounts, titles and amounts, enough to tell a faithful copy from a
    // partial or shuffled one.
    void addThreeRows(const QString &month, const QString &year)
    {
        addDeduction(month, year, QStringLiteral("110"), QStringLiteral("بیمه تکمیلی"), 1500);
        addDeduction(month, year, QStringLiteral("220"), QStringLiteral("کانون"), 700);
        addDeduction(month, year, QStringLiteral("330"), QStringLiteral("وام"), 90000);
    }
};

TEST_P(DeductionsStatementTest, CarriesTheMonthIntoTheFollowingOne)
{
    struct Case {
        QString month, year;     // as typed
        QString toMonth, toYear; // as stored: no leading zero
    };
    // Covers the year boundary (12/1396 to 1/1397), an ordinary step inside a year, and
    // Persian-digit input with a leading zero (۰۳/۱۳۹۷ to 4/1397).
    const Case cases[] = {
        {QStringLiteral("12"), QStringLiteral("1396"), QStringLiteral("1"), QStringLiteral("1397")},
        {QStringLiteral("11"), QStringLiteral("1396"), QStringLiteral("12"),
         QStringLiteral("1396")},
        {QStringLiteral("۰۳"), QStringLiteral("۱۳۹۷"), QStringLiteral("4"), QStringLiteral("1397")},
    };
    addThreeRows(QStringLiteral("12"), QStringLiteral("1396"));
    addThreeRows(QStringLiteral("11"), QStringLiteral("1396"));
    addThreeRows(QStringLiteral("3"), QStringLiteral("1397"));
    for (const Case &c : cases) {
        const DeductionsMonth from = DeductionsMonth::parse(c.month, c.year);
        // Only the 11 to 12 case targets a month that already has rows, the ones written for
        // 12/1396, so only it needs replace.
        const CarryOverSummary summary =
            carryOverDeductions(db(), from, /*replace=*/c.toMonth == QStringLiteral("12"));
        EXPECT_EQ(summary.target.month, c.toMonth);
        EXPECT_EQ(summary.target.year, c.toYear);
        EXPECT_EQ(summary.copiedRows, 3);
        // from.month is the parsed form, so '۰۳' is looked up as the stored '3'; with the typed
        // form the source would read empty and the comparison would fail.
        EXPECT_EQ(rowsOf(c.toMonth, c.toYear), rowsOf(from.month, from.year))
            << c.toMonth.toStdString();
    }
    // Copies go into kosorat itself; no per-year kosorat_1397 table is made.
    EXPECT_FALSE(db().tableExists(QStringLiteral("kosorat_1397")));
}

TEST_P(DeductionsStatementTest, AFilledFollowingMonthIsReplacedOnlyWhenAsked)
{
    addThreeRows(QStringLiteral("5"), QStringLiteral("1397"));
    addDeduction(QStringLiteral("6"), QStringLiteral("1397"), QStringLiteral("999"),
                 QStringLiteral("قدیمی"), 1);
    addDeduction(QStringLiteral("7"), QStringLiteral("1397"), QStringLiteral("777"),
                 QStringLiteral("ماه دیگر"), 2);
    const DeductionsMonth may = DeductionsMonth::parse(QStringLiteral("5"), QStringLiteral("1397"));
    const QStringList before = rowsOf(QStringLiteral("6"), QStringLiteral("1397"));

    // Without replace, a target holding any rows is refused and left as it was.
    EXPECT_EQ(pension::testing::messageOf([&] { carryOverDeductions(db(), may, false); }),
              QStringLiteral("در ماه بعد اطلاعات وجود دارد"));
    EXPECT_EQ(rowsOf(QStringLiteral("6"), QStringLiteral("1397")), before);

    const CarryOverSummary summary = carryOverDeductions(db(), may, true);
    // replacedRows counts the target rows removed, here month 6's single old row, before the three
    // are copied in.
    EXPECT_EQ(summary.replacedRows, 1);
    EXPECT_EQ(rowsOf(QStringLiteral("6"), QStringLiteral("1397")),
              rowsOf(QStringLiteral("5"), QStringLiteral("1397")));
    EXPECT_EQ(rowsOf(QStringLiteral("7"), QStringLiteral("1397")).size(), 1) << "untouched";
}

TEST_P(DeductionsStatementTest, TheStatementOfAMonthWhoseSalaryListIsApprovedIsKept)
{
    addThreeRows(QStringLiteral("5"), QStringLiteral("1397"));
    addDeduction(QStringLiteral("6"), QStringLiteral("1397"), QStringLiteral("999"),
                 QStringLiteral("پرداخت شده"), 1);
    // Approved salary rows for months 6 and 7. Month 6, which holds a row, cannot be replaced, and
    // the empty month 7 cannot be filled, even with replace set.
    for (const char *month : {"6", "7"}) {
        db().exec(QStringLiteral("INSERT INTO hoghogh_mahane (mah, sal, sh_daftar_kol) "
                                 "VALUES (?, '1397', 101)"),
                  {QLatin1String(month)});
    }
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET taid_nahai = 1"));
    const QString closed =
        QStringLiteral(" تائید نهایی شده است؛ کسورات آن تغییر نمی‌کند");
    // A filled month replaced, and an empty one filled: either would change what was paid.
    const struct {
        const char *from, *fromYear, *to;
    } cases[] = {{"5", "1397", "6"}, {"6", "1397", "7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        const QStringList before = rowsOf(QLatin1String(c.to), QStringLiteral("1397"));
        EXPECT_EQ(pension::testing::messageOf([&] {
                      carryOverDeductions(db(),
                                          DeductionsMonth::parse(QLatin1String(c.from),
                                                                 QLatin1String(c.fromYear)),
                                          true);
                  }),
                  QStringLiteral("لیست حقوق ماه ") + QLatin1String(c.to) +
                      QStringLiteral(" سال 1397") + closed);
        // The refused target keeps exactly the rows it had.
        EXPECT_EQ(rowsOf(QLatin1String(c.to), QStringLiteral("1397")), before);
    }
}

TEST_P(DeductionsStatementTest, AMonthWithoutDeductionsIsNotCarriedOver)
{
    // Months 7 and 8 have no rows, and month 9 has one. Carrying over month 8 would target a
    // filled month, yet the empty-source refusal is what must be reported, for both replace
    // values.
    addDeduction(QStringLiteral("9"), QStringLiteral("1397"), QStringLiteral("999"),
                 QStringLiteral("ماه بعد"), 1);
    for (const bool replace : {false, true}) {
        for (const char *month : {"7", "8"}) {
            SCOPED_TRACE(month);
            EXPECT_EQ(pension::testing::messageOf([&] {
                          carryOverDeductions(
                              db(), DeductionsMonth::parse(QLatin1String(month),
                                                           QStringLiteral("1397")),
                              replace);
                      }),
                      QStringLiteral("نماینده کسورات ماه ") + QLatin1String(month) +
                          QStringLiteral(" سال 1397 ردیفی ندارد"));
        }
    }
    // Month 9's row survives even the replace=true attempt from month 8.
    EXPECT_EQ(rowsOf(QStringLiteral("9"), QStringLiteral("1397")),
              QStringList{QStringLiteral("999|ماه بعد|1")});
    // Month 8 stays empty: no refused carry-over wrote into it.
    EXPECT_EQ(deductionRowCount(db(), DeductionsMonth::parse(QStringLiteral("8"),
                                                              QStringLiteral("1397"))),
              0);
}

TEST_P(DeductionsStatementTest, AFailureInTheMiddleLeavesTheFollowingMonthAsBefore)
{
    // The trigger set by failWhen rejects inserting the second source row, so the copy fails after
    // the first. With replace on, month 3's old row must still be there afterwards, so the removal
    // and the inserts have to be undone together.
    addDeduction(QStringLiteral("2"), QStringLiteral("1397"), QStringLiteral("1"),
                 QStringLiteral("سالم"), 10);
    addDeduction(QStringLiteral("2"), QStringLiteral("1397"), QStringLiteral("2"),
                 QStringLiteral("خراب"), 20);
    addDeduction(QStringLiteral("3"), QStringLiteral("1397"), QStringLiteral("9"),
                 QStringLiteral("قبلی"), 30);
    const QStringList before = rowsOf(QStringLiteral("3"), QStringLiteral("1397"));
    failWhen(QStringLiteral("kosorat"), QStringLiteral("INSERT"),
             QStringLiteral("NEW.onvan = 'خراب'"));

    // The backend's refusal surfaces as an Error whose message starts with the prefix shown.
    EXPECT_TRUE(pension::testing::messageOf([&] {
                    carryOverDeductions(
                        db(), DeductionsMonth::parse(QStringLiteral("2"), QStringLiteral("1397")),
                        true);
                }).startsWith(QStringLiteral("خطای پایگاه داده: ")));
    EXPECT_EQ(rowsOf(QStringLiteral("3"), QStringLiteral("1397")), before);
}

PENSION_BACKEND_TESTS(DeductionsStatementTest);

} // namespace
