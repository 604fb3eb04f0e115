#pragma once

#include "app/session.h"
#include "app/working_year.h"
#include "data/digits.h"
#include "data/year_setup.h"
#include "people/register_tables.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace pension::people::testing {

// A signed-in session of the working year 1397 over a fresh database, for the register screens.
class RegisterScreenTest : public pension::testing::DatabaseTest {
protected:
    static inline const QString Year = QStringLiteral("1397");

    // Before the screens the tests hold are made.
    RegisterScreenTest() { pension::testing::ensureApplication(); }

    void SetUp() override
    {
        data::initialiseDatabase(db(), Year);
        m_session.setOrganisation(app::readOrganisationRecord(db(), Year));
        app::SignedInUser user;
        user.id = 1;
        user.rights.all = true;
        m_session.setUser(user);
    }

    static QString table(const char *base)
    {
        return data::yearlyTableName(QString::fromLatin1(base), Year);
    }
    qint64 insert(const char *base, const Record &row)
    {
        return storeRecord(db(), table(base), row);
    }
    QList<Record> rows(const char *base, const QStringList &columns)
    {
        return readRows(db(), table(base), columns);
    }

    static void showActive(QWidget &widget)
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
    // A key of the screen's bar: its window active again, as after a message or the wait dialog.
    static void press(QWidget &screen, Qt::Key key)
    {
        QApplication::setActiveWindow(&screen);
        QTest::keyClick(&screen, key);
    }
    static void type(QWidget *box, const QString &text)
    {
        auto *edit = static_cast<QLineEdit *>(box);
        edit->setFocus();
        edit->selectAll();
        edit->insert(text); // QTest types Latin keys only
    }
    static void choose(QWidget *box, const QString &item)
    {
        auto *combo = static_cast<QComboBox *>(box);
        combo->setCurrentIndex(combo->findText(item));
        ASSERT_EQ(combo->currentText(), item);
    }
    static QString shown(QWidget *box) { return static_cast<QLineEdit *>(box)->text(); }
    static QString persian(const QString &text) { return data::displayDigits(text); }

    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
};

} // namespace pension::people::testing
