#include "reports/screens/report_preview.h"

#include "support/screen_testing.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace pension::reports;

namespace {

ReportDocument citiesReport()
{
    ReportDocument document;
    document.title = QStringLiteral("ليست شهرستان ها");
    document.page = PageSetup::a4Landscape();
    ReportTable table;
    table.columns = {{QStringLiteral("كد "), 1}, {QStringLiteral("شهرستان"), 4}};
    for (int i = 1; i <= 120; ++i)
        table.rows << ReportRow{{i, QStringLiteral("شهر")}};
    document.sections << table;
    return document;
}

TEST(ReportPreviewTest, PreviewPaintsTheReportsPagesAndOffersPdf)
{
    pension::testing::ensureApplication();
    ReportPreview preview(citiesReport());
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

// F1 lists the toolbar's commands, PDF included, then Esc and F1.
TEST(ReportPreviewTest, FOneListsTheToolbarCommandsAndEscape)
{
    pension::testing::ensureApplication();
    ReportPreview preview(citiesReport());
    preview.setVisible(true); // show() is the modal preview of a document
    QApplication::setActiveWindow(&preview);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    const QStringList help =
        pension::testing::pressF1(preview, QStringLiteral("report-preview-help"));
    ASSERT_GE(help.size(), 3);
    EXPECT_EQ(help.mid(help.size() - 3),
              (QStringList{QStringLiteral("ذخیره PDF"), QStringLiteral("Esc بستن"),
                           QStringLiteral("F1 راهنما")}));
    // Qt's own commands (pages, zoom, print) come first, each with its caption.
    EXPECT_GT(help.size(), 8);
    EXPECT_EQ(help.count(QString()), 0);
    EXPECT_TRUE(preview.isVisible());
}

} // namespace
