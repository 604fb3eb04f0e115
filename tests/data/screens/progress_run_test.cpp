/*
 * Tests runWithProgress. While the work function runs, it shows a progress bar in the parent,
 * moves the bar with each progress(done, total) call, and keeps the parent from closing. After the
 * work, also when the work throws, the bar is gone. shownBar returns the first visible
 * QProgressBar under the parent, or null.
 */
#include "data/screens/progress_run.h"

#include "data/error.h"
#include "support/screen_testing.h"

#include <QDialog>
#include <QProgressBar>

namespace pension::app {
namespace {

QProgressBar *shownBar(QWidget &parent)
{
    // Only a visible bar counts, so a hidden bar left behind reads as no bar.
    for (QProgressBar *bar : parent.findChildren<QProgressBar *>()) {
        if (bar->isVisible())
            return bar;
    }
    return nullptr;
}

TEST(ProgressRun, TheEnginesReportsMoveTheBarWhileTheWindowStaysOpen)
{
    pension::testing::ensureApplication();
    QDialog parent;
    parent.show();
    QList<std::pair<int, int>> seen; // value and maximum after each report
    runWithProgress(&parent, QStringLiteral("اعمال"), [&](const ProgressCallback &progress) {
        ASSERT_NE(shownBar(parent), nullptr);
        for (int done = 1; done <= 3; ++done) {
            // Each report sets the bar to done of total, as seen records.
            progress(done, 3);
            // The window cannot be closed under the work.
            parent.close();
            seen.append({shownBar(parent)->value(), shownBar(parent)->maximum()});
        }
    });
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(parent.isVisible());
    EXPECT_EQ(shownBar(parent), nullptr) << "the progress window stays after the work";
}

TEST(ProgressRun, AFailureOfTheWorkPassesThroughAndTheWindowGoes)
{
    pension::testing::ensureApplication();
    QDialog parent;
    parent.show();
    // The Error thrown inside the work leaves runWithProgress as the same type.
    EXPECT_THROW(runWithProgress(&parent, QStringLiteral("اعمال"),
                                 [](const ProgressCallback &progress) {
                                     progress(1, 2);
                                     throw Error(QStringLiteral("خطا"));
                                 }),
                 Error);
    EXPECT_EQ(shownBar(parent), nullptr);
    parent.close();
    // Once the work has ended, close goes through.
    EXPECT_FALSE(parent.isVisible()) << "closing works again once the work is over";
}

} // namespace
} // namespace pension::app
