/*
 * Checks ManagementPassword against each database backend: whether it is set, how it is stored in
 * tanzimat, who may set it and what the change history records. Each test starts from a database
 * set up for 1397 and works through m_password, bound to that connection. verify throws while no
 * password is set; otherwise it returns whether the text matches.
 */
#include "session/management_password.h"

#include "data/error.h"
#include "data/history.h"
#include "data/year_setup.h"
#include "session/passwords.h"
#include "support/signed_in_user.h"
#include "support/test_database.h"

namespace pension::app {
namespace {

// Mixes Persian digits with Latin letters, so storing and verifying are tried on mixed scripts.
const QString kSecret = QStringLiteral("۱۲۳۴-guard");

using pension::testing::userWithAll;

class ManagementPasswordTest : public testing::DatabaseTest {
protected:
    void SetUp() override { data::initialiseDatabase(db(), QStringLiteral("1397")); }

    // Reads every meghdar value in tanzimat with no filter, so a second password row or any other
    // setting would be counted too.
    QVariantList storedValues()
    {
        QVariantList values;
        QSqlQuery query = db().exec(QStringLiteral("SELECT meghdar FROM tanzimat"));
        while (query.next())
            values << query.value(0);
        return values;
    }

    // Built with the fixture, before SetUp initialises the database.
    ManagementPassword m_password{db()};
};

TEST_P(ManagementPasswordTest, NoneIsSetUntilAnAdministratorSetsIt)
{
    EXPECT_FALSE(m_password.isSet());
    try {
        m_password.verify(QString());
        FAIL() << "verified without a password set";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), ManagementPassword::notSetMessage());
        EXPECT_TRUE(error.message().contains(QStringLiteral("management-password")));
    }

    // A database made before the settings table existed.
    db().exec(QStringLiteral("DROP TABLE tanzimat"));
    // Without the table, isSet reports false rather than throwing, while verify still throws.
    EXPECT_FALSE(m_password.isSet());
    EXPECT_THROW(m_password.verify(kSecret), Error);
}

TEST_P(ManagementPasswordTest, SetStoresAHashThatEveryWorkstationVerifies)
{
    db().exec(QStringLiteral("DROP TABLE tanzimat")); // set creates it where it is missing
    m_password.set(userWithAll(true), kSecret);

    const QVariantList stored = storedValues();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(isPasswordHash(stored.first().toString()));
    EXPECT_FALSE(stored.first().toString().contains(kSecret));

    // A second connection stands for another workstation. It sees only what was stored, not any
    // state held in m_password.
    const auto other = m_test.connectAgain();
    ManagementPassword elsewhere(*other);
    EXPECT_TRUE(elsewhere.isSet());
    EXPECT_TRUE(elsewhere.verify(kSecret));
    EXPECT_FALSE(elsewhere.verify(QStringLiteral("1234")));
    EXPECT_FALSE(elsewhere.verify(QString()));
}

TEST_P(ManagementPasswordTest, SettingAgainReplacesTheOldPassword)
{
    // The one-argument set takes no user, unlike the overload whose rights check is tested below.
    m_password.set(kSecret);
    m_password.set(QStringLiteral("second"));
    EXPECT_EQ(storedValues().size(), 1);
    EXPECT_FALSE(m_password.verify(kSecret));
    EXPECT_TRUE(m_password.verify(QStringLiteral("second")));
}

TEST_P(ManagementPasswordTest, OnlyAnAdministratorSetsANonEmptyPassword)
{
    SignedInUser maintenance;
    maintenance.maintenance = true;
    // A default user carrying only the maintenance flag is accepted. A user with every right false
    // is refused, and even an administrator may not set an empty password.
    const struct {
        SignedInUser user;
        QString password;
        bool accepted;
    } cases[] = {
        {userWithAll(false), kSecret, false},
        {userWithAll(true), QString(), false},
        {maintenance, kSecret, true},
    };
    for (const auto &c : cases) {
        // A fresh database per case keeps an accepted password from making a later case's isSet
        // true.
        pension::testing::TestDatabase fresh(GetParam());
        data::initialiseDatabase(fresh.db(), QStringLiteral("1397"));
        ManagementPassword password(fresh.db());
        if (c.accepted) {
            password.set(c.user, c.password);
            EXPECT_TRUE(password.verify(c.password));
        } else {
            EXPECT_THROW(password.set(c.user, c.password), Error) << c.user.name.toStdString();
            EXPECT_FALSE(password.isSet());
        }
    }
}

TEST_P(ManagementPasswordTest, TheHistoryRecordsEachSetWithoutTheHash)
{
    db().setUserName(QStringLiteral("admin"));
    m_password.set(kSecret);
    m_password.set(QStringLiteral("second"));

    data::HistoryFilter filter;
    filter.table = QStringLiteral("tanzimat");
    const QList<data::HistoryEntry> entries = data::readHistory(db(), filter);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).user, u"admin");
    EXPECT_EQ(entries.at(0).action, u"افزودن");
    EXPECT_EQ(entries.at(1).action, u"ویرایش");
    for (const data::HistoryEntry &entry : entries) {
        for (const data::HistoryChange &change : entry.changes) {
            // Both sides of every change are searched for the hash scheme's name and for the
            // secret. The password column's new value must be masked.
            for (const QVariant &value : {change.before, change.after}) {
                EXPECT_FALSE(value.toString().contains(u"argon2")) << value.toString().toStdString();
                EXPECT_FALSE(value.toString().contains(kSecret));
            }
            if (change.column == u"meghdar")
                EXPECT_EQ(change.after.toString(), u"***");
        }
    }
}

// Instantiates the parameterised tests for each backend; GetParam is the backend that a fresh
// TestDatabase is made for.
PENSION_BACKEND_TESTS(ManagementPasswordTest);

} // namespace
} // namespace pension::app
