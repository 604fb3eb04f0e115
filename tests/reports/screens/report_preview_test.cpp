#include "reports/screens/report_preview.h"

#include "support/screen_testing.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace pension::reports;

namespace {

TEST(ReportPreviewTest, PreviewPaintsTheReportsPagesAndOffersPdf)
{
    pension::testing::ensureApplication();
    ReportDocument document;
    document.title = QStringLiteral("ليست شهرستان ها");
    document.page = PageSetup::a4Landscape();
    ReportTable table;
    table.columns = {{QStringLiteral("كد "), 1}, {QStringLiteral("شهرستان"), 4}};
    for (int i = 1; i <= 120; ++i)
        table.rows << ReportRow{{i, QStringLiteral("شهر")}};
    document.sections << table;

    ReportPreview preview(document);
    auto *widget = preview.findChild<QPrintPreviewWidget *>();
    ASSERT_NE(widget, nullptr);
    widget->updatePreview();
    EXPECT_GT(widget->pageCount(), 2);
    EXPECT_EQ(preview.printer()->pageLayout().orientation(), QPageLayout::Landscape);
    bool offersPdf = false;
    for (QAction *action : preview.findChild<QToolBar *>()->actions())
        offersPdf = offersPdf || action->text() == QStringLiteral("ذخیره PDF");
    EXPECT_TRUE(offersPdf);
}

} // namespace
