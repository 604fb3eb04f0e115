#include "list_screen_fixture.h"

#include "lists/screens/banks_screen.h"
#include "lists/screens/cities_screen.h"

#include <QScreen>
#include <QSettings>

namespace pension::lists {
namespace {

// Each screen keeps the size it was left at, apart from the others built on the same record
// screen, and comes back no smaller than it can be drawn and no larger than the screen.
class WindowSizesTest : public testing::ListScreenTest {
protected:
    void SetUp() override
    {
        ListScreenTest::SetUp();
        QSettings().remove(QStringLiteral("windows"));
    }

    // The geometry a window of `size` leaves, as the settings keep it.
    static QByteArray geometryOf(QSize size)
    {
        QWidget window;
        window.resize(size);
        return window.saveGeometry();
    }

    static void shownAndClosed(QWidget &window)
    {
        window.show();
        window.hide();
    }
};

TEST_P(WindowSizesTest, EachScreenComesBackAtItsOwnSize)
{
    BanksScreen banks(m_session);
    CitiesScreen cities(m_session);
    shownAndClosed(cities);
    const QSize citiesFirst = cities.size();

    banks.show();
    const QSize banksSize = banks.screen()->availableSize() - QSize(5, 7);
    banks.resize(banksSize);
    banks.hide();

    shownAndClosed(cities);
    EXPECT_EQ(cities.size(), citiesFirst) << "not the banks' size";
    shownAndClosed(banks);
    EXPECT_EQ(banks.size(), banksSize);
}

TEST_P(WindowSizesTest, ASavedSizeIsHeldBetweenTheMinimumAndTheScreen)
{
    CitiesScreen small(m_session);
    QSettings().setValue(QStringLiteral("windows/pension::lists::CitiesScreen/geometry"),
                         geometryOf(QSize(60, 40)));
    small.show();
    EXPECT_GE(small.width(), small.minimumSizeHint().width());
    EXPECT_GE(small.height(), small.minimumSizeHint().height());
    small.hide();

    // Before the window manager frames a window, the frame it drew last time is kept out of the
    // screen's area.
    CitiesScreen cities(m_session);
    const QSize frame(12, 40);
    const QSize available = cities.screen()->availableSize();
    QSettings().setValue(QStringLiteral("windows/pension::lists::CitiesScreen/geometry"),
                         geometryOf(available + QSize(500, 500)));
    QSettings().setValue(QStringLiteral("windows/pension::lists::CitiesScreen/frame"), frame);
    cities.show();
    EXPECT_LE(cities.width(), std::max(available.width() - frame.width(),
                                       cities.minimumSizeHint().width()));
    EXPECT_LE(cities.height(), std::max(available.height() - frame.height(),
                                        cities.minimumSizeHint().height()));
}

PENSION_BACKEND_TESTS(WindowSizesTest);

} // namespace
} // namespace pension::lists
