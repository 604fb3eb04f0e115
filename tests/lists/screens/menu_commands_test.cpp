/*
 * Checks that the list commands on the main menu open their screens as modal dialogs. For each
 * caption it finds the button, checks that it is enabled and clicks it. A zero-delay timer runs
 * inside the dialog's modal loop, records whether the active modal widget is the expected screen,
 * and rejects it so the click returns. At the end no prompt may have been shown.
 */
#include "list_screen_fixture.h"
#include "lists/screens/banks_screen.h"
#include "lists/screens/cities_screen.h"
#include "lists/screens/fund_types_screen.h"
#include "shell/screens/main_menu.h"

#include <QPushButton>
#include <QTimer>

namespace pension::lists {
namespace {

class MenuCommandsTest : public testing::ListScreenTest {};

TEST_P(MenuCommandsTest, TheListCommandsOpenTheirScreensModally)
{
    const app::DeploymentSettings settings;
    app::MainMenu menu(m_session, settings, QString(), m_prompts);
    struct Case {
        QString caption;
        std::function<bool(QWidget *)> isItsScreen;
    };
    // Each case pairs a menu caption with a check that the modal widget is that caption's screen
    // class.
    const Case cases[] = {
        {QStringLiteral("لیست شهرستانها"),
         [](QWidget *w) { return qobject_cast<CitiesScreen *>(w); }},
        {QStringLiteral("لیست بانک ها"), [](QWidget *w) { return qobject_cast<BanksScreen *>(w); }},
        {QStringLiteral("انوع صندوق"),
         [](QWidget *w) { return qobject_cast<FundTypesScreen *>(w); }},
    };
    for (const Case &c : cases) {
        QPushButton *command = menu.command(c.caption);
        ASSERT_TRUE(command) << c.caption.toStdString();
        EXPECT_TRUE(command->isEnabled()) << c.caption.toStdString();
        bool opened = false;
        // The click blocks in the dialog's event loop, so this timer fires while the screen is
        // open. Rejecting the dialog is what lets click() return. If no modal widget appears,
        // opened stays false.
        QTimer::singleShot(0, &menu, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            opened = modal && c.isItsScreen(modal);
            if (modal)
                static_cast<QDialog *>(modal)->reject();
        });
        command->click();
        EXPECT_TRUE(opened) << c.caption.toStdString();
    }
    // Any prompt, such as a refusal or an error, would fail the test, and the join lists every
    // text that was shown.
    EXPECT_TRUE(m_prompts.shown.isEmpty()) << m_prompts.shown.join(u'|').toStdString();
}

PENSION_BACKEND_TESTS(MenuCommandsTest);

} // namespace
} // namespace pension::lists
