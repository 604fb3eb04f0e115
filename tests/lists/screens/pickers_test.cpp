/*
 * Tests the list pickers: sorting, narrowing by code and by any part of the name, Escape, filling
 * a register row in edit, and adding a fund type from inside the picker. The choose helper queues
 * the test's steps on a zero-delay timer so they run inside the picker's own blocking loop once
 * its window is exposed. Whatever choose() returns is handed back to the test. The shown helper
 * reads one column of the picker's grid model, which lets filtering and sorting be compared as
 * plain string lists.
 */
#include "list_screen_fixture.h"
#include "lists/screens/bank_picker.h"
#include "lists/screens/city_picker.h"
#include "lists/screens/fund_type_picker.h"
#include "lists/screens/fund_types_screen.h"

#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace pension::lists {
namespace {

class PickersTest : public testing::ListScreenTest {
protected:
    // Runs `steps` once the picker is shown, then returns what choose() gave.
    std::optional<PickedRow> choose(ListPickerDialog &picker, std::function<void()> steps)
    {
        picker.setPrompts(m_prompts);
        // The timer fires only after choose() has entered its loop. picker is captured by
        // reference and stays alive until choose() returns. steps is moved into the lambda, so it
        // outlives this call.
        QTimer::singleShot(0, &picker, [&picker, steps = std::move(steps)] {
            if (!QTest::qWaitForWindowExposed(&picker)) {
                ADD_FAILURE() << "the picker was not shown";
                // Rejecting ends choose() even though the steps never ran, so a missing window
                // fails the test instead of hanging it.
                picker.reject();
                return;
            }
            steps();
        });
        return picker.choose();
    }
    static QStringList shown(const ListPickerDialog &picker, int column)
    {
        QStringList names;
        const QAbstractItemModel *model = picker.grid()->model();
        // Reads rows in the model's current order, so the list reflects the active filter and
        // sort.
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, column).data().toString();
        return names;
    }
};

TEST_P(PickersTest, CityPickerIsSortedByNameNarrowsByCodeAndNameAndReturnsTheChosenCity)
{
    // The codes are inserted in a different order from the names, so a correct sort has to come
    // from the name column.
    addCity(1, QStringLiteral("ساوه"));
    addCity(2, QStringLiteral("اراک"));
    addCity(3, QStringLiteral("آستانه اراک"));
    CityPicker picker(m_session);
    const auto chosen = choose(picker, [&] {
        // Column 1 holds names, sorted by name: with 3, 2, 1 inserted as آستانه اراک, اراک and
        // ساوه, the expected order is codes 3, 2, 1.
        EXPECT_EQ(shown(picker, 1), QStringList({QStringLiteral("آستانه اراک"),
                                                 QStringLiteral("اراک"), QStringLiteral("ساوه")}));
        picker.nameBox()->insert(QStringLiteral("اراک"));
        // The name filter matches both names that contain اراک. Column 0 shows their codes in
        // Persian digits, still in name order: ۳ then ۲.
        EXPECT_EQ(shown(picker, 0), QStringList({QStringLiteral("۳"), QStringLiteral("۲")}));
        // The code filter is applied on top of the name filter and leaves only code 2.
        QTest::keyClicks(picker.codeBox(), QStringLiteral("2"));
        EXPECT_EQ(shown(picker, 1), QStringList{QStringLiteral("اراک")});
        screenshot(picker, QStringLiteral("city-picker"));
        // Return on the grid chooses the current row, which here is the only row left.
        QTest::keyClick(picker.grid(), Qt::Key_Return);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code.toInt(), 2);
    EXPECT_EQ(chosen->name, QStringLiteral("اراک"));
}

TEST_P(PickersTest, EscReturnsNothingAndTheNextShowingReadsTheListAgainUnfiltered)
{
    addCity(1, QStringLiteral("ساوه"));
    CityPicker picker(m_session);
    // Escape ends choose() with an empty optional.
    EXPECT_FALSE(choose(picker, [&] {
        picker.nameBox()->insert(QStringLiteral("ساوه"));
        QTest::keyClick(picker.grid(), Qt::Key_Escape);
    }));

    // The city is added after the first showing, so the test can see that the picker reads the
    // table again.
    addCity(2, QStringLiteral("اراک"));
    const auto chosen = choose(picker, [&] {
        // The earlier name filter does not carry over to the next showing.
        EXPECT_TRUE(picker.nameBox()->text().isEmpty());
        EXPECT_EQ(shown(picker, 1), QStringList({QStringLiteral("اراک"), QStringLiteral("ساوه")}));
        QTest::keyClick(picker.grid(), Qt::Key_Return); // the first row
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, QStringLiteral("اراک"));
}

TEST_P(PickersTest, ChosenCityGoesIntoTheRegisterRowInEditWithoutBeingStored)
{
    addCity(4, QStringLiteral("اراک"));
    // Row with residence city code 1 and name x, whose service-city columns start empty.
    db().exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397 (cod_shahr, onvan_shahr) "
                             "VALUES (1, 'x')"));
    data::RecordSet register_(db(), QStringLiteral("moshakhasat_ashkhas_1397"));
    register_.open();
    CityPicker picker(m_session);
    picker.setPrompts(m_prompts);
    QTimer::singleShot(0, &picker, [&] { QTest::keyClick(picker.grid(), Qt::Key_Return); });
    // chooseInto writes the chosen city's code and name into the service-city columns of the
    // current row.
    ASSERT_TRUE(picker.chooseInto(register_, serviceCity));
    // The record set is left in Edit with the values unsaved: the columns are set in memory and
    // the database column is still NULL.
    EXPECT_EQ(register_.state(), data::RecordSet::State::Edit);
    EXPECT_EQ(register_.value(QStringLiteral("cod_shahr_khedmat")).toInt(), 4);
    EXPECT_EQ(register_.value(QStringLiteral("onvan_shahr_khedmat")).toString(),
              QStringLiteral("اراک"));
    // Only the service-city columns change. The residence code set in the row stays 1.
    EXPECT_EQ(register_.value(QStringLiteral("cod_shahr")).toInt(), 1);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT onvan_shahr_khedmat FROM "
                                           "moshakhasat_ashkhas_1397"))
                    .isNull());

    QTimer::singleShot(0, &picker, [&] { QTest::keyClick(picker.grid(), Qt::Key_Escape); });
    // Cancelling returns false and leaves the residence name as it was.
    EXPECT_FALSE(picker.chooseInto(register_, residenceCity));
    EXPECT_EQ(register_.value(QStringLiteral("onvan_shahr")).toString(), QStringLiteral("x"));
}

TEST_P(PickersTest, BankPickerNarrowsByAnyPartOfTheName)
{
    const QString sql = QStringLiteral("INSERT INTO bank (onvan_bank) VALUES (?)");
    for (const QString &name :
         {QStringLiteral("بانک ملت"), QStringLiteral("بانک ملی"), QStringLiteral("صندوق مهر")})
        db().exec(sql, {name});
    BankPicker picker(m_session);
    // The bank picker has no code box, so it is filtered by name only.
    EXPECT_EQ(picker.codeBox(), nullptr);
    const auto chosen = choose(picker, [&] {
        // مل appears in the middle of two names and not in صندوق مهر, so the filter matches inside
        // the name, not only at its start.
        picker.nameBox()->insert(QStringLiteral("مل"));
        EXPECT_EQ(shown(picker, 0),
                  QStringList({QStringLiteral("بانک ملت"), QStringLiteral("بانک ملی")}));
        // Moves to the second filtered row, so Return picks بانک ملی rather than the first row.
        picker.grid()->setCurrentIndex(picker.grid()->model()->index(1, 0));
        QTest::keyClick(picker.grid(), Qt::Key_Return);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, QStringLiteral("بانک ملی"));
    // The bank picker returns no code, only the name.
    EXPECT_FALSE(chosen->code.isValid());
}

TEST_P(PickersTest, FundTypePickerShowsTypesAddedThroughItsNewRecordCommand)
{
    addFundType(1, QStringLiteral("وام مسکن"));
    FundTypePicker picker(m_session);
    const auto chosen = choose(picker, [&] {
        // Queued before the button click, this timer fires inside the fund types screen's modal
        // loop that the click opens.
        QTimer::singleShot(0, &picker, [&] {
            auto *list = qobject_cast<FundTypesScreen *>(QApplication::activeModalWidget());
            if (!list) {
                ADD_FAILURE() << "the fund types list was not opened";
                return;
            }
            QApplication::setActiveWindow(list); // the keys are the screen's shortcuts
            EXPECT_TRUE(QTest::qWaitForWindowActive(list));
            // The screen's shortcut keys add the typed title as a record and then close the
            // screen. After that the picker's grid shows the new type.
            QTest::keyClick(list, Qt::Key_F5);
            static_cast<QLineEdit *>(list->box(QStringLiteral("onvan_vam")))
                ->insert(QStringLiteral("وام ضروری"));
            QTest::keyClick(list, Qt::Key_F2);
            QTest::keyClick(list, Qt::Key_Escape);
        });
        // The button is found by its caption text.
        for (auto *button : picker.findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("ركورد جديد"))
                button->click();
        }
        EXPECT_EQ(shown(picker, 0),
                  QStringList({QStringLiteral("وام مسکن"), QStringLiteral("وام ضروری")}));
        screenshot(picker, QStringLiteral("fund-type-picker"));
        picker.nameBox()->insert(QStringLiteral("ضرور"));
        // Return in the name box chooses the single row the filter leaves, the newly added type,
        // which got code 2.
        QTest::keyClick(picker.nameBox(), Qt::Key_Return);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code.toInt(), 2);
    EXPECT_EQ(chosen->name, QStringLiteral("وام ضروری"));
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'|').toStdString();
}

PENSION_BACKEND_TESTS(PickersTest);

} // namespace
} // namespace pension::lists
