#include "reports/organisation_heading.h"
#include "reports/screens/report_preview.h"

#include "support/screen_testing.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QStyleOptionGraphicsItem>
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

// What a preview page draws when shown: texts handed over to be laid out, and filled shapes.
class DrawnThings : public QPaintEngine {
public:
    DrawnThings() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override { ++shapes; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++shapes; }
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        if (!item.text().isEmpty())
            texts << item.text();
    }
    Type type() const override { return QPaintEngine::User; }

    int shapes = 0;
    QStringList texts;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return &drawn; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 96;
        }
    }
    mutable DrawnThings drawn;
};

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

// The preview keeps its pages as recorded pictures. A text recorded as text is laid out again,
// left to right, each time the page is shown, which mirrors a right-to-left run's parentheses and
// colons; the pages carry the printed glyphs' shapes instead.
TEST(ReportPreviewTest, PagesShowTheGlyphsAsPrinted)
{
    pension::testing::ensureApplication();
    ReportDocument document = citiesReport();
    document.title = QStringLiteral("جمع کلی ( تاکنون )");
    auto &table = std::get<ReportTable>(document.sections.first());
    table.rows.resize(5); // the closing total on the first page
    table.columns.first().summed = true;
    table.totalLabel = QStringLiteral("جمع : ");
    ReportPreview preview(document);
    preview.setVisible(true); // show() is the modal preview of a document
    auto *widget = preview.findChild<QPrintPreviewWidget *>();
    ASSERT_NE(widget, nullptr);
    widget->updatePreview();
    auto *pages = widget->findChild<QGraphicsView *>();
    ASSERT_NE(pages, nullptr);

    RecordingDevice device;
    QPainter painter(&device);
    for (QGraphicsItem *page : pages->scene()->items()) {
        QStyleOptionGraphicsItem option; // painted directly: the view keeps pages as pixmaps
        option.exposedRect = page->boundingRect();
        page->paint(&painter, &option, nullptr);
    }
    painter.end();
    EXPECT_EQ(device.drawn.texts, QStringList());
    EXPECT_GT(device.drawn.shapes, 20) << "the glyphs of every text";
    pension::testing::screenshot(preview, QStringLiteral("report-preview-mirrored-texts"));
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

// A report headed by an organisation record that names no organisation says where to set it.
TEST(ReportPreviewTest, AnUnnamedOrganisationIsToldWhereItsNameIsSet)
{
    pension::testing::ensureApplication();
    for (const QStringList &names : {QStringList{}, QStringList{QStringLiteral("اداره کل")}}) {
        ReportDocument document = citiesReport();
        OrganisationHeading{.names = names, .logo = {}, .date = {}}.applyTo(document);
        ReportPreview preview(document);
        preview.setVisible(true); // show() is the modal preview of a document
        const auto *note = preview.findChild<QLabel *>(QStringLiteral("organisationNote"));
        ASSERT_EQ(note != nullptr, names.isEmpty());
        if (note) {
            EXPECT_TRUE(note->isVisible());
            EXPECT_TRUE(note->text().contains(QStringLiteral("«مشخصات مسئولين» با کلیدهای "
                                                             "Ctrl+Shift+F12")));
            pension::testing::screenshot(preview, QStringLiteral("report-preview-unnamed"));
        }
    }
    // A report without the organisation's heading has nothing to say.
    ReportPreview plain(citiesReport());
    EXPECT_EQ(plain.findChild<QLabel *>(QStringLiteral("organisationNote")), nullptr);
}
