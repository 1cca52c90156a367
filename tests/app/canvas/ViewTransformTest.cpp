#include "CanvasFixture.h"

#include "canvas/ToolId.h"
#include "canvas/ViewTransform.h"

#include <QWheelEvent>

namespace {

// Document points map to pixels and back within a nanometre at every zoom
// the canvas allows, and the painters' transform agrees with the mapping.
TEST(ViewTransform, RoundTripsWithinANanometreAtEveryZoom)
{
    const double zooms[] = {ViewTransform::MinZoom, 0.01, 1.0, 3.7795, 250.0, 1000.0, ViewTransform::MaxZoom};
    const QPointF points[] = {{0, 0}, {123.456789, -987.654321}, {-1500.125, 1200.5}, {300.25, 200.75}};
    ViewTransform view;
    view.setWidgetSize({1024, 768});
    view.setCentre({300.25, 200.75});
    for (double zoom : zooms) {
        view.setZoom(zoom);
        for (const QPointF& p : points) {
            const QPointF back = view.toDocument(view.toWidget(p));
            EXPECT_NEAR(back.x(), p.x(), 1e-9) << "zoom " << zoom;
            EXPECT_NEAR(back.y(), p.y(), 1e-9) << "zoom " << zoom;
            const QPointF viaTransform = view.transform().map(p);
            EXPECT_NEAR(viaTransform.x(), view.toWidget(p).x(), 1e-6 * std::max(1.0, zoom));
            EXPECT_NEAR(viaTransform.y(), view.toWidget(p).y(), 1e-6 * std::max(1.0, zoom));
        }
    }
}

TEST(ViewTransform, ZoomStaysWithinItsLimitsAndYPointsUp)
{
    ViewTransform view;
    view.setWidgetSize({100, 100});
    view.setZoom(1e-9);
    EXPECT_EQ(view.zoom(), ViewTransform::MinZoom);
    view.setZoom(1e9);
    EXPECT_EQ(view.zoom(), ViewTransform::MaxZoom);
    view.setZoom(2.0);
    EXPECT_LT(view.toWidget({0, 10}).y(), view.toWidget({0, 0}).y());
}

struct FitCase {
    const char* name;
    QRectF area; // mm
    bool widthLimits;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZoomToRectFills : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(ZoomToRectFills, NinetySixPercentOfTheWidgetCentred)
{
    const FitCase& c = GetParam();
    ViewTransform view;
    view.setWidgetSize({800, 600});
    view.zoomToRect(c.area.topLeft(), c.area.size());
    const QPointF a = view.toWidget(c.area.topLeft());
    const QPointF b = view.toWidget(c.area.bottomRight());
    const QRectF shown = QRectF(a, b).normalized();
    if (c.widthLimits)
        EXPECT_NEAR(shown.width(), 0.96 * 800, 1e-9);
    else
        EXPECT_NEAR(shown.height(), 0.96 * 600, 1e-9);
    EXPECT_LE(shown.width(), 0.96 * 800 + 1e-9);
    EXPECT_LE(shown.height(), 0.96 * 600 + 1e-9);
    EXPECT_NEAR(shown.center().x(), 400, 1e-9);
    EXPECT_NEAR(shown.center().y(), 300, 1e-9);
    EXPECT_EQ(view.centre(), c.area.center());
}

INSTANTIATE_TEST_SUITE_P(Areas, ZoomToRectFills,
                         ::testing::Values(FitCase{"Wide", {0, 0, 600, 100}, true},
                                           FitCase{"Tall", {10, -20, 50, 400}, false},
                                           FitCase{"OffsetTall", {-250, 75, 500, 700}, false},
                                           FitCase{"SameAspect", {0, 0, 400, 300}, true},
                                           FitCase{"Offset", {-250, 75, 1000, 700}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewTransform, ZeroExtentsCountAsOneMillimetre)
{
    ViewTransform view;
    view.setWidgetSize({800, 600});
    view.zoomToRect({5, 5}, {0, 0});
    EXPECT_NEAR(view.zoom(), 0.96 * 600, 1e-9);
    EXPECT_EQ(view.centre(), QPointF(5, 5));
}

using CanvasView = CanvasFixture;

// The document point under the pointer stays there while the wheel zooms.
TEST_F(CanvasView, WheelZoomsAboutThePointer)
{
    const QPointF pointer(123, 456);
    const QPointF under = canvas->mapToDocument(pointer);
    QWheelEvent wheel(pointer, canvas->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.get(), &wheel);
    EXPECT_NEAR(canvas->zoom(), Zoom * 1.25, 1e-9);
    const QPointF after = canvas->mapToWidget(under);
    EXPECT_NEAR(after.x(), pointer.x(), 1e-9);
    EXPECT_NEAR(after.y(), pointer.y(), 1e-9);
    prefs->InvertMouseZoom = true;
    QApplication::sendEvent(canvas.get(), &wheel);
    EXPECT_NEAR(canvas->zoom(), Zoom, 1e-9);
}

// The view centre (where pastes and imports land) follows every way of panning.
TEST_F(CanvasView, ViewCentreFollowsPans)
{
    const QPointF start = canvas->viewCentre();
    drag({400, 300}, {440, 280}, Qt::NoModifier, Qt::MiddleButton);
    EXPECT_NEAR(canvas->viewCentre().x(), start.x() - 40 / Zoom, 1e-9);
    EXPECT_NEAR(canvas->viewCentre().y(), start.y() - 20 / Zoom, 1e-9);

    const QPointF second = canvas->viewCentre();
    canvas->setFocus();
    QTest::keyPress(canvas.get(), Qt::Key_Space);
    drag({400, 300}, {380, 300});
    QTest::keyRelease(canvas.get(), Qt::Key_Space);
    EXPECT_NEAR(canvas->viewCentre().x(), second.x() + 20 / Zoom, 1e-9);
    EXPECT_EQ(doc().ShapeCount(), 0);

    const QPointF third = canvas->viewCentre();
    ASSERT_TRUE(canvas->setToolMode(Tool_Pan));
    drag({400, 300}, {400, 340});
    EXPECT_NEAR(canvas->viewCentre().y(), third.y() + 40 / Zoom, 1e-9);

    canvas->zoomBy(0.8);
    EXPECT_NEAR(canvas->viewCentre().x(), third.x(), 1e-9);
    EXPECT_NEAR(canvas->zoom(), Zoom * 0.8, 1e-9);
}

TEST_F(CanvasView, ZoomToRectTellsTheView)
{
    canvas->zoomToRect({0, 0}, {400, 300});
    EXPECT_NEAR(canvas->zoom(), 0.96 * 2.0, 1e-9);
    EXPECT_EQ(canvas->viewCentre(), QPointF(200, 150));
    EXPECT_EQ(canvas->mapToDocument({400, 300}), QPointF(200, 150));
}

} // namespace
