/*
 * Checks SignIn, which looks users up in user_pas by exact name and password and rewrites a plain
 * stored password as a hash after a successful sign-in. It offers the maintenance account only
 * when one is configured, and it creates or restores an administrator. Tests insert rows directly
 * through addUser, build a SignIn over the connection, then check both the returned SignedInUser
 * and what was written to the table.
 */
#include "data/error.h"
#include "data/year_setup.h"
#include "session/passwords.h"
#include "session/sign_in.h"
#include "support/test_database.h"

using namespace pension;

namespace {

class SignInTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override { data::initialiseDatabase(db(), QStringLiteral("1397")); }

    // Inserts one user_pas row and returns its id. An omitted right is bound as NULL rather than
    // an empty string, and the quoted column names contain a space or a reserved word.
    qint64 addUser(const QString &name, const QVariant &password, const QString &all = {},
                   const QString &insert = {})
    {
        QSqlQuery query = db().exec(
            QStringLiteral("INSERT INTO user_pas (\"user name\", password, \"all\", \"insert\") "
                           "VALUES (?, ?, ?, ?)"),
            {name, password, all.isNull() ? QVariant() : all,
             insert.isNull() ? QVariant() : insert});
        return db().lastInsertId(query);
    }

    QString storedPassword(qint64 id)
    {
        return db()
            .scalar(QStringLiteral("SELECT password FROM user_pas WHERE \"ID\" = ?"), {id})
            .toString();
    }

    // A default MaintenanceAccount gives no maintenance sign-in, as the maintenance test shows.
    app::SignIn signIn(app::MaintenanceAccount maintenance = {})
    {
        return app::SignIn(db(), std::move(maintenance));
    }
};

TEST_P(SignInTest, UserBoxMatchesWholeNamesOnly)
{
    addUser(QStringLiteral("ali"), QStringLiteral("1"));
    addUser(QStringLiteral("alireza"), QStringLiteral("2"));
    app::SignIn users = signIn();
    // Matching is on the whole name and is case-sensitive: "al" and "Ali" count none, and a second
    // "ali" row makes two.
    EXPECT_EQ(users.countUsers(QStringLiteral("al")), 0);
    EXPECT_EQ(users.countUsers(QStringLiteral("ali")), 1);
    EXPECT_EQ(users.countUsers(QStringLiteral("Ali")), 0);
    EXPECT_EQ(users.countUsers(QStringLiteral("alireza")), 1);
    addUser(QStringLiteral("ali"), QStringLiteral("3"));
    EXPECT_EQ(users.countUsers(QStringLiteral("ali")), 2);
}

TEST_P(SignInTest, HashedPasswordSignsInWithTheRowsRights)
{
    // Rights are stored as text: "false" in all denies managing users, "true" in insert grants
    // inserting, and delet left NULL denies deleting.
    const qint64 id = addUser(QStringLiteral("ali"), app::hashPassword(QStringLiteral("pw")),
                              QStringLiteral("false"), QStringLiteral("true"));
    app::SignIn users = signIn();
    const std::optional<app::SignedInUser> user =
        users.signIn(QStringLiteral("ali"), QStringLiteral("pw"));
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->id, id);
    EXPECT_EQ(user->name, u"ali");
    EXPECT_FALSE(user->maintenance);
    EXPECT_FALSE(user->managesUsers());
    EXPECT_TRUE(user->rights.canInsert()); // "true" in any letter case grants
    EXPECT_FALSE(user->rights.canDelete());

    // Password and name are both case-sensitive, and an unknown name fails without throwing.
    EXPECT_FALSE(users.signIn(QStringLiteral("ali"), QStringLiteral("PW")));
    EXPECT_FALSE(users.signIn(QStringLiteral("ali"), QString()));
    EXPECT_FALSE(users.signIn(QStringLiteral("Ali"), QStringLiteral("pw")));
    EXPECT_FALSE(users.signIn(QStringLiteral("reza"), QStringLiteral("pw")));
}

TEST_P(SignInTest, PlainPasswordIsAcceptedOnceAndStoredAsAHash)
{
    const qint64 id =
        addUser(QStringLiteral("ali"), QStringLiteral("1234"), QStringLiteral("True"));
    app::SignIn users = signIn();
    EXPECT_FALSE(users.signIn(QStringLiteral("ali"), QStringLiteral("123")));
    EXPECT_EQ(storedPassword(id), u"1234"); // a failed attempt changes nothing

    // The row is rewritten only after a match; the same password then verifies against the new
    // hash.
    const std::optional<app::SignedInUser> user =
        users.signIn(QStringLiteral("ali"), QStringLiteral("1234"));
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(user->managesUsers());
    const QString stored = storedPassword(id);
    EXPECT_TRUE(app::isPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(users.signIn(QStringLiteral("ali"), QStringLiteral("1234")).has_value());
    // The hash text itself is no password.
    EXPECT_FALSE(users.signIn(QStringLiteral("ali"), stored).has_value());
}

TEST_P(SignInTest, EmptyPasswordSignsInWithAnEmptyBox)
{
    // Both an empty string and NULL accept only an empty box. The NULL row is rewritten as a hash
    // at that sign-in, as the stored value then shows.
    addUser(QStringLiteral("ali"), QString(QStringLiteral("")));
    const qint64 reza = addUser(QStringLiteral("reza"), QVariant());
    app::SignIn users = signIn();
    EXPECT_FALSE(users.signIn(QStringLiteral("ali"), QStringLiteral("x")));
    EXPECT_TRUE(users.signIn(QStringLiteral("ali"), QString()).has_value());
    EXPECT_TRUE(users.signIn(QStringLiteral("reza"), QString()).has_value());
    // Now stored as the hash of the empty password, which still signs in and takes nothing else.
    const QString stored = storedPassword(reza);
    EXPECT_TRUE(app::isPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(app::verifyPassword(stored, QString()));
    EXPECT_FALSE(app::verifyPassword(stored, QStringLiteral("x")));
    EXPECT_TRUE(users.signIn(QStringLiteral("reza"), QString()).has_value());
    EXPECT_FALSE(users.signIn(QStringLiteral("reza"), QStringLiteral("x")).has_value());
}

TEST_P(SignInTest, FirstRowMatchingNameAndPasswordIsUsed)
{
    addUser(QStringLiteral("ali"), QStringLiteral("one"));
    // Of three rows named ali, the first whose password matches is used, so the id is the second
    // row's.
    const qint64 second = addUser(QStringLiteral("ali"), QStringLiteral("two"));
    addUser(QStringLiteral("ali"), QStringLiteral("two"));
    const std::optional<app::SignedInUser> user =
        signIn().signIn(QStringLiteral("ali"), QStringLiteral("two"));
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->id, second);
}

TEST_P(SignInTest, MaintenanceAccountOnlyWhenTheSettingsNameOne)
{
    addUser(QStringLiteral("ali"), QStringLiteral("1"));
    EXPECT_FALSE(signIn().signIn(QStringLiteral("service"), QStringLiteral("s3cret")));

    // The account is a name and a hash. It signs in with id -1, its own display name and the
    // maintenance flag, and confirmPassword checks against that hash.
    app::SignIn users =
        signIn({QStringLiteral("service"), app::hashPassword(QStringLiteral("s3cret"))});
    EXPECT_FALSE(users.signIn(QStringLiteral("service"), QStringLiteral("wrong")));
    const std::optional<app::SignedInUser> user =
        users.signIn(QStringLiteral("service"), QStringLiteral("s3cret"));
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(user->maintenance);
    EXPECT_EQ(user->name, u"مدير سيستم");
    EXPECT_EQ(user->id, -1);
    EXPECT_TRUE(user->managesUsers());
    EXPECT_TRUE(users.confirmPassword(*user, QStringLiteral("s3cret")));
    EXPECT_FALSE(users.confirmPassword(*user, QStringLiteral("s3cre")));
}

TEST_P(SignInTest, FirstAdministratorIsOfferedOnlyOnAnEmptyTable)
{
    app::SignIn users = signIn();
    ASSERT_TRUE(users.needsFirstAdministrator());
    // An empty password, a blank name and a 51-character name are each refused with Error before
    // anything is stored.
    EXPECT_THROW(users.createFirstAdministrator(QStringLiteral("admin"), QString()), Error);
    EXPECT_THROW(users.createFirstAdministrator(QStringLiteral(" "), QStringLiteral("pw")), Error);
    EXPECT_THROW(users.createFirstAdministrator(QString(51, u'a'), QStringLiteral("pw")), Error);
    EXPECT_TRUE(users.needsFirstAdministrator()); // refusals store nothing

    const app::SignedInUser admin =
        users.createFirstAdministrator(QStringLiteral("مدیر"), QStringLiteral("pw"));
    EXPECT_TRUE(admin.managesUsers());
    EXPECT_TRUE(admin.rights.canDelete());
    EXPECT_TRUE(admin.rights.canInsert());
    EXPECT_FALSE(users.needsFirstAdministrator());

    QSqlQuery row = db().exec(QStringLiteral(
        "SELECT \"user name\", password, delet, \"insert\", \"read\", \"all\", a_shomaresh_ajnas, "
        "a_list_kalaha, a_list_girandgan, v_anbar, v_havale, v_taid_sanad FROM user_pas"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), u"مدیر");
    EXPECT_TRUE(app::verifyPassword(row.value(1).toString(), QStringLiteral("pw")));
    // Columns 2 to 11, every right column selected, must each hold the text True.
    for (int column = 2; column < 12; ++column)
        EXPECT_EQ(row.value(column).toString(), u"True") << column;
    EXPECT_FALSE(row.next());

    // Once a row exists, the first administrator is refused.
    EXPECT_THROW(users.createFirstAdministrator(QStringLiteral("other"), QStringLiteral("pw")),
                 Error);
    EXPECT_TRUE(users.confirmPassword(admin, QStringLiteral("pw")));
    EXPECT_FALSE(users.confirmPassword(admin, QStringLiteral("p")));
}

// With every user gone from a database in use, nobody is offered the first administrator; the
// recovery (the command line's restore-administrator) gives a user every right and a password.
TEST_P(SignInTest, DatabaseInUseIsRecoveredOnlyByRestoringAnAdministrator)
{
    // One person row in the 1397 table marks the database as in use. That withdraws the
    // first-administrator offer even though user_pas is empty.
    db().exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397 (name) VALUES ('علی')"));
    app::SignIn users = signIn();
    EXPECT_FALSE(users.needsFirstAdministrator());
    EXPECT_THROW(users.createFirstAdministrator(QStringLiteral("admin"), QStringLiteral("pw")),
                 Error);
    // Restoring also refuses an empty password, and the row count confirms that none of the
    // refusals stored a row.
    EXPECT_THROW(users.restoreAdministrator(QStringLiteral("admin"), QString()), Error);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user_pas")).toInt(), 0);

    // With no such user, a row is added. restoreAdministrator returns 1 here and again below, when
    // an existing user is updated.
    EXPECT_EQ(users.restoreAdministrator(QStringLiteral("admin"), QStringLiteral("pw")), 1);
    std::optional<app::SignedInUser> admin =
        users.signIn(QStringLiteral("admin"), QStringLiteral("pw"));
    ASSERT_TRUE(admin.has_value());
    EXPECT_TRUE(admin->managesUsers());
    EXPECT_TRUE(admin->rights.canRead());

    // A user who lost the right gets it back with a new password; nobody else changes.
    const qint64 clerk = addUser(QStringLiteral("reza"), app::hashPassword(QStringLiteral("old")),
                                 QStringLiteral("False"));
    EXPECT_EQ(users.restoreAdministrator(QStringLiteral("reza"), QStringLiteral("new")), 1);
    admin = users.signIn(QStringLiteral("reza"), QStringLiteral("new"));
    ASSERT_TRUE(admin.has_value());
    EXPECT_EQ(admin->id, clerk);
    EXPECT_TRUE(admin->managesUsers());
    EXPECT_FALSE(users.signIn(QStringLiteral("reza"), QStringLiteral("old")));
    // Two rows: the existing reza was changed in place, not duplicated.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user_pas")).toInt(), 2);
}

// Instantiates the parameterised tests for each backend the fixture is run against.
PENSION_BACKEND_TESTS(SignInTest);

} // namespace
