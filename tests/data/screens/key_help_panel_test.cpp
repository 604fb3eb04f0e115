/*
 * Tests the F1 key help. keyHelpLines and buttonKeyHelpLines turn actions and buttons into key and
 * command lines. installKeyHelp makes F1 show those lines, keepF1ForPicker lets one box use F1 for
 * its own picker, and KeyHelpPanel shows the lines in a panel. PickerScreen wires these together
 * the way a screen does, and pension::testing::pressF1's result is compared with the lines
 * expected.
 */
#include "data/screens/key_help_panel.h"

#include "support/screen_testing.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace pension::data {
namespace {

TEST(KeyHelp, LinesNameTheKeyOnceAndSkipWhatCannotBeUsed)
{
    pension::testing::ensureApplication();
    QWidget owner;
    // Captions put the key before, after or behind an ampersand in the caption. No shortcut gives
    // an empty key field, while a disabled action or an empty caption is left out.
    const struct {
        QString caption;
        QKeySequence key;
        bool enabled;
        // keys is the shortcut's text. command is the caption with the key text and the outer
        // spaces removed.
        QString keys, command; // empty command: not listed
    } cases[] = {
        {QStringLiteral("F5  جديد "), Qt::Key_F5, true, QStringLiteral("F5"),
         QStringLiteral("جديد")},
        {QStringLiteral(" Escانصراف"), Qt::Key_Escape, true, QStringLiteral("Esc"),
         QStringLiteral("انصراف")},
        {QStringLiteral("قبول &Enter"), Qt::Key_Return, true, QStringLiteral("Enter"),
         QStringLiteral("قبول")},
        {QStringLiteral("تنضيمات"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), true,
         QStringLiteral("Ctrl+Shift+F12"), QStringLiteral("تنضيمات")},
        {QStringLiteral("مرتب سازي بر اساس نام"),
         {},
         true,
         {},
         QStringLiteral("مرتب سازي بر اساس نام")},
        {QStringLiteral("F12 چاپ "), Qt::Key_F12, false, {}, {}},
        {QString(), Qt::Key_F2, true, {}, {}},
    };
    QList<QAction *> actions;
    QList<KeyHelpLine> expected;
    for (const auto &c : cases) {
        auto *action = new QAction(c.caption, &owner);
        action->setShortcut(c.key);
        action->setEnabled(c.enabled);
        actions << action;
        // Only cases with a command are expected, in the same order as the actions.
        if (!c.command.isEmpty())
            expected.append({c.keys, c.command});
    }
    const QList<KeyHelpLine> lines = keyHelpLines(actions);
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines.at(i).keys, expected.at(i).keys) << i;
        EXPECT_EQ(lines.at(i).command, expected.at(i).command) << i;
    }
}

// A screen with a box filled by a picker (F1 opens it), a plain box and two buttons with keys.
class PickerScreen : public QDialog {
public:
    PickerScreen()
    {
        // The F6 button is hidden, so the help test can show hidden buttons are left out.
        setLayoutDirection(Qt::RightToLeft);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(city);
        layout->addWidget(name);
        auto *store = new QPushButton(QStringLiteral("اصلاح F8"), this);
        store->setShortcut(Qt::Key_F8);
        layout->addWidget(store);
        auto *hidden = new QPushButton(QStringLiteral("ويرايش F6"), this);
        hidden->setShortcut(Qt::Key_F6);
        hidden->hide();
        layout->addWidget(hidden);
        // In city, F1 runs the picker instead of the help.
        keepF1ForPicker(*city, [this] { ++pickerOpened; });
        // Passed as a function, so the lines are built when the help is asked for, from the
        // buttons shown at that moment.
        installKeyHelp(*this, [this] { return buttonKeyHelpLines(*this); });
    }

    QLineEdit *city = new QLineEdit(this);
    QLineEdit *name = new QLineEdit(this);
    int pickerOpened = 0;
};

TEST(KeyHelp, FOneListsTheButtonsShownAndABoxWithAPickerKeepsIt)
{
    pension::testing::ensureApplication();
    PickerScreen screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));

    screen.name->setFocus();
    // Only the visible F8 button is listed, key first, followed by the F1 line itself; the hidden
    // F6 button is not.
    EXPECT_EQ(pension::testing::pressF1(screen),
              (QStringList{QStringLiteral("F8 اصلاح"), QStringLiteral("F1 راهنما")}));
    EXPECT_EQ(screen.pickerOpened, 0);

    screen.city->setFocus();
    // In the picker box, F1 opens the picker once and shows no help.
    EXPECT_TRUE(pension::testing::pressF1(screen).isEmpty());
    EXPECT_EQ(screen.pickerOpened, 1);
}

TEST(KeyHelp, PanelIsRightToLeftAndClosesWithEscape)
{
    pension::testing::ensureApplication();
    QWidget owner;
    auto *panel = new KeyHelpPanel({{QStringLiteral("F5"), QStringLiteral("جديد")}}, &owner);
    panel->show();
    EXPECT_EQ(panel->layoutDirection(), Qt::RightToLeft);
    // The panel deletes itself when closed.
    EXPECT_TRUE(panel->testAttribute(Qt::WA_DeleteOnClose));
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
} // namespace pension::data
