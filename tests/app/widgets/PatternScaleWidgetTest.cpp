#include "widgets/PatternScaleWidget.h"

#include "Screenshots.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

struct BedView {
    PatternScaleWidget widget;
    BedView()
    {
        widget.resize(400, 300);
        widget.show();
        widget.setBedSize(Point2{400.0f, 300.0f});
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at(200, 150);
        QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &event);
    }
};

} // namespace

TEST(PatternScaleWidget, ControlWheelScalesThePatternWithinTheBedAndNeverZooms)
{
    BedView view;
    EXPECT_FLOAT_EQ(view.widget.patternCenter().x, 200.0f);
    EXPECT_FLOAT_EQ(view.widget.patternCenter().y, 150.0f);
    view.widget.setPatternCenter(Point2{30.0f, 20.0f});
    const float zoom = view.widget.zoom();
    QSignalSpy scaled(&view.widget, &PatternScaleWidget::patternScaleChanged);
    QSignalSpy placed(&view.widget, &PatternScaleWidget::patternPositionChanged);

    view.wheel(120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(view.widget.patternScaleX(), 0.8) << "a plain wheel does nothing";
    EXPECT_TRUE(scaled.isEmpty());

    view.wheel(120, Qt::ControlModifier);
    EXPECT_NEAR(view.widget.patternScaleX(), 0.9, 1e-9);
    EXPECT_NEAR(view.widget.patternScaleY(), 0.9, 1e-9);
    // 360 x 270 mm keeps its centre at least half its size from every edge.
    EXPECT_FLOAT_EQ(view.widget.patternCenter().x, 180.0f);
    EXPECT_FLOAT_EQ(view.widget.patternCenter().y, 135.0f);
    EXPECT_FLOAT_EQ(view.widget.zoom(), zoom);
    ASSERT_EQ(scaled.count(), 1);
    EXPECT_NEAR(scaled.first().at(0).toDouble(), 0.9, 1e-9);
    ASSERT_EQ(placed.count(), 1);

    for (int i = 0; i < 5; ++i)
        view.wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.widget.patternScaleX(), 1.0);
    EXPECT_EQ(scaled.count(), 2) << "at the full bed a further notch changes nothing";
}

TEST(PatternScaleWidget, ABedWithAZeroSideAndOutOfRangeScalesAreRefused)
{
    BedView view;
    view.widget.setPatternCenter(Point2{100.0f, 50.0f});
    for (const Point2 bad : {Point2{0.0f, 300.0f}, Point2{400.0f, 0.0f}, Point2{-5.0f, 10.0f}}) {
        view.widget.setBedSize(bad);
        EXPECT_FLOAT_EQ(view.widget.bedSize().x, 400.0f);
        EXPECT_FLOAT_EQ(view.widget.bedSize().y, 300.0f);
        EXPECT_FLOAT_EQ(view.widget.patternCenter().x, 100.0f);
    }
    view.widget.setPatternScale(2.0, 0.005);
    EXPECT_DOUBLE_EQ(view.widget.patternScaleX(), 1.0);
    EXPECT_DOUBLE_EQ(view.widget.patternScaleY(), 0.01);
}

TEST(PatternScaleWidget, DraggingThePatternMovesItsCentreUpToTheBedEdge)
{
    BedView view;
    view.widget.setPatternScale(0.5, 0.5);
    QSignalSpy placed(&view.widget, &PatternScaleWidget::patternPositionChanged);
    const QPoint middle(200, 150);
    QTest::mousePress(&view.widget, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(&view.widget, middle + QPoint(20, -10));
    // Widget y grows down, the centre's y up.
    ASSERT_FALSE(placed.isEmpty());
    const double mmPerPixel = 1.0 / (0.92 * 1.0);
    EXPECT_NEAR(view.widget.patternCenter().x, 200.0 + 20 * mmPerPixel, 0.5);
    EXPECT_NEAR(view.widget.patternCenter().y, 150.0 + 10 * mmPerPixel, 0.5);
    QTest::mouseMove(&view.widget, middle + QPoint(390, -290));
    QTest::mouseRelease(&view.widget, Qt::LeftButton, Qt::NoModifier, middle + QPoint(390, -290));
    EXPECT_FLOAT_EQ(view.widget.patternCenter().x, 300.0f);
    EXPECT_FLOAT_EQ(view.widget.patternCenter().y, 225.0f);

    // A press outside the pattern does not drag.
    const int before = placed.count();
    QTest::mousePress(&view.widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 280));
    QTest::mouseMove(&view.widget, QPoint(60, 260));
    EXPECT_EQ(placed.count(), before);
}

TEST(PatternScaleWidget, TheBedGridAndPatternAreSaved)
{
    BedView view;
    view.widget.setOverlayResolution(2.0, 1, 0);
    view.widget.setPatternScale(0.55, 0.73);
    view.widget.setPatternCenter(Point2{150.0f, 160.0f});
    const QImage shown = view.widget.grab().toImage();
    // Outside the pattern the bed background is the overlay grey.
    EXPECT_EQ(shown.pixelColor(view.widget.viewTransform().map(QPointF(385, -285)).toPoint()), QColor(72, 72, 72));
    EXPECT_TRUE(saveScreenshot(view.widget, QStringLiteral("PatternScaleWidget")));
}
