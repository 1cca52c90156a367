// The shape preview: progressive, interruptible drawing from prepared arrays,
// its drawing options and the rectangle the user drags.
#include "CoreGui/image/ImageFixtures.h"
#include "GlobalStateFixture.h"
#include "canvas/PreviewWidget.h"
#include "cutsettings/CutSetting.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>

#include <memory>
#include <vector>

namespace {

class PreviewWidgetTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        record.index = 0;
        layer.setLayer(&record);
        layer.Params().maxPower = 50.0f;
        widget = std::make_unique<PreviewWidget>();
        widget->resize(400, 300);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }
    void TearDown() override
    {
        widget.reset();
        owned.clear();
        GlobalStateFixture::TearDown();
    }

    // A polyline path on the layer (one primitive per pair of points).
    PathShape* path(const QList<Point2>& points, bool closed = false)
    {
        auto* p = new PathShape;
        for (const Point2& v : points)
            p->verts.append(PathVert(v));
        for (int i = 0; i + 1 < points.size(); ++i)
            p->prims.append(PathPrim(PathPrim::Line, i, i + 1));
        if (closed)
            p->prims.append(PathPrim(PathPrim::Line, int(points.size()) - 1, 0));
        p->cutSetting = &layer;
        p->invalidate();
        owned.emplace_back(p);
        return p;
    }
    // A zigzag of n segments across a 100 mm square.
    PathShape* zigzag(int n)
    {
        QList<Point2> points;
        for (int i = 0; i <= n; ++i)
            points.append(Point2(100.0f * float(i) / float(n), (i % 2) ? 100.0f : 0.0f));
        return path(points);
    }

    QImage frame()
    {
        widget->finishDrawing();
        return widget->grab().toImage();
    }
    int greyAt(const QImage& image, const Point2& p) const
    {
        return qGray(image.pixel(widget->viewTransform().toWidget(QPointF(p.x, p.y)).toPoint()));
    }
    QPoint pixelOf(const Point2& p) const { return widget->viewTransform().toWidget(QPointF(p.x, p.y)).toPoint(); }

    LayerRecord record;
    CutSetting layer;
    std::vector<std::unique_ptr<Shape>> owned;
    std::unique_ptr<PreviewWidget> widget;
};

} // namespace

TEST_F(PreviewWidgetTest, LargeListsAreDrawnSliceBySliceAndRestartOnChange)
{
    const int n = 4 * PreviewWidget::SliceSegments;
    widget->setShapes({zigzag(n)}, true);
    // Setting the list draws nothing yet: the window stays responsive.
    EXPECT_EQ(widget->drawnSegments(), 0);
    widget->repaint();
    // The first frame shows one slice; the timer does the rest.
    EXPECT_EQ(widget->drawnSegments(), PreviewWidget::SliceSegments);
    EXPECT_FALSE(widget->drawingComplete());
    // A change starts over.
    widget->setShowTravel(false);
    EXPECT_EQ(widget->drawnSegments(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget->drawingComplete(); }, 60000));
    EXPECT_EQ(widget->drawnSegments(), n);
}

TEST_F(PreviewWidgetTest, TravelShadingAndCurvesAreDrawnAsAsked)
{
    // Two separate lines: a travel joins the first's end to the second's start.
    PathShape* first = path({{0, 0}, {40, 0}});
    PathShape* second = path({{40, 40}, {0, 40}});
    // A curve bulging to the right of its chord from (60, 0) to (60, 40).
    auto* curve = new PathShape;
    curve->verts.append(PathVert({60, 0}, {90, 0}, {0, 0}));
    curve->verts.append(PathVert({60, 40}, {0, 0}, {90, 40}));
    curve->prims.append(PathPrim(PathPrim::Bezier, 0, 1));
    curve->invalidate();
    owned.emplace_back(curve);
    widget->setShapes({first, second, curve}, true);
    EXPECT_EQ(widget->model().travelCount(), 2);

    QImage image = frame();
    const QColor travel = image.pixelColor(pixelOf({40, 20}));
    EXPECT_GT(travel.red(), travel.blue() + 40) << "travel in red";
    EXPECT_LT(greyAt(image, {20, 0}), 64) << "layer lines in black";
    // The curve is drawn as a curve, not its chord.
    const Point2 bulge(60.0f + 0.75f * 30.0f, 20.0f);
    bool onCurve = false;
    for (int dx = -1; dx <= 1; ++dx)
        onCurve = onCurve || qGray(image.pixel(pixelOf(bulge) + QPoint(dx, 0))) < 96;
    EXPECT_TRUE(onCurve);
    EXPECT_GT(greyAt(image, {60, 20}), 200);

    widget->setShowTravel(false);
    widget->setShadeByPower(true);
    image = frame();
    EXPECT_GT(greyAt(image, {40, 20}), 240) << "no travel";
    // Half power: mid grey.
    EXPECT_GT(greyAt(image, {20, 0}), 90);
    EXPECT_LT(greyAt(image, {20, 0}), 170);
}

TEST_F(PreviewWidgetTest, ImagesAreDrawnUnderThePathsWithTheirAlpha)
{
    imagefix::CurrentDocument images;
    auto* bitmap = new BitmapShape;
    QImage black = imagefix::grey(20, 20, [](int, int) { return 0; });
    black.setDotsPerMeterX(1000);
    black.setDotsPerMeterY(1000);
    ASSERT_TRUE(bitmap->SetImage(black, false, true));
    owned.emplace_back(bitmap);
    widget->setShapes({bitmap}, true);
    const Point2 centre = {bitmap->Bounds().x + bitmap->Bounds().w / 2, bitmap->Bounds().y + bitmap->Bounds().h / 2};
    EXPECT_LT(greyAt(frame(), centre), 32);
    widget->imageAlpha = 96;
    widget->restartDrawing();
    const int faded = greyAt(frame(), centre);
    EXPECT_GT(faded, 130);
    EXPECT_LT(faded, 190);
}

TEST_F(PreviewWidgetTest, DraggingARectangleReportsItAndAClickClearsIt)
{
    widget->allowDragRect = true;
    widget->setShapes({zigzag(10)}, true);
    QSignalSpy changed(widget.get(), &PreviewWidget::dragRectChanged);
    QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, pixelOf({10, 20}));
    QTest::mouseMove(widget.get(), pixelOf({30, 50}));
    QTest::mouseRelease(widget.get(), Qt::LeftButton, Qt::NoModifier, pixelOf({60, 80}));
    ASSERT_EQ(changed.size(), 1);
    ASSERT_TRUE(widget->hasRect);
    const double mmPerPixel = 1.0 / widget->viewTransform().zoom();
    EXPECT_NEAR(widget->dragRect.x(), 10.0, mmPerPixel);
    EXPECT_NEAR(widget->dragRect.y(), 20.0, mmPerPixel);
    EXPECT_NEAR(widget->dragRect.width(), 50.0, 2 * mmPerPixel);
    EXPECT_NEAR(widget->dragRect.height(), 60.0, 2 * mmPerPixel);

    QTest::mouseClick(widget.get(), Qt::LeftButton, Qt::NoModifier, pixelOf({40, 40}));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_FALSE(widget->hasRect);

    // Not allowed: no rectangle, no signal.
    widget->allowDragRect = false;
    QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, pixelOf({10, 20}));
    QTest::mouseRelease(widget.get(), Qt::LeftButton, Qt::NoModifier, pixelOf({60, 80}));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_FALSE(widget->hasRect);
}

TEST_F(PreviewWidgetTest, AnEmptyListShowsTheDefaultAreaAndKeepsTheFit)
{
    widget->setShapes({}, false);
    // 100 x 100 mm at the origin fill the height.
    EXPECT_NEAR(widget->viewTransform().zoom(), 300 * 0.96 / 100, 1e-9);
    PathShape* small = zigzag(4);
    widget->setShapes({small}, false);
    // Never fitted to shapes before: fitted now.
    const double fitted = widget->viewTransform().zoom();
    EXPECT_NEAR(fitted, 300 * 0.96 / 100, 1e-9);
    small->SetTransform(XForm(Point2(500, 500)));
    widget->setShapes({small}, false);
    EXPECT_EQ(widget->viewTransform().zoom(), fitted);
    EXPECT_EQ(widget->viewTransform().centre(), QPointF(50, 50));
}

TEST_F(PreviewWidgetTest, TheWheelZoomsAboutThePointerAndARightDragPans)
{
    widget->setShapes({zigzag(10)}, true);
    const double zoom = widget->viewTransform().zoom();
    const QPoint at = pixelOf({20, 30});
    QWheelEvent wheel(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &wheel);
    EXPECT_NEAR(widget->viewTransform().zoom(), zoom * PreviewWidget::WheelZoomStep, 1e-9);
    const QPointF under = widget->viewTransform().toDocument(QPointF(at));
    EXPECT_NEAR(under.x(), 20.0, 0.5 / zoom);
    EXPECT_NEAR(under.y(), 30.0, 0.5 / zoom);

    const QPointF centre = widget->viewTransform().centre();
    QTest::mousePress(widget.get(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 70), widget->mapToGlobal(QPointF(140, 70)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(widget.get(), &move);
    QTest::mouseRelease(widget.get(), Qt::RightButton, Qt::NoModifier, QPoint(140, 70));
    const double z = widget->viewTransform().zoom();
    // The drawing follows the pointer: 40 pixels right and 30 up.
    EXPECT_NEAR(widget->viewTransform().centre().x(), centre.x() - 40 / z, 1e-9);
    EXPECT_NEAR(widget->viewTransform().centre().y(), centre.y() - 30 / z, 1e-9);
    EXPECT_FALSE(widget->hasRect);
}
