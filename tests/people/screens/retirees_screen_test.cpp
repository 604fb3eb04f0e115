#include "register_screen_fixture.h"

#include "people/screens/detail_grid.h"
#include "payroll/screens/loans_screen.h"
#include "people/screens/retirees_screen.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace pension::people {
namespace {

using Mode = data::RecordScreen::Mode;

class RetireesScreenTest : public testing::RegisterScreenTest {
protected:
    void SetUp() override
    {
        RegisterScreenTest::SetUp();
        m_screen.setPrompts(m_prompts);
    }

    QWidget *box(const char *column) const { return m_screen.box(QString::fromLatin1(column)); }
    // Every field the store requires, for a living retiree of ledger 501.
    void typeRetiree(const QString &ledger = QStringLiteral("501"))
    {
        type(box("sh_daftar_kol"), ledger);
        type(box("name"), QStringLiteral("علی"));
        type(box("family"), QStringLiteral("رضایی"));
        type(box("name_pedar"), QStringLiteral("حسن"));
        type(box("sh_sh"), QStringLiteral("12"));
        type(box("cod_meli"), QStringLiteral("0012345678"));
        type(box("t_tavalod"), QStringLiteral("1330/01/01"));
        type(box("khales_hoghogh"), QStringLiteral("10,000,000"));
        choose(box("ersal_bime"), QStringLiteral("بله"));
        choose(box("vaziyat_jesmani"), QStringLiteral("عادی"));
        choose(box("vaziyat_hayati"), QStringLiteral("عادی"));
        // The place of issue comes from the city picker.
        m_screen.records().setValue(QStringLiteral("onvan_shahr"), QStringLiteral("تبریز"));
        static_cast<QLineEdit *>(box("onvan_shahr"))->setText(QStringLiteral("تبریز"));
    }
    qint64 storedRetiree(const QString &name, qint64 ledger)
    {
        return insert("moshakhasat_ashkhas",
                      {{QStringLiteral("sh_daftar_kol"), ledger},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("family"), QStringLiteral("کاظمی")},
                       {QStringLiteral("cod_meli"), QStringLiteral("0099")},
                       {QStringLiteral("vaziyat_hayati"), QStringLiteral("عادی")}});
    }
    QPushButton *dependantButton(const QString &caption)
    {
        QPushButton *button = m_screen.dependants().button(caption);
        EXPECT_NE(button, nullptr) << caption.toStdString();
        return button;
    }

    RetireesScreen m_screen{m_session};
};

TEST_P(RetireesScreenTest, StoreAppliesTheJanbazRuleAndTheFillAndCopiesADeceasedToOneCase)
{
    showActive(m_screen);
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-browse-empty"));
    press(m_screen, Qt::Key_F5);
    ASSERT_EQ(m_screen.mode(), Mode::Edit);
    typeRetiree();
    choose(box("vaziyat_jesmani"), QStringLiteral("جانباز"));
    choose(box("vaziyat_hayati"), QStringLiteral("فوت"));
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-edit"));
    press(m_screen, Qt::Key_F2);
    ASSERT_EQ(m_screen.mode(), Mode::Browse) << m_prompts.shown.join(u'\n').toStdString();

    const QString copy = QStringLiteral("آيا رکورد مورد نظر به فرم موظفین اضافه شود ؟");
    EXPECT_EQ(m_prompts.questions, QStringList{copy});
    EXPECT_EQ(static_cast<QComboBox *>(box("ersal_bime"))->currentText(), QStringLiteral("خیر"));
    EXPECT_EQ(shown(box("bime_salamat")), persian(QStringLiteral("0")));
    EXPECT_EQ(m_screen.panelColour(), QColor(0x88, 0x88, 0x88));
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-browse-deceased"));

    // Stored again and copied again: the same case is updated.
    press(m_screen, Qt::Key_F6);
    type(box("name"), QStringLiteral("علیرضا"));
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_prompts.questions.size(), 2);
    const QList<Record> cases = rows("moshakhasat_movazafin", {QStringLiteral("name")});
    ASSERT_EQ(cases.size(), 1);
    EXPECT_EQ(cases.first().value(QStringLiteral("name")).toString(), QStringLiteral("علیرضا"));
    EXPECT_EQ(rows("moshakhasat_ashkhas", {}).size(), 1);

    // A living one, answered nothing, is light blue and keeps insurance.
    press(m_screen, Qt::Key_F6);
    choose(box("vaziyat_jesmani"), QStringLiteral("عادی"));
    choose(box("vaziyat_hayati"), QStringLiteral("عادی"));
    choose(box("ersal_bime"), QStringLiteral("بله"));
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_prompts.questions.size(), 2);
    EXPECT_EQ(shown(box("bime_salamat")), persian(QStringLiteral("170,000")));
    EXPECT_EQ(m_screen.panelColour(), QColor(0xCA, 0xE4, 0xFF));
}

TEST_P(RetireesScreenTest, ARefusedStoreStaysInTheEditStateWithWhatWasTyped)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    showActive(m_screen);
    const struct {
        const char *what;
        std::function<void()> type;
        QString failure;
    } cases[] = {
        {"a required field empty", [&] { type(box("name_pedar"), QString()); },
         QStringLiteral("لطفآ تمامی فیلدها را کامل کنید")},
        {"a ledger number already used", [] {},
         QStringLiteral("شماره دفتر کل 501 قبلا برای «مینا کاظمی» ثبت شده است")},
    };
    for (const auto &c : cases) {
        m_prompts.failures.clear();
        press(m_screen, Qt::Key_F5);
        typeRetiree();
        c.type();
        press(m_screen, Qt::Key_F2);
        EXPECT_EQ(m_prompts.failures, QStringList{c.failure}) << c.what;
        EXPECT_EQ(m_screen.mode(), Mode::Edit) << c.what;
        EXPECT_EQ(shown(box("name")), QStringLiteral("علی")) << c.what;
        EXPECT_EQ(shown(box("sh_daftar_kol")), persian(QStringLiteral("501"))) << c.what;
        press(m_screen, Qt::Key_Escape);
    }
    EXPECT_EQ(rows("moshakhasat_ashkhas", {}).size(), 1);

    // F2 in the browse state stores nothing.
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_TRUE(m_prompts.questions.isEmpty());
}

TEST_P(RetireesScreenTest, DeleteIsRefusedWhileDependantsOrPlansHangOnTheLedger)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    insert("farzandan", {{QStringLiteral("sh_daftar_kol"), 501},
                         {QStringLiteral("noe"), QStringLiteral("فرزند")}});
    storeRecord(db(), QStringLiteral("vam_kasr"), {{QStringLiteral("sh_daftar_kol"), 501}});
    showActive(m_screen);
    press(m_screen, Qt::Key_F7);
    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral(
                  "این رکورد 1 فرد تحت تکفل، 1 وام دارد و حذف نمی شود؛ ابتدا آنها را حذف کنید")});
    EXPECT_EQ(m_screen.records().count(), 1);

    db().exec(QStringLiteral("DELETE FROM vam_kasr"));
    db().exec(QStringLiteral("DELETE FROM ") + table("farzandan"));
    press(m_screen, Qt::Key_F7);
    EXPECT_EQ(m_screen.records().count(), 0);
    EXPECT_TRUE(rows("moshakhasat_ashkhas", {}).isEmpty());
}

TEST_P(RetireesScreenTest, CounterSearchAndTheWayBack)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    storedRetiree(QStringLiteral("O'Neil"), 502);
    storedRetiree(QStringLiteral("رضا"), 503);
    showActive(m_screen);
    EXPECT_EQ(m_screen.counterText(), persian(QStringLiteral("رکورد : 3   از : 3")));
    m_screen.records().first();
    EXPECT_EQ(m_screen.counterText(), persian(QStringLiteral("رکورد : 1   از : 3")));
    m_screen.records().last();

    press(m_screen, Qt::Key_F9);
    ASSERT_EQ(m_screen.mode(), Mode::Search);
    type(m_screen.filterBox(0), QStringLiteral("O'N"));
    EXPECT_EQ(m_screen.filterString(), QStringLiteral("name like '*O''N*'"));
    EXPECT_EQ(m_screen.counterText(), persian(QStringLiteral("تعداد ركورد های یافت شده  :1 رکورد")));
    type(m_screen.filterBox(0), QString());
    type(m_screen.filterBox(2), QStringLiteral("0099"));
    EXPECT_EQ(m_screen.filterString(), QStringLiteral("cod_meli = '0099'"));
    EXPECT_EQ(m_screen.records().count(), 3) << "the leading zeros are kept";
    type(m_screen.filterBox(3), QStringLiteral("503"));
    EXPECT_EQ(m_screen.records().count(), 1);
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-search"));
    type(m_screen.filterBox(3), QStringLiteral("999"));
    EXPECT_EQ(m_screen.records().count(), 0);

    press(m_screen, Qt::Key_Escape); // leave: back where the search started
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_EQ(m_screen.records().count(), 3);
    EXPECT_EQ(shown(box("name")), QStringLiteral("رضا"));
}

TEST_P(RetireesScreenTest, DependantsAreEditedOnlyInTheEditStateAndCountTheChildren)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    insert("farzandan", {{QStringLiteral("sh_daftar_kol"), 501},
                         {QStringLiteral("noe"), QStringLiteral("فرزند")},
                         {QStringLiteral("cod_meli"), QStringLiteral("1")}});
    insert("farzandan", {{QStringLiteral("sh_daftar_kol"), 777},
                         {QStringLiteral("noe"), QStringLiteral("فرزند")}});
    showActive(m_screen);
    DetailGrid &dependants = m_screen.dependants();
    EXPECT_EQ(dependants.rows().count(), 1) << "only the retiree's own";
    for (const QString &caption : {QStringLiteral("جدید"), QStringLiteral("ویرایش"),
                                   QStringLiteral("ثبت"), QStringLiteral("حذف")})
        EXPECT_FALSE(dependantButton(caption)->isEnabled()) << caption.toStdString();
    pension::testing::screenshot(m_screen, QStringLiteral("retirees-browse"));

    press(m_screen, Qt::Key_F6);
    ASSERT_TRUE(dependantButton(QStringLiteral("جدید"))->isEnabled());
    dependantButton(QStringLiteral("جدید"))->click();
    ASSERT_EQ(dependants.rows().state(), data::RecordSet::State::Insert);
    dependants.rows().setValue(QStringLiteral("noe"), QStringLiteral("فرزند"));
    dependantButton(QStringLiteral("ثبت"))->click();
    EXPECT_EQ(m_prompts.failures, QStringList{QStringLiteral("لطفا اطلاعات را تکمیل کنید")});
    dependants.rows().setValue(QStringLiteral("cod_meli"), QStringLiteral("2"));
    dependantButton(QStringLiteral("ثبت"))->click();
    EXPECT_EQ(dependants.rows().count(), 2);
    EXPECT_EQ(shown(box("tedad_olad")), persian(QStringLiteral("2")));

    // A third, left half typed: Esc drops it and the retiree's unsaved count, not the stored row.
    dependantButton(QStringLiteral("جدید"))->click();
    press(m_screen, Qt::Key_Escape);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_EQ(rows("farzandan", {}).size(), 3);
    EXPECT_EQ(dependants.rows().count(), 2);
    EXPECT_FALSE(dependants.isEditable());
}

TEST_P(RetireesScreenTest, EnterRunsTheFillOnItsFieldsAndDoesNothingOnTheLast)
{
    showActive(m_screen);
    press(m_screen, Qt::Key_F5);
    typeRetiree();
    box("khales_hoghogh")->setFocus();
    QTest::keyClick(box("khales_hoghogh"), Qt::Key_Return);
    EXPECT_EQ(shown(box("bime_salamat")), persian(QStringLiteral("170,000")));
    EXPECT_TRUE(box("sh_bime")->hasFocus());
    EXPECT_EQ(shown(box("name")), QStringLiteral("علی")) << "typed boxes are kept";

    box("moavaghe_tabai_3")->setFocus();
    QTest::keyClick(box("moavaghe_tabai_3"), Qt::Key_Return);
    EXPECT_EQ(m_screen.mode(), Mode::Edit);
    EXPECT_TRUE(rows("moshakhasat_ashkhas", {}).isEmpty());
}

TEST_P(RetireesScreenTest, PlansBelongToAStoredRecordInTheBrowseStateOnly)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    showActive(m_screen);
    const auto holder = m_screen.planHolder();
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->ledger, 501);
    EXPECT_EQ(holder->name, QStringLiteral("مینا کاظمی"));
    EXPECT_EQ(holder->nationalCode, QStringLiteral("0099"));
    press(m_screen, Qt::Key_F6);
    EXPECT_FALSE(m_screen.planHolder().has_value());
    press(m_screen, Qt::Key_Escape);
    press(m_screen, Qt::Key_F5);
    EXPECT_FALSE(m_screen.planHolder().has_value());
}

TEST_P(RetireesScreenTest, TheLoansButtonOpensTheStoredRetireesLoans)
{
    storedRetiree(QStringLiteral("مینا"), 501);
    showActive(m_screen);
    QStringList header;
    QTimer::singleShot(0, [&] {
        auto *loans = qobject_cast<payroll::LoansScreen *>(QApplication::activeModalWidget());
        if (!loans)
            return;
        for (const QLineEdit *field : loans->findChildren<QLineEdit *>())
            header << field->text();
        loans->reject();
    });
    for (QPushButton *button : m_screen.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("وام / کسر از حقوق"))
            button->click();
    }
    EXPECT_TRUE(header.contains(QStringLiteral("مینا کاظمی"))) << header.join(u'|').toStdString();
    EXPECT_TRUE(m_prompts.warnings.isEmpty());
}

PENSION_BACKEND_TESTS(RetireesScreenTest);

} // namespace
} // namespace pension::people
