#include "register_screen_fixture.h"

#include "people/screens/heirs_grid.h"
#include "people/screens/movazafin_screen.h"

#include <QPushButton>
#include <QTableView>

namespace pension::people {
namespace {

using Mode = data::RecordScreen::Mode;

class MovazafinScreenTest : public testing::RegisterScreenTest {
protected:
    void SetUp() override
    {
        RegisterScreenTest::SetUp();
        m_screen.setPrompts(m_prompts);
    }

    QWidget *box(const char *column) const { return m_screen.box(QString::fromLatin1(column)); }
    qint64 storedCase(const QString &name, qint64 ledger)
    {
        return insert("moshakhasat_movazafin",
                      {{QStringLiteral("sh_daftar_kol"), ledger},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("family"), QStringLiteral("نوری")},
                       {QStringLiteral("name_pedar"), QStringLiteral("جواد")},
                       {QStringLiteral("cod_meli"), QStringLiteral("0055")},
                       {QStringLiteral("khales_hoghogh"), qint64(9'000'000)},
                       {QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت")}});
    }
    qint64 heir(qint64 ledger, const QString &relation, const QString &name, const QString &code)
    {
        return insert("zir_form_movazafin", {{QStringLiteral("sh_daftar_kol"), ledger},
                                             {QStringLiteral("noe"), relation},
                                             {QStringLiteral("name"), name},
                                             {QStringLiteral("cod_meli"), code},
                                             {QStringLiteral("vaziyat_hayati"), QStringLiteral("فعال")},
                                             {QStringLiteral("tabai_3_tedad"), 1}});
    }
    QList<Record> heirsOf(qint64 ledger)
    {
        QList<Record> found;
        for (const Record &row :
             rows("zir_form_movazafin", {QStringLiteral("sh_daftar_kol"), QStringLiteral("name"),
                                         QStringLiteral("hoghogh_nakhales"),
                                         QStringLiteral("tabai_3_mablagh")})) {
            if (row.value(QStringLiteral("sh_daftar_kol")).toLongLong() == ledger)
                found << row;
        }
        return found;
    }

    MovazafinScreen m_screen{m_session};
};

TEST_P(MovazafinScreenTest, StoreDropsBlankHeirsDividesAndReportsIncompleteHeirsOnce)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    heir(601, QString(), QString(), QString());
    heir(601, QStringLiteral("فرزند پسر"), QStringLiteral("رضا"), QString());
    heir(601, QStringLiteral("فرزند دختر"), QStringLiteral("سارا"), QString());
    heir(601, QString(), QString(), QString());
    showActive(m_screen);
    EXPECT_EQ(m_screen.heirs().rows().count(), 5);
    EXPECT_EQ(m_screen.panelColour(), QColor(0xC8, 0xC8, 0xC8));
    pension::testing::screenshot(m_screen, QStringLiteral("movazafin-browse"));

    press(m_screen, Qt::Key_F6);
    pension::testing::screenshot(m_screen, QStringLiteral("movazafin-edit"));
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_EQ(m_prompts.warnings,
              QStringList{QStringLiteral(
                  "لطفا اطلاعات را تکمیل کنید: 2 وارث بدون نسبت یا کد ملی ثبت نشد")});
    const QList<Record> heirs = heirsOf(601);
    ASSERT_EQ(heirs.size(), 3);
    for (const Record &row : heirs)
        EXPECT_EQ(row.value(QStringLiteral("hoghogh_nakhales")).toLongLong(), 3'000'000);
    EXPECT_EQ(m_screen.heirs().rows().count(), 3);
}

TEST_P(MovazafinScreenTest, HeirsAreWrittenInTheEditStateOnly)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    db().exec(QStringLiteral("DELETE FROM ") + db().quote(table("Data_sabet")));
    insert("Data_sabet", {{QStringLiteral("tabai_3"), 9000}});
    showActive(m_screen);
    QTableView *grid = m_screen.heirs().grid();
    const int count = static_cast<data::RecordTableModel *>(grid->model())
                          ->sectionOf(QStringLiteral("tabai_3_tedad"));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, count));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(m_screen.heirs().rows().state(), data::RecordSet::State::Browse);
    EXPECT_TRUE(m_screen.heirs().rows().value(QStringLiteral("tabai_3_mablagh")).isNull());
    EXPECT_FALSE(m_screen.heirs().button(QStringLiteral("ثبت"))->isEnabled());

    press(m_screen, Qt::Key_F6);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, count));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(m_screen.heirs().rows().value(QStringLiteral("tabai_3_mablagh")).toLongLong(), 9000);
    m_screen.heirs().button(QStringLiteral("ثبت"))->click();
    EXPECT_TRUE(m_prompts.failures.isEmpty()) << m_prompts.failures.join(u'\n').toStdString();
    EXPECT_EQ(heirsOf(601).first().value(QStringLiteral("tabai_3_mablagh")).toLongLong(), 9000);
}

TEST_P(MovazafinScreenTest, HeirSearchMovesTheRegisterOrSaysTheCaseIsMissing)
{
    storedCase(QStringLiteral("کریم"), 601);
    storedCase(QStringLiteral("نادر"), 602);
    const qint64 second = heir(601, QStringLiteral("مادر"), QStringLiteral("مریم"), QStringLiteral("22"));
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    const qint64 orphan = heir(999, QStringLiteral("پدر"), QStringLiteral("یوسف"), QStringLiteral("33"));
    showActive(m_screen);
    ASSERT_EQ(shown(box("name")), QStringLiteral("نادر"));

    Record found{{QStringLiteral("ID"), second}, {QStringLiteral("sh_daftar_kol"), 601}};
    EXPECT_TRUE(m_screen.showHeir(found));
    EXPECT_EQ(shown(box("name")), QStringLiteral("کریم"));
    EXPECT_EQ(m_screen.heirs().rows().value(QStringLiteral("name")).toString(), QStringLiteral("مریم"));

    m_screen.records().last();
    Record lost{{QStringLiteral("ID"), orphan}, {QStringLiteral("sh_daftar_kol"), 999}};
    EXPECT_FALSE(m_screen.showHeir(lost));
    EXPECT_EQ(m_prompts.failures.size(), 1);
    EXPECT_EQ(shown(box("name")), QStringLiteral("نادر")) << "the register stays on its case";
}

TEST_P(MovazafinScreenTest, DeleteIsRefusedWhileHeirsRemainAndTheHeirPlansNeedTheBrowseState)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("همسر1"), QStringLiteral("زهرا"), QStringLiteral("11"));
    showActive(m_screen);
    const auto holder = m_screen.heirPlanHolder();
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->ledger, 601);
    EXPECT_EQ(holder->name, QStringLiteral("زهرا"));
    EXPECT_EQ(holder->relation, QStringLiteral("همسر1"));
    EXPECT_EQ(holder->nationalCode, QStringLiteral("11"));

    press(m_screen, Qt::Key_F7);
    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral(
                  "این رکورد 1 وارث دارد و حذف نمی شود؛ ابتدا آنها را حذف کنید")});
    EXPECT_EQ(m_screen.records().count(), 1);

    press(m_screen, Qt::Key_F6);
    EXPECT_FALSE(m_screen.heirPlanHolder().has_value());
    EXPECT_FALSE(m_screen.planHolder().has_value());
}

TEST_P(MovazafinScreenTest, RegisterSearchHasFourBoxesBuiltFromValues)
{
    storedCase(QStringLiteral("کریم"), 601);
    storedCase(QStringLiteral("نادر"), 602);
    showActive(m_screen);
    press(m_screen, Qt::Key_F9);
    type(m_screen.filterBox(2), QStringLiteral("0055' or '1'='1"));
    EXPECT_EQ(m_screen.filterString(), QStringLiteral("cod_meli = '0055'' or ''1''=''1'"));
    EXPECT_EQ(m_screen.records().count(), 0);
    type(m_screen.filterBox(2), QString());
    type(m_screen.filterBox(3), QStringLiteral("601"));
    EXPECT_EQ(m_screen.records().count(), 1);
    pension::testing::screenshot(m_screen, QStringLiteral("movazafin-search"));
    press(m_screen, Qt::Key_F2); // show the record
    EXPECT_EQ(m_screen.mode(), Mode::Browse);
    EXPECT_EQ(shown(box("name")), QStringLiteral("کریم"));
}

TEST_P(MovazafinScreenTest, EnterRecomputesOnThePensionAndTheAddressLeadsIntoTheHeirs)
{
    storedCase(QStringLiteral("کریم"), 601);
    heir(601, QStringLiteral("فرزند پسر"), QStringLiteral("رضا"), QStringLiteral("11"));
    heir(601, QStringLiteral("فرزند دختر"), QStringLiteral("سارا"), QStringLiteral("12"));
    showActive(m_screen);
    press(m_screen, Qt::Key_F6);
    choose(box("ersal_bime"), QStringLiteral("بله"));
    type(box("khales_hoghogh"), QStringLiteral("10,000,000"));
    QTest::keyClick(box("khales_hoghogh"), Qt::Key_Return);
    EXPECT_EQ(shown(box("bime_salamat")), persian(QStringLiteral("170,000")));
    EXPECT_EQ(shown(box("tedad_olad")), persian(QStringLiteral("2")));
    EXPECT_EQ(shown(box("name")), QStringLiteral("کریم")) << "typed boxes are kept";

    box("adres")->setFocus();
    QTest::keyClick(box("adres"), Qt::Key_Return);
    EXPECT_EQ(m_screen.mode(), Mode::Edit) << "Enter on the address does not store";
    EXPECT_TRUE(m_screen.heirs().grid()->hasFocus());
    EXPECT_EQ(m_screen.heirs().rows().count(), 2);
    EXPECT_TRUE(rows("moshakhasat_movazafin", {QStringLiteral("bime_salamat")})
                    .first()
                    .value(QStringLiteral("bime_salamat"))
                    .isNull());
}

PENSION_BACKEND_TESTS(MovazafinScreenTest);

} // namespace
} // namespace pension::people
