#include "widgets/AlignmentInteractionLayer.h"
#include "widgets/GridcrossInteractionLayer.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include "Screenshots.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>

namespace {

QImage blackImage(QSize size = QSize(200, 120))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

std::vector<cv::Point2f> square(float x, float y, float side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

int maxRedIn(const QImage& image, const QRect& rect)
{
    int most = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            most = std::max(most, image.pixelColor(x, y).red());
    return most;
}

} // namespace

TEST(InteractionLayers, MarkersOfTheNewestBatchAreDrawnOpaque)
{
    VisionMarkersInteractionLayer layer;
    EXPECT_EQ(layer.capacity(), 8);
    QImage untouched = blackImage();
    layer.renderTo(untouched);
    EXPECT_EQ(untouched, blackImage()); // no batch yet

    layer.addDetectionsAt(100, {square(10.5f, 10.5f, 80), square(110.5f, 10.5f, 80)}, {1, 2});
    layer.addDetectionsAt(200, {square(10.5f, 10.5f, 80)}, {1});
    QImage image = blackImage();
    layer.renderTo(image);
    // The top edges (row 10): tag 1 in the opaque pen, tag 2 in the faint one.
    EXPECT_EQ(image.pixelColor(50, 10), QColor(0, 255, 0));
    const QColor faint = image.pixelColor(150, 10);
    EXPECT_EQ(faint.red(), 0);
    EXPECT_GT(faint.green(), 40);
    EXPECT_LT(faint.green(), 130);
    // The ids: white at alpha 196 and 128 (the fill has no red).
    EXPECT_NEAR(maxRedIn(image, QRect(12, 12, 76, 76)), 196, 8);
    EXPECT_NEAR(maxRedIn(image, QRect(112, 12, 76, 76)), 128, 8);

    // A colour set of the track's group replaces the colours.
    auto sets = std::make_shared<QMap<int, VisionMarkersInteractionLayer::ColourSet>>();
    const QColor red(255, 0, 0);
    sets->insert(0, {red, red, red, red, red, red});
    layer.colourSets = sets;
    QImage recoloured = blackImage();
    layer.renderTo(recoloured);
    EXPECT_EQ(recoloured.pixelColor(50, 10), red);
    EXPECT_EQ(layer.penStale, red);

    layer.visible = false;
    QImage hidden = blackImage();
    layer.renderTo(hidden);
    EXPECT_EQ(hidden, blackImage());
}

TEST(InteractionLayers, CrossesKeepTheirSizeWhenZoomedAndTheGridCrossDrawsTwoLines)
{
    AlignmentInteractionLayer crosses;
    crosses.points = {QPointF(10, 10), QPointF(30, 20)};
    QImage image = blackImage();
    {
        QPainter painter(&image);
        crosses.draw(QTransform::fromScale(4, 4), painter); // (10, 10) lands on (40, 40)
    }
    const QColor red(255, 0, 0);
    for (const QPoint on : {QPoint(31, 40), QPoint(49, 40), QPoint(40, 31), QPoint(40, 49), QPoint(120, 80)})
        EXPECT_EQ(image.pixelColor(on), red) << on.x() << "," << on.y();
    for (const QPoint off : {QPoint(55, 40), QPoint(40, 55), QPoint(25, 40), QPoint(80, 60)})
        EXPECT_EQ(image.pixelColor(off), QColor(Qt::black)) << off.x() << "," << off.y();
    crosses.drawOutline = true;
    image = blackImage();
    {
        QPainter painter(&image);
        crosses.draw(QTransform::fromScale(4, 4), painter);
    }
    // On the line from (40, 40) to (120, 80), drawn there and back at alpha 64: faint, not opaque.
    const QColor outline = image.pixelColor(80, 60);
    EXPECT_GT(outline.red(), 30);
    EXPECT_LT(outline.red(), 130);

    GridcrossInteractionLayer cross;
    cross.points = {QPointF(0, 30), QPointF(50, 30), QPointF(25, 0)};
    image = blackImage();
    cross.renderTo(image);
    EXPECT_EQ(image, blackImage()); // fewer than four points
    cross.points.append(QPointF(25, 60));
    {
        QPainter painter(&image);
        cross.draw(QTransform::fromScale(2, 2), painter);
    }
    EXPECT_EQ(image.pixelColor(20, 60).green(), 196);
    EXPECT_EQ(image.pixelColor(50, 100).green(), 196);
    EXPECT_EQ(image.pixelColor(20, 100), QColor(Qt::black));
}

TEST(InteractionLayers, ScreenshotOfTheLayersOverAFrame)
{
    QImage frame(320, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    for (int x = 0; x < 320; x += 40)
        painter.fillRect(x, 0, 40, 240, QColor(40 + x / 2, 60, 120));
    painter.end();
    VisionMarkersInteractionLayer markers;
    markers.addDetectionsAt(1, {square(20, 20, 60), square(220, 150, 60)}, {7, 12});
    markers.addDetectionsAt(2, {square(20, 20, 60)}, {7});
    AlignmentInteractionLayer crosses;
    crosses.points = {QPointF(120, 60), QPointF(200, 60), QPointF(200, 180), QPointF(120, 180)};
    crosses.drawOutline = true;
    GridcrossInteractionLayer cross;
    cross.points = {QPointF(0, 120), QPointF(320, 120), QPointF(160, 0), QPointF(160, 240)};
    const QImage before = frame.copy();
    for (BitmapInteractionLayer* layer : std::initializer_list<BitmapInteractionLayer*>{&markers, &crosses, &cross})
        layer->renderTo(frame);
    EXPECT_NE(frame, before);
    QLabel label;
    label.setPixmap(QPixmap::fromImage(frame));
    label.resize(frame.size());
    EXPECT_TRUE(saveScreenshot(label, "camera-interaction-layers"));
}

TEST(InteractionLayers, TheMarkerStateColoursAreYellowGreenAndBlueWithGreenFirst)
{
    VisionMarkersInteractionLayer layer;
    useMarkerStateColours(layer);
    ASSERT_TRUE(layer.colourSets);
    ASSERT_EQ(layer.colourSets->size(), 3);
    using Set = VisionMarkersInteractionLayer::ColourSet;
    const QColor text(255, 255, 255, 196), textOld(255, 255, 255, 128);
    const Set detected{QColor(196, 196, 0, 64), QColor(196, 196, 0, 64), QColor(255, 255, 0, 255),
                       QColor(255, 255, 0, 64), text, textOld};
    const Set matched{QColor(0, 255, 0, 64), QColor(0, 255, 0, 64), QColor(0, 255, 0, 255),
                      QColor(0, 255, 0, 64), text, textOld};
    const Set collected{QColor(0, 0, 255, 64), QColor(0, 0, 255, 64), QColor(0, 0, 255, 255),
                        QColor(0, 0, 255, 64), text, textOld};
    EXPECT_EQ(layer.colourSets->value(int(MarkerState::Detected)), detected);
    EXPECT_EQ(layer.colourSets->value(int(MarkerState::Matched)), matched);
    EXPECT_EQ(layer.colourSets->value(int(MarkerState::Collected)), collected);
    EXPECT_EQ(layer.penCurrent, QColor(0, 255, 0, 255));

    // A tag's state picks its colours; an unknown id is ignored.
    layer.addDetectionsAt(100, {square(10.5f, 10.5f, 80), square(110.5f, 10.5f, 80)}, {1, 2});
    layer.setMarkerState(1, int(MarkerState::Collected));
    layer.setMarkerState(99, int(MarkerState::Matched));
    QImage image = blackImage();
    layer.renderTo(image);
    EXPECT_EQ(image.pixelColor(50, 10), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(150, 10), QColor(255, 255, 0));
    EXPECT_FALSE(layer.markerIds().contains(99));
}
