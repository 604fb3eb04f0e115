/*
 * Shared fixture for the plan screens. It sets up a working year, names the organisation and signs
 * in a user with every right. It inserts a retiree, a movazafin case with two heirs, and one fund
 * type. Tests read people back through readPlanPerson and write or read rows through insert, row
 * and lastId, which build quoted SQL. Window helpers make widgets active, because key presses need
 * a focused window. whileOpen runs steps on a modal screen from inside its own event loop and then
 * closes it.
 */
#pragma once

#include "data/year_setup.h"
#include "lists/screens/list_picker_dialog.h"
#include "payroll/plan_person.h"
#include "payroll/screens/plan_screen.h"
#include "session/session.h"
#include "session/working_year.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVariantMap>
#include <functional>

namespace pension::payroll::testing {

using namespace Qt::Literals::StringLiterals;

// A signed-in session of 1397 with a retiree (ledger 5), a movazafin case (ledger 7) with an
// heir numbered 2 (national code 0012345678) and one numbered 3 without a code, and a fund type.
class PlanScreenTest : public pension::testing::DatabaseTest {
protected:
    // The working year used for every table name and for paid-instalment rows.
    static inline const QString Year = QStringLiteral("1397");
    // The heir's national code stored as text with leading zeros, read as a number.
    static constexpr qint64 HeirCode = 12345678;

    void SetUp() override
    {
        pension::testing::ensureApplication();
        data::initialiseDatabase(db(), Year);
        // Sets the organisation name field before the record is read, so the session carries it.
        db().exec(QStringLiteral("UPDATE masolin_1397 SET nam_dasgah2 = ?"),
                  {QStringLiteral("استان مرکزی")});
        m_session.setOrganisation(app::readOrganisationRecord(db(), Year));
        app::SignedInUser user;
        user.id = 1;
        user.rights.all = true;
        m_session.setUser(user);
        insert(QStringLiteral("moshakhasat_ashkhas_1397"), {{"sh_daftar_kol", 5},
                                                            {"name", u"علی"_s},
                                                            {"family", u"احمدی"_s},
                                                            {"name_pedar", u"حسن"_s},
                                                            {"sh_sh", 321},
                                                            {"onvan_shahr", u"اراک"_s},
                                                            {"t_tavalod", u"1320/01/01"_s},
                                                            {"t_bazneshastegi", u"1380/01/01"_s},
                                                            {"cod_meli", u"0011223344"_s}});
        insert(QStringLiteral("moshakhasat_movazafin_1397"), {{"sh_daftar_kol", 7},
                                                              {"name", u"رضا"_s},
                                                              {"family", u"کریمی"_s},
                                                              {"name_pedar", u"محمد"_s}});
        insert(QStringLiteral("zir_form_movazafin_1397"), {{"sh_daftar_kol", 7},
                                                           {"cod", 2},
                                                           {"name", u"مریم"_s},
                                                           {"family", u"کریمی"_s},
                                                           {"cod_meli", u"0012345678"_s},
                                                           {"noe", u"همسر1"_s}});
        insert(QStringLiteral("zir_form_movazafin_1397"), {{"sh_daftar_kol", 7},
                                                           {"cod", 3},
                                                           {"name", u"سارا"_s},
                                                           {"family", u"کریمی"_s},
                                                           {"noe", u"همسر"_s}});
        // The only fund type, so the picker's first row is always this one, with code 3.
        insert(QStringLiteral("list_vam"), {{"cod_vam", 3}, {"onvan_vam", u"وام مسکن"_s}});
    }

    PlanPerson retiree() { return readPlanPerson(db(), Year, 5); }
    PlanPerson heir(qint64 number = 2) { return readPlanPerson(db(), Year, 7, number); }

    // Inserts a row (values as UTF-8 literals or numbers); returns its ID.
    qint64 insert(const QString &table, const QList<std::pair<const char *, QVariant>> &values)
    {
        QStringList columns, marks;
        QVariantList bound;
        // Columns are quoted and values bound in the same order as the ? marks, so text in any
        // script passes through unchanged.
        for (const auto &[column, value] : values) {
            columns << db().quote(QString::fromLatin1(column));
            marks << QStringLiteral("?");
            bound << value;
        }
        db().exec(QStringLiteral("INSERT INTO ") + db().quote(table) + QStringLiteral(" (") +
                      columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                      marks.join(QStringLiteral(", ")) + u')',
                  bound);
        // Returns the table's largest ID after the insert, taken as the new row's ID.
        return db()
            .scalar(QStringLiteral("SELECT MAX(") + db().quote(QStringLiteral("ID")) +
                    QStringLiteral(") FROM ") + db().quote(table))
            .toLongLong();
    }
    QVariantMap row(const QString &table, qint64 id)
    {
        QSqlQuery query = db().exec(QStringLiteral("SELECT * FROM ") + db().quote(table) +
                                        QStringLiteral(" WHERE ") +
                                        db().quote(QStringLiteral("ID")) + QStringLiteral(" = ?"),
                                    {id});
        QVariantMap values;
        // Gives an empty map when no row has that ID; tests use this to check deletions.
        if (query.next()) {
            for (int i = 0; i < query.record().count(); ++i)
                values.insert(query.record().fieldName(i), query.value(i));
        }
        return values;
    }
    qint64 lastId(const QString &table)
    {
        // MAX over an empty table is NULL, which converts to 0.
        return db()
            .scalar(QStringLiteral("SELECT MAX(") + db().quote(QStringLiteral("ID")) +
                    QStringLiteral(") FROM ") + db().quote(table))
            .toLongLong();
    }

    static void showActive(QWidget &widget)
    {
        widget.show();
        activate(widget);
    }
    // As a window manager would after a dialog over it closed, or when it opened modally.
    static void activate(QWidget &widget)
    {
        QApplication::setActiveWindow(&widget);
        // Stops the calling helper if the window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
    // Runs `steps` on the screen `open` shows modally, then closes it; false when none showed.
    template <typename Screen>
    static bool whileOpen(const std::function<void()> &open,
                          const std::function<void(Screen &)> &steps)
    {
        bool opened = false;
        // The zero-delay timer fires only once an event loop runs, which is the modal loop open()
        // enters. If open() returns without showing a modal, it never fires and the result stays
        // false.
        QTimer shown; // gone with this call, so it never fires after it
        shown.setSingleShot(true);
        QObject::connect(&shown, &QTimer::timeout, [&] {
            // Only a modal of the expected screen type counts; any other active modal is left
            // alone.
            auto *screen = qobject_cast<Screen *>(QApplication::activeModalWidget());
            if (!screen)
                return;
            opened = true;
            activate(*screen);
            steps(*screen);
            // Rejecting ends the modal loop, so open() returns and the call can report the result.
            screen->reject();
        });
        shown.start(0);
        open();
        return opened;
    }
    // Takes the first fund type when the picker opens.
    static void takeFundTypeWhenAsked()
    {
        // Scheduled before the code that opens the picker, so it runs inside the picker's modal
        // loop and presses Return on its grid to take the current row.
        QTimer::singleShot(0, [] {
            if (auto *picker =
                    qobject_cast<lists::ListPickerDialog *>(QApplication::activeModalWidget()))
                QTest::keyClick(picker->grid(), Qt::Key_Return);
        });
    }
    static QLineEdit *edit(const PlanScreen &screen, const QString &column)
    {
        // The plan screens' boxes for these columns are line edits, so the cast assumes that.
        return static_cast<QLineEdit *>(screen.box(column));
    }
    static void retype(const PlanScreen &screen, const QString &column, const QString &text)
    {
        QLineEdit *box = edit(screen, column);
        box->setFocus();
        // Selecting all first makes insert replace the box's whole text, not append to it.
        box->selectAll();
        box->insert(text); // QTest types Latin keys only
    }
    static void enter(const PlanScreen &screen, const QString &column)
    {
        // Return on a box advances the screen's Enter chain from that field.
        QTest::keyClick(screen.box(column), Qt::Key_Return);
    }

    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
};

} // namespace pension::payroll::testing
