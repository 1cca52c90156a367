#include "widgets/BitmapInteractionWidget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A 1280 x 720 picture in a 400 x 300 view, shown and fitted.
struct View {
    BitmapInteractionWidget widget;
    View()
    {
        widget.resize(400, 300);
        widget.show();
        QImage image(1280, 720, QImage::Format_RGB32);
        image.fill(Qt::gray);
        widget.setBitmapViewImage(image);
    }
    QPointF worldAt(const QPointF& pixel) const { return widget.viewTransform().inverted().map(pixel); }
    void wheel(const QPointF& at, int delta)
    {
        QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST(BitmapInteractionWidget, FittingCentresTheImageAndAMiddleDoubleClickComesBack)
{
    View view;
    EXPECT_FLOAT_EQ(view.widget.zoom(), 0.92f);
    const QPointF middle(200.0, 150.0);
    EXPECT_NEAR(view.worldAt(middle).x(), 640.0, 1e-3);
    EXPECT_NEAR(view.worldAt(middle).y(), -360.0, 1e-3);

    view.wheel(QPointF(300.0, 80.0), 240);
    QTest::mousePress(&view.widget, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(&view.widget, QPoint(150, 120));
    QTest::mouseRelease(&view.widget, Qt::LeftButton, Qt::NoModifier, QPoint(150, 120));
    ASSERT_GT(view.widget.zoom(), 1.0f);

    QSignalSpy reset(&view.widget, &BitmapInteractionWidget::viewCenterAndScaleChanged);
    QTest::mouseDClick(&view.widget, Qt::MiddleButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FLOAT_EQ(view.widget.zoom(), 0.92f);
    EXPECT_NEAR(view.worldAt(middle).x(), 640.0, 1e-3);
    EXPECT_NEAR(view.worldAt(middle).y(), -360.0, 1e-3);
    ASSERT_EQ(reset.count(), 1);
    EXPECT_FLOAT_EQ(reset.first().at(0).value<Point2>().x, 0.5f);
}

TEST(BitmapInteractionWidget, TheWheelZoomsAboutThePointerWithinTheLimits)
{
    View view;
    const QPointF pointer(300.0, 80.0);
    const QPointF under = view.worldAt(pointer);
    view.wheel(pointer, 120);
    EXPECT_NEAR(view.widget.zoom(), 0.92f * 1.1764705f, 1e-5);
    EXPECT_NEAR(view.worldAt(pointer).x(), under.x(), 1e-2) << "the point under the pointer stays";
    EXPECT_NEAR(view.worldAt(pointer).y(), under.y(), 1e-2);

    // Two half notches make one step; zooming out stops at the smallest zoom.
    const float oneNotch = view.widget.zoom();
    view.wheel(pointer, 20);
    EXPECT_FLOAT_EQ(view.widget.zoom(), oneNotch);
    view.wheel(pointer, 20);
    EXPECT_NEAR(view.widget.zoom(), oneNotch * std::pow(1.1764705f, 1.0f / 3.0f), 1e-5);
    for (int i = 0; i < 5; ++i)
        view.wheel(pointer, -120);
    EXPECT_FLOAT_EQ(view.widget.zoom(), view.widget.minZoom);
    for (int i = 0; i < 40; ++i)
        view.wheel(pointer, 120);
    EXPECT_FLOAT_EQ(view.widget.zoom(), view.widget.maxZoom);
}

TEST(BitmapInteractionWidget, PanningStopsAtTheEdgeOfTheWorldAndReportsTheRelativeCentre)
{
    View view;
    QSignalSpy moved(&view.widget, &BitmapInteractionWidget::viewCenterChanged);
    QTest::mousePress(&view.widget, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(&view.widget, QPoint(395, 295)); // far past the top left corner of the world
    QTest::mouseMove(&view.widget, QPoint(399, 299));
    QTest::mouseRelease(&view.widget, Qt::LeftButton, Qt::NoModifier, QPoint(399, 299));
    ASSERT_FALSE(moved.isEmpty());
    const Point2 last = moved.last().at(0).value<Point2>();
    EXPECT_FLOAT_EQ(view.widget.relativeCenter().x, last.x);
    // Dragging right and down shows what lies left and above, up to the edge.
    EXPECT_FLOAT_EQ(last.x, 0.0f);
    EXPECT_FLOAT_EQ(last.y, 1.0f);

    // A fixed world keeps the centre's relative place.
    BitmapInteractionWidget fixed;
    fixed.setWorldSize(200.0f, 100.0f, true);
    fixed.setWorldSize(400.0f, 300.0f, false);
    EXPECT_FLOAT_EQ(fixed.relativeCenter().x, 0.5f);
    EXPECT_FLOAT_EQ(fixed.relativeCenter().y, 0.5f);
}

} // namespace
