#include "register_screen_fixture.h"

#include "data/persian_text.h"
#include "people/screens/retirees_screen.h"

#include <QComboBox>

namespace pension::people {
namespace {

// A stored retiree whose statuses and yes/no words are padded with blanks, as old databases and
// imports hold them.
class RegisterWordsAndDatesTest : public testing::RegisterScreenTest {
protected:
    void SetUp() override
    {
        RegisterScreenTest::SetUp();
        m_screen.setPrompts(m_prompts);
        insert("moshakhasat_ashkhas",
               {{QStringLiteral("sh_daftar_kol"), 501},
                {QStringLiteral("name"), QStringLiteral("علی")},
                {QStringLiteral("family"), QStringLiteral("کاظمی")},
                {QStringLiteral("cod_meli"), QStringLiteral("0012345678")},
                {QStringLiteral("name_pedar"), QStringLiteral("حسن")},
                {QStringLiteral("sh_sh"), 12},
                {QStringLiteral("onvan_shahr"), QStringLiteral("تبریز")},
                {QStringLiteral("t_tavalod"), QStringLiteral("1330/01/01")},
                {QStringLiteral("khales_hoghogh"), 10'000'000},
                {QStringLiteral("vaziyat_jesmani"), QStringLiteral("عادی ")},
                {QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت ")},
                {QStringLiteral("ersal_bime"), QStringLiteral(" خیر")}});
    }

    QComboBox *choice(const char *column) const
    {
        return static_cast<QComboBox *>(m_screen.box(QString::fromLatin1(column)));
    }

    pension::testing::RecordingPrompts m_prompts;
    RetireesScreen m_screen{m_session};
};

// The register shows a padded «فوت » as the deceased it is, and storing the record keeps it so:
// the allowances read « خیر» as no insurance sent, and the copy to the movazafin is offered.
TEST_P(RegisterWordsAndDatesTest, TheRegisterReadsAndKeepsAPaddedStatus)
{
    showActive(m_screen);
    EXPECT_EQ(choice("vaziyat_hayati")->currentText(), QStringLiteral("فوت"));
    EXPECT_EQ(choice("ersal_bime")->currentText(), QStringLiteral("خیر"));
    EXPECT_EQ(choice("vaziyat_jesmani")->currentText(), QStringLiteral("عادی"));
    EXPECT_EQ(m_screen.panelColour(), QColor(0x88, 0x88, 0x88));

    press(m_screen, Qt::Key_F6);
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(m_prompts.questions,
              QStringList{QStringLiteral("آيا رکورد مورد نظر به فرم موظفین اضافه شود ؟")})
        << m_prompts.shown.join(u'\n').toStdString();
    const QList<Record> stored =
        rows("moshakhasat_ashkhas", {QStringLiteral("vaziyat_hayati"), QStringLiteral("ersal_bime"),
                                     QStringLiteral("bime_salamat")});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(data::sameText(stored.first().value(QStringLiteral("vaziyat_hayati")).toString(),
                               u"فوت"));
    EXPECT_TRUE(
        data::sameText(stored.first().value(QStringLiteral("ersal_bime")).toString(), u"خیر"));
    EXPECT_EQ(stored.first().value(QStringLiteral("bime_salamat")).toLongLong(), 0);
}

// Esfand 30 is a day of the leap years of the official calendar only: 1436 is one, 1437 is not,
// where the arithmetic rule has it the other way round.
TEST_P(RegisterWordsAndDatesTest, TheBirthDateTakesEsfand30OfLeapYearsOnly)
{
    showActive(m_screen);
    QWidget *birth = m_screen.box(QStringLiteral("t_tavalod"));
    const auto storedBirth = [&] {
        return rows("moshakhasat_ashkhas", {QStringLiteral("t_tavalod")})
            .first()
            .value(QStringLiteral("t_tavalod"))
            .toString();
    };
    press(m_screen, Qt::Key_F6);
    type(birth, QStringLiteral("1437/12/30"));
    press(m_screen, Qt::Key_F2);
    ASSERT_FALSE(m_prompts.shown.isEmpty());
    EXPECT_TRUE(m_prompts.shown.last().startsWith(QStringLiteral("«1437/12/30» تاریخ معتبری")))
        << m_prompts.shown.last().toStdString();
    EXPECT_EQ(storedBirth(), QStringLiteral("1330/01/01"));

    type(birth, QStringLiteral("1436/12/30"));
    press(m_screen, Qt::Key_F2);
    EXPECT_EQ(storedBirth(), QStringLiteral("1436/12/30"));
}

PENSION_BACKEND_TESTS(RegisterWordsAndDatesTest);

} // namespace
} // namespace pension::people
