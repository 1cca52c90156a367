#include "widgets/BitmapInteractionWidget.h"

#include "widgets/AlignmentInteractionLayer.h"
#include "widgets/BitmapInteractionLayer.h"
#include "widgets/GridcrossInteractionLayer.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include "Screenshots.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A 400 x 300 picture in a 400 x 300 view at zoom 1: one picture pixel is
// one widget pixel, so picture points can be pressed exactly.
struct OneToOneView {
    BitmapInteractionWidget widget;
    explicit OneToOneView(QSize size = QSize(400, 300))
    {
        const QImage picture = plainPicture();
        widget.resize(size);
        widget.show();
        widget.setBitmapViewImage(picture);
        widget.setZoom(1.0f);
        widget.updateTransform();
    }
    static QImage plainPicture()
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::black);
        return picture;
    }
    // Picture (y down) to widget pixels, through the default y flip.
    QPoint at(const QPointF& picturePoint) const
    {
        return widget.viewTransform().map(QPointF(picturePoint.x(), -picturePoint.y())).toPoint();
    }
    void drag(Qt::MouseButton button, const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(&widget, button, Qt::NoModifier, from);
        QTest::mouseMove(&widget, to);
        QTest::mouseRelease(&widget, button, Qt::NoModifier, to);
    }
};

// Fills a picture rectangle with one colour, through the transform it is given.
struct FillLayer : BitmapInteractionLayer {
    FillLayer(QRectF area, QColor colour) : area(area), colour(colour) {}
    void draw(const QTransform& transform, QPainter& painter) override
    {
        if (!visible)
            return;
        painter.resetTransform();
        painter.fillRect(transform.mapRect(area), colour);
    }
    QRectF area;
    QColor colour;
};

// The reddest pixel within one pixel of at: an aliased line may fall on either neighbour.
int redNear(const QImage& image, QPoint at)
{
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            if (c.green() == 0 && c.blue() == 0)
                most = std::max(most, c.red());
        }
    return most;
}

QRectF emitted(const QSignalSpy& spy)
{
    return spy.isEmpty() ? QRectF(-1, -1, -1, -1) : spy.last().at(0).toRectF();
}

} // namespace

TEST(BitmapInteractionLayers, ASelectionGrowsAroundItsAnchorAndIsCutAtThePicture)
{
    struct Case {
        const char* what;
        QPointF anchor;
        QPointF release;
        QRectF expected;
    };
    const Case cases[] = {
        {"30 right and 20 down", {100, 100}, {130, 120}, {70, 80, 60, 40}},
        {"up and left grows the same", {100, 100}, {70, 80}, {70, 80, 60, 40}},
        {"cut at the top left corner", {10, 10}, {40, 30}, {0, 0, 40, 30}},
        {"4 x 100 is too narrow", {100, 100}, {102, 150}, {}},
        {"100 x 4 is too low", {100, 100}, {150, 102}, {}},
    };
    for (const Case& c : cases) {
        OneToOneView view;
        view.widget.selectionMode = true;
        QSignalSpy selected(&view.widget, &BitmapInteractionWidget::selectionChanged);
        const Point2 before = view.widget.relativeCenter();
        view.drag(Qt::LeftButton, view.at(c.anchor), view.at(c.release));
        ASSERT_EQ(selected.count(), 1) << c.what;
        const QRectF got = emitted(selected);
        if (c.expected.isNull()) {
            EXPECT_TRUE(got.isEmpty()) << c.what;
        } else {
            EXPECT_NEAR(got.x(), c.expected.x(), 1.0) << c.what;
            EXPECT_NEAR(got.y(), c.expected.y(), 1.0) << c.what;
            EXPECT_NEAR(got.width(), c.expected.width(), 1.0) << c.what;
            EXPECT_NEAR(got.height(), c.expected.height(), 1.0) << c.what;
        }
        EXPECT_EQ(view.widget.selection(), got) << c.what;
        EXPECT_FLOAT_EQ(view.widget.relativeCenter().x, before.x) << c.what << ": selecting does not pan";
    }

    // A fixed anchor replaces the press point.
    OneToOneView anchored;
    anchored.widget.selectionMode = true;
    anchored.widget.selectionAnchorEnabled = true;
    anchored.widget.selectionAnchorSet = true;
    anchored.widget.selectionAnchorPoint = QPointF(200, 150);
    QSignalSpy selected(&anchored.widget, &BitmapInteractionWidget::selectionChanged);
    anchored.drag(Qt::LeftButton, anchored.at({50, 50}), anchored.at({230, 170}));
    EXPECT_NEAR(emitted(selected).center().x(), 200.0, 1.0);
    EXPECT_NEAR(emitted(selected).width(), 60.0, 1.0);

    // Without selection mode the same drag pans and selects nothing.
    OneToOneView panning;
    panning.widget.setZoom(2.0f);
    panning.widget.updateTransform();
    QSignalSpy none(&panning.widget, &BitmapInteractionWidget::selectionChanged);
    QSignalSpy moved(&panning.widget, &BitmapInteractionWidget::viewCenterChanged);
    panning.drag(Qt::LeftButton, QPoint(200, 150), QPoint(230, 170));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(moved.isEmpty());
    EXPECT_LT(panning.widget.relativeCenter().x, 0.5f);
}

TEST(BitmapInteractionLayers, MarkersAndTheirOutlineFollowAZoomedPannedView)
{
    OneToOneView view(QSize(600, 400));
    QWheelEvent wheel(QPointF(250, 180), view.widget.mapToGlobal(QPointF(250, 180)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view.widget, &wheel);
    view.drag(Qt::MiddleButton, QPoint(300, 200), QPoint(260, 230));
    // Markers are kept in the clicked (world) coordinates: picture (x, -y).
    view.widget.markerPoints = {QPointF(120, -90), QPointF(220, -90), QPointF(220, -170)};
    view.widget.showMarkerOutline = true;
    const QImage shown = view.widget.grab().toImage();
    EXPECT_TRUE(saveScreenshot(view.widget, QStringLiteral("BitmapInteractionWidget-markers")));
    for (const QPointF& marker : view.widget.markerPoints) {
        const QPoint centre = view.widget.viewTransform().map(marker).toPoint();
        ASSERT_TRUE(QRect(QPoint(12, 12), shown.size() - QSize(24, 24)).contains(centre));
        for (const QPoint arm : {QPoint(-8, 0), QPoint(8, 0), QPoint(0, -8), QPoint(0, 8)})
            EXPECT_EQ(redNear(shown, centre + arm), 255) << centre.x() << "," << centre.y();
        EXPECT_EQ(redNear(shown, centre + QPoint(14, 5)), 0) << "the arms are 10 pixels";
    }
    // The outline between the first two markers: faint red, not opaque.
    const QPointF a = view.widget.viewTransform().map(view.widget.markerPoints[0]);
    const QPointF b = view.widget.viewTransform().map(view.widget.markerPoints[1]);
    const int outline = redNear(shown, ((a + b) / 2.0).toPoint());
    EXPECT_GT(outline, 20);
    EXPECT_LT(outline, 128);

    view.widget.showMarkerOutline = false;
    const QImage plain = view.widget.grab().toImage();
    EXPECT_EQ(redNear(plain, ((a + b) / 2.0).toPoint()), 0);
}

TEST(BitmapInteractionLayers, LayersAreDrawnInTheOrderAddedAndARemovedOneIsNot)
{
    OneToOneView view;
    auto first = std::make_shared<FillLayer>(QRectF(50, 50, 100, 100), QColor(255, 0, 0));
    auto second = std::make_shared<FillLayer>(QRectF(100, 100, 100, 100), QColor(0, 0, 255));
    view.widget.layers = {first, second};
    QImage shown = view.widget.grab().toImage();
    EXPECT_EQ(shown.pixelColor(view.at({75, 75})), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(view.at({125, 125})), QColor(0, 0, 255)) << "the later layer lies on top";
    EXPECT_EQ(shown.pixelColor(view.at({175, 175})), QColor(0, 0, 255));

    view.widget.layers.removeAll(first);
    shown = view.widget.grab().toImage();
    EXPECT_EQ(shown.pixelColor(view.at({75, 75})), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(view.at({125, 125})), QColor(0, 0, 255));
}

TEST(BitmapInteractionLayers, AFrameWithTheThreeOverlaysAndASelectionIsSaved)
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(90, 80, 70));
    {
        QPainter painter(&frame);
        painter.fillRect(QRect(200, 150, 80, 80), Qt::white);
        painter.fillRect(QRect(360, 150, 80, 80), Qt::white);
    }
    BitmapInteractionWidget widget;
    widget.resize(640, 480);
    widget.show();
    widget.setBitmapViewImage(frame);
    auto markers = std::make_shared<VisionMarkersInteractionLayer>();
    useMarkerStateColours(*markers);
    markers->addDetections({{{200, 150}, {280, 150}, {280, 230}, {200, 230}}, {{360, 150}, {440, 150}, {440, 230}, {360, 230}}},
                           {7, 8});
    markers->setMarkerState(8, int(MarkerState::Collected));
    auto crosses = std::make_shared<AlignmentInteractionLayer>();
    crosses->points = {QPointF(100, 100), QPointF(540, 100), QPointF(540, 380), QPointF(100, 380)};
    crosses->drawOutline = true;
    auto gridCross = std::make_shared<GridcrossInteractionLayer>();
    gridCross->points = {QPointF(300, 240), QPointF(340, 240), QPointF(320, 220), QPointF(320, 260)};
    widget.layers = {markers, crosses, gridCross};
    widget.selectionMode = true;
    const QTransform toWidget = QTransform::fromScale(1, -1) * widget.viewTransform();
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, toWidget.map(QPointF(320, 300)).toPoint());
    QTest::mouseMove(&widget, toWidget.map(QPointF(420, 350)).toPoint());
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, toWidget.map(QPointF(420, 350)).toPoint());
    ASSERT_FALSE(widget.selection().isEmpty());

    const QImage shown = widget.grab().toImage();
    // Away from the ids: the collected tag is tinted blue, the merely detected one yellow.
    const QColor collected = shown.pixelColor(toWidget.map(QPointF(370, 220)).toPoint());
    EXPECT_LT(collected.red(), 210);
    EXPECT_GT(collected.blue(), 245);
    const QColor detected = shown.pixelColor(toWidget.map(QPointF(210, 220)).toPoint());
    EXPECT_LT(detected.blue(), 210);
    EXPECT_GT(detected.red(), 225);
    EXPECT_TRUE(saveScreenshot(widget, QStringLiteral("BitmapInteractionWidget-layers")));
}
