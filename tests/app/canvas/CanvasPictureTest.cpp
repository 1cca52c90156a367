#include "CanvasFixture.h"
#include "NearLines.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include "canvas/DamageRegion.h"
#include "cutsettings/LayerRecord.h"
#include "shapes/BitmapShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QPainter>
#include <QRegion>

#include <functional>

namespace {

struct Change {
    const char* what;
    std::function<void()> apply;
};

// The canvas keeps a picture of the drawing between frames. Whatever changed
// since the last frame, by a notice to the canvas or without one, the next
// complete frame is the one a canvas that kept nothing paints.
class CanvasPicture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        first = add(groupfix::square(20, 20, 20), 0);
        second = add(groupfix::square(60, 30, 15), 1);
        third = add(groupfix::square(30, 30, 20), 2); // crosses the first
    }

    PathShape* add(PathShape* s, int layer)
    {
        tagged(s, ++serial, layer);
        doc().AddShape(s, true);
        return s;
    }

    // Each change, one after the other, shows in the next complete frame.
    void expectEachShows(const QList<Change>& changes)
    {
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            const QImage before = completeFrame();
            change.apply();
            const QImage after = completeFrame();
            EXPECT_NE(after, before);
            EXPECT_EQ(after, freshFrame());
        }
    }

    // The shape's outline box in widget pixels.
    QRect widgetBox(Shape* s) const
    {
        const Rect2& b = s->Bounds();
        return QRectF(canvas->mapToWidget(QPointF(b.x, b.y)), canvas->mapToWidget(QPointF(b.x + b.w, b.y + b.h)))
            .normalized()
            .toAlignedRect();
    }

    // Selects the shape and drags it in four steps from a point to another (mm),
    // a frame after each step when asked and `framesHeld` more before the
    // release; then nothing is selected, so that its handles (the tool's,
    // over the picture) are gone.
    void dropElsewhere(Shape* s, const QPointF& fromMm, const QPointF& toMm, bool framesWhileDragged,
                       int framesHeld = 0)
    {
        select({s});
        const QPoint from = at(fromMm.x(), fromMm.y()), to = at(toMm.x(), toMm.y());
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        for (int step = 1; step <= 4; ++step) {
            send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            if (framesWhileDragged)
                frame();
        }
        for (int held = 0; held < framesHeld; ++held)
            frame();
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        select({});
    }

    // The outline's points in widget pixels.
    QList<QPointF> widgetPoints(PathShape* s) const
    {
        QList<QPointF> points;
        for (int i = 0; i < int(s->verts.size()); ++i)
            points.append(canvas->mapToWidget(s->GetWorldTransform().map(s->verts.at(i).pos())));
        return points;
    }

    QList<Change> everyChange();

    int serial = 10;
    PathShape* first = nullptr;
    PathShape* second = nullptr;
    PathShape* third = nullptr;
    PathShape* below = nullptr;
    EllipseShape* circle = nullptr;
};

// Each kind of change the canvas must see, with or without a notice.
QList<Change> CanvasPicture::everyChange()
{
    return {
        {"a point of an outline moved, unannounced", [&] {
             first->verts.edit()[0] = PathVert(Point2(10, 10));
             first->invalidate();
         }},
        {"a shape moved, unannounced", [&] {
             second->transform.translate({4, 3});
             second->invalidate();
         }},
        {"a drag of a shape", [&] {
             select({third});
             drag(at(45, 50), at(60, 60));
         }},
        {"the drag undone", [&] {
             ASSERT_TRUE(canvas->undo());
             select({}); // its handles would hide where the outlines cross
             canvas->projectChanged();
         }},
        {"a layer's colour", [&] { first->LayerRecord()->color = QColor(200, 0, 200); }},
        {"a layer hidden", [&] { layerSettingAt(1, false)->hide = true; }},
        {"the layer shown again", [&] { layerSettingAt(1, false)->hide = false; }},
        {"a shape deleted", [&] {
             doc().RemoveShape(second, true);
             delete second;
             second = nullptr;
         }},
        {"a shape added", [&] { second = add(groupfix::square(40, 60, 10), 3); }},
        {"a turned picture and a shape below it added", [&] {
             BitmapShape* picture = blackPicture(Point2(0, 0));
             picture->transform.rotate(0.3f);
             picture->transform.translate({62, 52});
             picture->invalidate();
             doc().AddShape(tagged(picture, 90, 0), true);
             below = add(groupfix::square(58, 38, 6), 2);
         }},
        {"the shape moved up into the picture", [&] { // the repair's top edge crosses the picture
             below->transform.translate({0, 8});
             below->invalidate();
         }},
        {"a shape brought to the front", [&] {
             doc().RemoveShape(first, true);
             doc().AddShape(first, true);
         }},
        {"a circle added over the others", [&] {
             circle = new EllipseShape;
             circle->SetSize({9.0f, 9.0f});
             circle->BuildOutline();
             circle->SetTransform(XForm(Point2(32, 36)));
             doc().AddShape(tagged(circle, 80, 1), true);
         }},
        {"the circle made larger, unannounced", [&] {
             circle->SetSize({12.0f, 12.0f});
             circle->BuildOutline();
             circle->invalidate();
         }},
        {"the circle moved, unannounced", [&] {
             circle->transform.translate({3, -2});
             circle->invalidate();
         }},
        {"the circle sent below the others", [&] {
             doc().RemoveShape(circle, true);
             doc().InsertShape(circle, true, nullptr);
         }},
        {"the circle deleted", [&] {
             doc().RemoveShape(circle, true);
             delete circle;
             circle = nullptr;
         }},
        {"the filled view", [&] { prefs->FilledView = true; }},
        {"the dark theme", [&] { prefs->DarkBackground = true; }},
        {"the light theme", [&] { prefs->DarkBackground = false; }},
        {"a zoom step", [&] { canvas->zoomBy(1.25); }},
        {"a pan", [&] { canvas->panBy({-25, 10}); }},
        {"the flashing layer", [&] { canvas->setFlashLayer(layerSettingAt(0, false), 3); }},
        {"the canvas's size", [&] { canvas->resize(640, 480); }},
    };
}

TEST_F(CanvasPicture, EveryChangeShowsInTheNextCompleteFrame)
{
    expectEachShows(everyChange());
}

// On a loaded machine each frame has time for one small step: a repair then
// paints an outline a strip of rows at a time, and a strip that crosses none
// of the region's rectangles must paint nothing, not the whole outline.
TEST_F(CanvasPicture, EveryChangeShowsWhenEachFrameHasTimeForOneStep)
{
    stepFrameClock(8'000'000);
    expectEachShows(everyChange());
}

// The camera picture and the print-and-cut targets change without a word to
// the canvas (their docks and panels only ask for a repaint).
TEST_F(CanvasPicture, BackdropChangesShowUnannounced)
{
    BitmapShape* overlay = blackPicture(Point2(100, 75));
    canvas->setBackgroundOverlay(overlay);
    QPointF target(120, 90);
    canvas->setTargetOverlay([&](QPainter& painter, const QTransform& view) {
        painter.setPen(QPen(Qt::red, 3));
        painter.drawEllipse(view.map(target), 8.0, 8.0);
    });
    expectEachShows({
        {"the camera picture moved by its dock", [&] { overlay->SetTransform(XForm(Point2(110, 70))); }},
        {"the camera picture's opacity", [&] { canvas->setOverlayOpacity(0.5f); }},
        {"a target moved", [&] { target = QPointF(50, 40); }},
    });
}

// A drawing too large for one frame's budget is painted over several frames;
// a change made while its picture is still being built shows all the same.
TEST_F(CanvasPicture, ALargeDrawingChangedWhileBuiltShowsTheChange)
{
    stepFrameClock();
    for (int i = 0; i < 200; ++i)
        add(groupfix::square(float(i % 60) * 3.0f, float(i / 60) * 1.5f, 1.0f), i % 4);
    frame(); // the first shapes drawn, the first among them
    ASSERT_FALSE(canvas->pictureComplete());
    first->transform.translate({30, 30});
    first->invalidate();
    const QImage shown = completeFrame();
    EXPECT_EQ(shown, freshFrame());
}

// A shape dragged far and dropped is painted again where it was and where it
// is, not over the box between the two places: every long outline crossing
// that box would be stroked again. The picture is then the one a canvas that
// kept nothing paints.
TEST_F(CanvasPicture, ADropRepaintsOnlyWhereTheShapeWasAndIs)
{
    for (int i = 0; i < 4; ++i) { // over the whole view: over both places and between them
        QList<Point2> zigzag;
        for (int k = 0; k <= 8; ++k)
            zigzag.append(Point2(5.0f + 24.0f * float(k), k % 2 ? 140.0f - 9.0f * float(i) : 10.0f + 7.0f * float(i)));
        add(pathfix::polyline(zigzag, false).release(), i);
    }
    struct Case {
        const char* what;
        QPointF from, to; // on the first shape's outline away from the zigzags, which lie over it (mm)
        bool framesWhileDragged; // the drag takes the shape out of the picture at its first frame
    };
    for (const Case& c : {Case{"dropped before any frame", {29, 20}, {129, 90}, false},
                          Case{"frames while dragged", {125, 90}, {25, 20}, true}}) {
        SCOPED_TRACE(c.what);
        completeFrame();
        canvas->takeRepairedRegion();
        const QRect was = widgetBox(first);
        dropElsewhere(first, c.from, c.to, c.framesWhileDragged);
        const QImage shown = completeFrame();
        const QRect is = widgetBox(first);
        ASSERT_FALSE(was.intersects(is)) << "the shape was not moved away";
        const QRegion repainted = canvas->takeRepairedRegion();
        const int margin = 4; // the stroke's antialiased pixels and the rounding to whole pixels
        const QRegion allowed = QRegion(was.adjusted(-margin, -margin, margin, margin)) +
                                QRegion(is.adjusted(-margin, -margin, margin, margin));
        EXPECT_TRUE(repainted.subtracted(allowed).isEmpty()) << "painted again beyond the two places";
        EXPECT_TRUE(QRegion(was).subtracted(repainted).isEmpty()) << "the place it left";
        EXPECT_TRUE(QRegion(is).subtracted(repainted).isEmpty()) << "the place it entered";
        EXPECT_EQ(shown, freshFrame());
    }
}

// A long outline dropped elsewhere, under other shapes, is painted again
// only in the tiles its lines pass, where it was and where it is: its box, a
// diagonal's, holds far more, and every other outline crossing it would be
// stroked again there.
TEST_F(CanvasPicture, ADroppedLongOutlineRepaintsOnlyBesideItsLines)
{
    QList<Point2> diagonal;
    for (int k = 0; k <= 6; ++k)
        diagonal.append(Point2(10.0f + 14.0f * float(k), 10.0f + 10.0f * float(k)));
    PathShape* line = add(pathfix::polyline(diagonal, false).release(), 3);
    for (PathShape* over : {first, second, third}) { // drawn over it: painted again, never over it
        doc().RemoveShape(over, true);
        doc().AddShape(over, true);
    }
    struct Case {
        const char* what;
        QPointF from, to; // on the line (mm)
        bool framesWhileDragged;
    };
    for (const Case& c : {Case{"frames while dragged", {52, 40}, {142, 100}, true},
                          Case{"dropped before any frame", {142, 100}, {52, 40}, false}}) {
        SCOPED_TRACE(c.what);
        completeFrame();
        canvas->takeRepairedRegion();
        const QList<QPointF> was = widgetPoints(line);
        dropElsewhere(line, c.from, c.to, c.framesWhileDragged);
        const QImage shown = completeFrame();
        const QList<QPointF> is = widgetPoints(line);
        ASSERT_GT(QLineF(was.first(), is.first()).length(), 100.0) << "the line was not moved away";
        const QRegion repainted = canvas->takeRepairedRegion();
        // A tile the stroke may touch lies within a tile and the stroke's reach of the line.
        const int reach = DamageRegion::Tile + 6;
        EXPECT_TRUE(repainted.subtracted(nearLines(was, reach) + nearLines(is, reach)).isEmpty())
            << "painted again away from the line's two places";
        EXPECT_TRUE(nearLines(was, 1).subtracted(repainted).isEmpty()) << "the place it left";
        EXPECT_TRUE(nearLines(is, 1).subtracted(repainted).isEmpty()) << "the place it entered";
        EXPECT_EQ(shown, freshFrame());
    }
}

// A drop puts a dragged shape's leaves back into the empty items its
// take-out left, without a walk, only while they still fit there: a group
// that gained a leaf while it was dragged (without a word to the canvas) is
// walked back in, its new leaf shown and the shape drawn after it, across
// the place it came to, painted there again as it is.
TEST_F(CanvasPicture, ADroppedGroupThatGainedALeafWhileDraggedShowsWhole)
{
    GroupShape* pair = group(++serial, {add(groupfix::square(20, 100, 10), 1), add(groupfix::square(40, 100, 10), 2)});
    // Drawn after the group (its item follows the group's) and across the place it comes to.
    add(groupfix::square(95, 60, 80), 3);
    completeFrame();
    select({pair});
    const QPoint from = at(24, 100), to = at(94, 120);
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    for (int step = 1; step <= 4; ++step) {
        send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        frame();
        if (step == 2)
            pair->AddChild(tagged(groupfix::square(60, 100, 10), ++serial, 0), false);
    }
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    select({});
    ASSERT_GT(pair->Bounds().x, 80.0f) << "the group was not moved";
    const QImage shown = completeFrame();
    EXPECT_EQ(shown, freshFrame());
}

// A drawing too large for one frame's walk: the walk that looks at it for
// changes passes a dragged shape's place while the shape is out of the
// picture and may end after the drop. The picture is complete only once a
// walk has put the shape back, where it was dropped.
TEST_F(CanvasPicture, ADropWhileAWalkIsUnderWayCompletesWithTheShape)
{
    stepFrameClock();
    for (int i = 0; i < 200; ++i)
        add(groupfix::square(float(i % 60) * 3.0f, 120.0f + float(i / 60) * 1.5f, 1.0f), i % 4);
    struct Case {
        int framesHeld; // after the last move: the walk goes on meanwhile
        QPointF from, to; // on the first shape's outline (mm)
    };
    for (const Case& c : {Case{2, {24, 20}, {124, 70}}, Case{6, {124, 70}, {24, 20}}, Case{12, {24, 20}, {124, 70}},
                          Case{20, {124, 70}, {24, 20}}}) {
        SCOPED_TRACE(c.framesHeld);
        completeFrame();
        const Rect2 was = first->Bounds();
        dropElsewhere(first, c.from, c.to, true, c.framesHeld);
        ASSERT_GT(std::abs(first->Bounds().x - was.x), 50.0f) << "the shape was not moved away";
        const QImage shown = completeFrame();
        EXPECT_EQ(shown, freshFrame());
    }
}

// A frame that shows only part of the drawing asks for the next one, so the
// widget completes its picture on its own.
TEST_F(CanvasPicture, AnIncompletePictureCompletesOnItsOwn)
{
    stepFrameClock();
    for (int i = 0; i < 200; ++i)
        add(groupfix::square(float(i % 60) * 3.0f, float(i / 60) * 1.5f, 1.0f), i % 4);
    canvas->repaint();
    ASSERT_FALSE(canvas->pictureComplete());
    QTRY_VERIFY_WITH_TIMEOUT(canvas->pictureComplete(), 20000);
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shown, freshFrame());
}

} // namespace
