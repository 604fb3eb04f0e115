/*
 * Tests building and approving a month's insurance list from the retiree and heir registers, using
 * the fixture helpers that add people, count rows and render a month's rows as strings. Each test
 * seeds the registers, calls createInsurance with a month and, where needed, replace, ledger and
 * year arguments, and then compares the summary counts and the rendered rows. Refusals go through
 * expectRefused, which also checks that month 5 was left unchanged. Approval uses the payroll list
 * operations on the insurance list, so it is tested together with its history entries and
 * isApproved.
 */
#include "insurance_fixture.h"

#include "data/error.h"
#include "data/history.h"
#include "payroll/salary_list_operations.h"

#include <functional>

namespace pension::insurance::testing {
namespace {

class InsuranceCreateTest : public InsuranceTest {
protected:
    // Takes a snapshot of month 5, runs the work and fails if no Error is thrown. It then requires
    // the message to contain the given text and compares month 5 with the snapshot, so a refusal
    // must write nothing. Only month 5 is checked, so every caller refuses work on that month.
    void expectRefused(const std::function<void()> &work, const QString &message)
    {
        const QStringList before = insuranceRows(QStringLiteral("5"));
        try {
            work();
            ADD_FAILURE() << "not refused: " << message.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(message)) << e.message().toStdString();
        }
        EXPECT_EQ(insuranceRows(QStringLiteral("5")), before);
    }

    // Approves the insurance list of the given month in the fixture's working year through the
    // shared payroll approval.
    void approve(const QString &month)
    {
        payroll::approveList(db(), payroll::insuranceList(),
                             payroll::SalaryMonth::parse(month, year));
    }
};

TEST_P(InsuranceCreateTest, RowsFollowTheRegistersRules)
{
    const auto count = [](QVariant value) {
        return QVariantMap{{QStringLiteral("tabai_1_tedad"), value}};
    };
    addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("0012345678")},
                     {QStringLiteral("tabai_1_tedad"), 3},
                     {QStringLiteral("tabai_2_tedad"), 1},
                     {QStringLiteral("tabai_3_tedad"), 2}});
    addRetiree(102, count(QVariant()));
    addRetiree(103, count(0));
    addRetiree(104, {{QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت")}});
    addRetiree(105, {{QStringLiteral("vaziyat_jesmani"), QStringLiteral("زوجين")}});
    addRetiree(106, {{QStringLiteral("vaziyat_hayati"), QVariant()},
                     {QStringLiteral("vaziyat_jesmani"), QStringLiteral("سالم")}});
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("0022222222"),
            {{QStringLiteral("tabai_3_tedad"), 2}, {QStringLiteral("kasr_bime"), QStringLiteral("بله")}});
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("3333333333"),
            {{QStringLiteral("vaziyat_hayati"), QStringLiteral("غير فعال")}});
    addHeir(500, QStringLiteral("سارا"), QStringLiteral("4444444444"),
            {{QStringLiteral("kasr_bime"), QStringLiteral("خير")}});
    addHeir(600, QStringLiteral("رضا"), QStringLiteral("5555555555"),
            {{QStringLiteral("hoghogh_nakhales"), 7'000'000}, {QStringLiteral("vaziyat_hayati"), QVariant()}});
    insert(QStringLiteral("zir_form_movazafin_1397"),
           {{QStringLiteral("name"), QStringLiteral("بی‌پرونده")}});

    const InsuranceListSummary summary = createInsurance(QStringLiteral("5"));

    // Six retirees go in and four rows come out. 104 and 105 are left out by their status texts,
    // while 106, whose vital status is NULL, is kept.
    EXPECT_EQ(summary.retireeRows, 4);
    // Of the four heirs, زهرا (inactive) and سارا (kasr_bime خير) are dropped, while رضا is kept
    // with a NULL status. The heir inserted with no ledger number adds no row.
    EXPECT_EQ(summary.heirRows, 2);
    EXPECT_EQ(summary.replacedRows, 0);
    // A NULL count (102) and a zero count (103) give the same rendered row.
    EXPECT_EQ(insuranceRows(QStringLiteral("5")),
              (QStringList{QStringLiteral("1 101 0012345678 10000000 2 1 2 علی -"),
                           QStringLiteral("1 102 - 10000000 0 - - علی -"),
                           QStringLiteral("1 103 - 10000000 0 - - علی -"),
                           QStringLiteral("1 106 - 10000000 0 - - علی -"),
                           QStringLiteral("2 500 0022222222 4000000 0 - 2 مریم -"),
                           QStringLiteral("2 600 5555555555 7000000 0 - 0 رضا -")}));
}

TEST_P(InsuranceCreateTest, AMonthOfAnotherYearIsBuiltFromTheWorkingYearsRegisters)
{
    addRetiree(101);
    // The month is labelled 1396, yet a row is still built from the registers of the fixture's
    // working year. The table count shows that only this one row was written.
    createInsurance(QStringLiteral("12"), false, std::nullopt, QStringLiteral("1396"));
    EXPECT_EQ(insuranceRows(QStringLiteral("12"), QStringLiteral("1396")).size(), 1);
    EXPECT_EQ(count(QStringLiteral("list_bime_mahane")), 1);
}

TEST_P(InsuranceCreateTest, AnExistingMonthIsReplacedOnlyWhenAsked)
{
    addRetiree(101);
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    createInsurance(QStringLiteral("5"));
    createInsurance(QStringLiteral("6"));
    expectRefused([&] { createInsurance(QStringLiteral("5")); },
                  QStringLiteral("لیست بیمه در این ماه وجود دارد"));

    addRetiree(102);
    const InsuranceListSummary summary = createInsurance(QStringLiteral("5"), true);
    // Month 5 held the two rows of 101 and the heir; both are replaced and retiree 102 adds a
    // third. Month 6 is not touched.
    EXPECT_EQ(summary.replacedRows, 2);
    EXPECT_EQ(insuranceRows(QStringLiteral("5")).size(), 3);
    EXPECT_EQ(insuranceRows(QStringLiteral("6")).size(), 2);
}

TEST_P(InsuranceCreateTest, AnApprovedMonthIsNeverRebuilt)
{
    addRetiree(101);
    createInsurance(QStringLiteral("5"));
    approve(QStringLiteral("5"));
    const QString approved = QStringLiteral("لیست بیمه ماه مورد نظر تائید نهایی شده است");
    expectRefused([&] { createInsurance(QStringLiteral("5"), true); }, approved);
    expectRefused([&] { createInsurance(QStringLiteral("5"), true, QStringLiteral("101")); },
                  approved);
    // The final field of the rendered row shows the approval flag set by approve.
    EXPECT_EQ(insuranceRows(QStringLiteral("5")),
              QStringList{QStringLiteral("1 101 - 10000000 0 - - علی 1")});
}

TEST_P(InsuranceCreateTest, LedgerModeBuildsOnlyThatLedgersRows)
{
    addRetiree(101);
    addRetiree(102);
    addHeir(101, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("3333333333"));
    createInsurance(QStringLiteral("5"));

    // The rows carry their ledger number, so the ledger's rows are found and not added twice.
    expectRefused([&] { createInsurance(QStringLiteral("5"), false, QStringLiteral("101")); },
                  QStringLiteral("لیست بیمه در این ماه وجود دارد"));
    // Gives ledger 101 a different amount so that the rebuilt rows can be told apart from the old
    // ones.
    db().exec(QStringLiteral("UPDATE moshakhasat_ashkhas_1397 SET khales_hoghogh = 1 "
                             "WHERE sh_daftar_kol = 101"));
    const InsuranceListSummary summary =
        createInsurance(QStringLiteral("5"), true, QStringLiteral("۱۰۱"));
    EXPECT_EQ(summary.replacedRows, 2);
    EXPECT_EQ(summary.retireeRows, 1);
    EXPECT_EQ(summary.heirRows, 1);
    // The rows of ledger 101, the retiree and heir مریم, are removed and appended after the
    // untouched rows. Their count, 2, is replacedRows, and the new amount of 1 shows they were
    // read again.
    EXPECT_EQ(insuranceRows(QStringLiteral("5")),
              (QStringList{QStringLiteral("1 102 - 10000000 0 - - علی -"),
                           QStringLiteral("2 500 3333333333 4000000 0 - 0 زهرا -"),
                           QStringLiteral("1 101 - 1 0 - - علی -"),
                           QStringLiteral("2 101 0022222222 4000000 0 - 0 مریم -")}));
}

// Months moved in from the old database keep no ledger number in their rows: the person's rows
// are found by the national codes the registers give the ledger number.
TEST_P(InsuranceCreateTest, LedgerModeFindsRowsWithoutALedgerNumberByNationalCode)
{
    addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("0011111111")}});
    addRetiree(102, {{QStringLiteral("cod_meli"), QStringLiteral("0044444444")}});
    addHeir(101, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("3333333333"));
    createInsurance(QStringLiteral("5"));
    // Clears the ledger number from every row in the table, so rows can only be matched by
    // national code.
    db().exec(QStringLiteral("UPDATE list_bime_mahane SET sh_daftar_kol = NULL"));

    expectRefused([&] { createInsurance(QStringLiteral("5"), false, QStringLiteral("101")); },
                  QStringLiteral("لیست بیمه در این ماه وجود دارد"));
    const InsuranceListSummary summary =
        createInsurance(QStringLiteral("5"), true, QStringLiteral("101"));
    EXPECT_EQ(summary.replacedRows, 2);
    // The other ledgers' rows keep their missing ledger number, while the rebuilt rows of 101
    // carry it again.
    EXPECT_EQ(insuranceRows(QStringLiteral("5")),
              (QStringList{QStringLiteral("1 - 0044444444 10000000 0 - - علی -"),
                           QStringLiteral("2 - 3333333333 4000000 0 - 0 زهرا -"),
                           QStringLiteral("1 101 0011111111 10000000 0 - - علی -"),
                           QStringLiteral("2 101 0022222222 4000000 0 - 0 مریم -")}));
}

TEST_P(InsuranceCreateTest, LedgerModeWithoutAWholeNumberChangesNothing)
{
    addRetiree(101);
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    createInsurance(QStringLiteral("5"));
    // Empty or blank input asks for the ledger number to be typed.
    for (const QString &typed : {QString(), QStringLiteral("  ")})
        expectRefused([&] { createInsurance(QStringLiteral("5"), true, typed); },
                      QStringLiteral("لطفا شماره دفتر کل را وارد کنید"));
    // Text that is not wholly digits, including one that reads as an SQL condition, is refused as
    // not a number, and month 5 stays as it was.
    for (const QString &typed : {QStringLiteral("12a"), QStringLiteral("1 or 1=1")})
        expectRefused([&] { createInsurance(QStringLiteral("5"), true, typed); },
                      QStringLiteral("عدد نیست"));
}

TEST_P(InsuranceCreateTest, ApprovalClosesTheWholeMonthOnceAndIsRecorded)
{
    addRetiree(101);
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    createInsurance(QStringLiteral("5"));
    createInsurance(QStringLiteral("6"));
    approve(QStringLiteral("5"));
    // Both rows of month 5 carry taid_nahai = 1, and the two rows of month 6 do not.
    EXPECT_EQ(count(QStringLiteral("list_bime_mahane"), QStringLiteral("taid_nahai = 1")), 2);
    EXPECT_TRUE(payroll::isApproved(db(), payroll::SalaryMonth::parse(QStringLiteral("5"), year),
                                    payroll::insuranceList()));
    EXPECT_FALSE(payroll::isApproved(db(), payroll::SalaryMonth::parse(QStringLiteral("6"), year),
                                     payroll::insuranceList()));
    expectRefused([&] { approve(QStringLiteral("5")); },
                  QStringLiteral("لیست بیمه قبلا تائید نهایی شده است"));

    QStringList actions;
    for (const data::HistoryEntry &entry : data::readHistory(db(), {.table = QStringLiteral("list_bime_mahane")}))
        actions << entry.action;
    // Sorting makes the check independent of the order in which readHistory returns entries: two
    // creations (months 5 and 6) and one approval.
    actions.sort();
    EXPECT_EQ(actions, (QStringList{QStringLiteral("ایجاد لیست بیمه"), QStringLiteral("ایجاد لیست بیمه"),
                                    QStringLiteral("تائید نهایی لیست بیمه")}));
}

TEST_P(InsuranceCreateTest, ProgressIsReportedToTheEnd)
{
    addRetiree(101);
    QList<int> steps;
    InsuranceListBuilder(db(), {.month = payroll::SalaryMonth::parse(QStringLiteral("5"), year),
                                .workingYear = year,
                                .progress =
                                    [&](int done, int total) {
                                        EXPECT_EQ(total, 3);
                                        steps << done;
                                    }})
        .build();
    // With a single retiree the callback reports a total of 3. It is called first with 0 and then
    // with each completed step up to 3.
    EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3}));
}

} // namespace

PENSION_BACKEND_TESTS(InsuranceCreateTest);

} // namespace pension::insurance::testing
