#include "CanvasFixture.h"

#include "canvas/ToolId.h"
#include "canvas/ViewTransform.h"

#include <QImage>
#include <QPainter>
#include <QWheelEvent>

#include <utility>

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

// For every origin corner the bed is seen from above: the origin (0, 0) sits
// at that corner of the shown bed, the far corner opposite; mapping there and
// back, the painters' transform and panning (the drawing follows the pointer)
// all agree with it.
TEST(ViewTransform, EachOriginCornerShowsTheBedFromAbove)
{
    struct Corner {
        bool mirrorX, mirrorY;
        bool originOnTheRight, originAtTheTop;
    };
    for (const Corner& c : {Corner{false, false, false, false}, Corner{true, false, true, false},
                            Corner{false, true, false, true}, Corner{true, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.mirrorX << c.mirrorY);
        ViewTransform view;
        view.setWidgetSize({800, 600});
        view.setMirror(c.mirrorX, c.mirrorY);
        view.zoomToRect({0, 0}, {300, 200});
        const QPointF origin = view.toWidget({0, 0});
        const QPointF far = view.toWidget({300, 200});
        EXPECT_EQ(origin.x() > far.x(), c.originOnTheRight);
        EXPECT_EQ(origin.y() < far.y(), c.originAtTheTop);
        EXPECT_NEAR(std::abs(far.x() - origin.x()), 0.96 * 800, 1e-9);
        for (const QPointF& p : {QPointF(12.5, 170.25), QPointF(-40, 260)}) {
            EXPECT_NEAR(view.transform().map(p).x(), view.toWidget(p).x(), 1e-9);
            EXPECT_NEAR(view.transform().map(p).y(), view.toWidget(p).y(), 1e-9);
            EXPECT_NEAR(view.toDocument(view.toWidget(p)).x(), p.x(), 1e-9);
            EXPECT_NEAR(view.toDocument(view.toWidget(p)).y(), p.y(), 1e-9);
        }
        const QPointF before = view.toWidget({50, 50});
        view.panBy({30, -20});
        EXPECT_NEAR(view.toWidget({50, 50}).x(), before.x() + 30, 1e-9);
        EXPECT_NEAR(view.toWidget({50, 50}).y(), before.y() - 20, 1e-9);
        EXPECT_EQ(view.visibleDocumentRect().size(), QSizeF(800 / view.zoom(), 600 / view.zoom()));
    }
}

using CanvasView = CanvasFixture;

// The arrow keys move the selection on the screen whichever corner the
// origin is at; the selection's outer handles lie outside its box on the screen.
TEST_F(CanvasView, ArrowsAndHandlesFollowTheScreenForEveryOriginCorner)
{
    Shape* square = draw(Tool_Rectangle, {90, 70}, {110, 80});
    ASSERT_NE(square, nullptr);
    for (const auto& [mirrorX, mirrorY] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true},
                                           std::pair{true, true}}) {
        SCOPED_TRACE(testing::Message() << "mirror " << mirrorX << mirrorY);
        prefs->setMirror(mirrorX, mirrorY);
        canvas->setFocus();
        for (const auto& [key, step] : {std::pair{Qt::Key_Right, QPointF(1, 0)}, std::pair{Qt::Key_Up, QPointF(0, -1)}}) {
            const Rect2 b = square->Bounds();
            const QPointF was = canvas->mapToWidget(QPointF(b.x, b.y));
            QTest::keyClick(canvas.get(), key);
            const Rect2 a = square->Bounds();
            const QPointF moved = canvas->mapToWidget(QPointF(a.x, a.y)) - was;
            EXPECT_GT(QPointF::dotProduct(moved, step), 0.0) << "key " << key;
            EXPECT_NEAR(QPointF::dotProduct(moved, QPointF(step.y(), -step.x())), 0.0, 1e-3) << "key " << key;
        }
        canvas->projectChanged();
        const Rect2 b = square->Bounds();
        const QRectF box = QRectF(canvas->mapToWidget(QPointF(b.x, b.y)),
                                  canvas->mapToWidget(QPointF(b.x + b.w, b.y + b.h))).normalized();
        QImage picture(canvas->size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        canvas->render(painter);
        painter.end();
        // The rotate handles (filled blue discs) lie beyond every corner of the box.
        for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            const QPointF away = corner - box.center();
            const double reach = 16.0 * M_SQRT1_2;
            const QPointF out = corner + QPointF(std::copysign(reach, away.x()), std::copysign(reach, away.y()));
            const QColor c = picture.pixelColor(out.toPoint());
            EXPECT_TRUE(c.blue() > 150 && c.red() < 100) << "no rotate handle beyond " << corner.x() << ", " << corner.y();
        }
    }
}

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
