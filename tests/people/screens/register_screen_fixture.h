#pragma once

#include "data/digits.h"
#include "data/year_setup.h"
#include "people/register_tables.h"
#include "session/session.h"
#include "session/working_year.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include "data/screens/record_table_model.h"
#include "payroll/screens/plan_screen.h"
#include "payroll/screens/plan_screens.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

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

    // A clerk who may add and edit rows but not delete them.
    void signInWithoutTheDeleteRight()
    {
        app::SignedInUser clerk;
        clerk.id = 2;
        clerk.rights.mayInsert = true;
        clerk.rights.mayRead = true;
        m_session.setUser(clerk);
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
    // Types into the cell of `column` on the current row of a detail grid as a clerk does: the
    // cell opens and holds the text, nothing committed until the clerk moves on.
    static void typeIntoCell(QTableView *grid, const QString &column, const QString &text)
    {
        const auto *model = static_cast<const data::RecordTableModel *>(grid->model());
        const QModelIndex cell = model->index(grid->currentIndex().row(), model->sectionOf(column));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QWidget *editor = grid->indexWidget(cell);
        ASSERT_NE(editor, nullptr) << column.toStdString();
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            line = combo->lineEdit();
        ASSERT_NE(line, nullptr) << column.toStdString();
        line->selectAll();
        line->insert(text);
    }
    // A click on a row of a grid, as a clerk moves to it.
    static void clickRow(QTableView *grid, int row)
    {
        const QModelIndex cell = grid->model()->index(row, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }
    // The texts of the header of the loans screen that `button` opens; nothing when none opened.
    // The header boxes of the loans or shares window that `open` brings up, closing it again.
    static QStringList planHeaderOpenedBy(const std::function<void()> &open)
    {
        QStringList header;
        QTimer::singleShot(0, [&] {
            auto *plans = qobject_cast<payroll::PlanScreen *>(QApplication::activeModalWidget());
            if (!plans)
                return;
            for (const QLineEdit *field : plans->findChildren<QLineEdit *>())
                header << field->text();
            plans->reject();
        });
        open();
        QCoreApplication::processEvents(); // the look is over before `header` goes
        return header;
    }
    static QStringList loansHeaderOpenedBy(QPushButton *button)
    {
        return planHeaderOpenedBy([button] { button->click(); });
    }
    static QString shown(QWidget *box) { return static_cast<QLineEdit *>(box)->text(); }
    static QString persian(const QString &text) { return data::displayDigits(text); }

    app::Session m_session{db()};
    pension::testing::RecordingPrompts m_prompts;
};

} // namespace pension::people::testing
