/*
 * Test fixture shared by the document tests. SetUp builds a fresh working year. The add helpers
 * insert kosorat and sanad_hazine rows with plain SQL, without going through the document code.
 * failWhen installs a trigger that makes chosen writes fail, with separate SQL for SQLite and for
 * the PostgreSQL-style backend.
 */
#pragma once

#include "support/error_message.h"
#include "support/test_database.h"

#include "data/error.h"
#include "data/year_setup.h"

#include <QString>
#include <QVariant>

namespace pension::testing {

// A database of working year 1397 with helpers that write deduction rows and document lines
// directly, as an earlier session would have left them.
class DocumentsTest : public DatabaseTest {
protected:
    // Every test starts from a database set up for year 1397, so the helpers below can write rows
    // of that year straight away.
    void SetUp() override { data::initialiseDatabase(db(), QStringLiteral("1397")); }

    void addDeduction(const QString &month, const QString &year, const QString &account,
                      const QString &title, qint64 amount)
    {
        db().exec(QStringLiteral("INSERT INTO kosorat (mah, sal, shomare_hesab, onvan, mablagh) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {month, year, account, title, amount});
    }

    void addLine(qint64 number, const QString &recipient, const QString &description, qint64 gross,
                 qint64 deductions)
    {
        // The paid column jam is written as gross less deductions, the same rule the document code
        // applies; gross 10 with deductions 0 stores 10.
        db().exec(QStringLiteral("INSERT INTO sanad_hazine (sh_sanad, girande, sharh, mablagh, "
                                 "kosorat, jam) VALUES (?, ?, ?, ?, ?, ?)"),
                  {number, recipient, description, gross, deductions, gross - deductions});
    }

    // A trigger that refuses inserts into or updates of `table` where `condition` holds on NEW.
    void failWhen(const QString &table, const QString &event, const QString &condition)
    {
        // On SQLite the trigger takes the WHEN clause and RAISE(ABORT) directly. The trigger name
        // is fixed, so this can be called only once per database.
        if (db().dialect().kind() == data::Dialect::Kind::Sqlite) {
            db().exec(QStringLiteral("CREATE TRIGGER injected_fault BEFORE ") + event +
                      QStringLiteral(" ON ") + table + QStringLiteral(" WHEN ") + condition +
                      QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
            return;
        }
        // The other backend needs a plpgsql function for the trigger to call. The condition is
        // pasted into the SQL as given, so it must be valid on both dialects and refer to NEW.
        db().exec(QStringLiteral("CREATE FUNCTION injected_fault() RETURNS trigger LANGUAGE "
                                 "plpgsql AS $fault$ BEGIN RAISE EXCEPTION 'injected fault'; "
                                 "END $fault$"));
        // The trigger fires for each row and puts the condition in brackets, as that dialect
        // requires.
        db().exec(QStringLiteral("CREATE TRIGGER injected_fault BEFORE ") + event +
                  QStringLiteral(" ON ") + table + QStringLiteral(" FOR EACH ROW WHEN (") +
                  condition + QStringLiteral(") EXECUTE FUNCTION injected_fault()"));
    }
};

} // namespace pension::testing
