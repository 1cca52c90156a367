#include "CanvasFixture.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include "canvas/ToolId.h"
#include "shapes/GroupShape.h"

#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace {

// Frames of drawings too large for one frame, measured on a clock that moves
// on by a millisecond at every reading: a frame's budget then covers a few
// leaves, whatever they are and whatever the machine. The drawings are grids
// of 2 mm squares at a 4 mm pitch, off the grid lines; a square shows where
// the middle of its left side differs from the empty canvas.
class CanvasFrameBudget : public CanvasFixture
{
protected:
    static constexpr int GridColumns = 40;

    void SetUp() override
    {
        CanvasFixture::SetUp();
        stepFrameClock();
        empty = completeFrame();
    }

    static Point2 cornerOf(int i) { return {11.0f + float(i % GridColumns) * 4.0f, 11.0f + float(i / GridColumns) * 4.0f}; }
    QList<Shape*> squares(int count)
    {
        QList<Shape*> out;
        for (int i = 0; i < count; ++i) {
            const Point2 c = cornerOf(i);
            out.append(tagged(groupfix::square(c.x, c.y, 2.0f), 100 + i, i % 4));
        }
        return out;
    }
    void addAll(const QList<Shape*>& shapes)
    {
        for (Shape* s : shapes)
            doc().AddShape(s, true);
    }

    // The drawing emptied and a new canvas on it (no painting estimate
    // kept), its frames on the clock that moves on a millisecond a reading.
    void emptyNewCanvas(const std::shared_ptr<qint64>& now)
    {
        for (Shape* s : documentShapes()) {
            doc().RemoveShape(s, true);
            delete s;
        }
        newCanvas();
        canvas->setFrameClock([now] { return *now += 1'000'000; });
        EXPECT_EQ(completeFrame(), empty);
    }

    // The widget pixel in the middle of the left side of a square with the corner (mm).
    QPoint probe(const Point2& corner) const { return at(corner.x, corner.y + 1.0); }
    bool shows(const QImage& image, const Point2& corner) const
    {
        return image.pixel(probe(corner)) != empty.pixel(probe(corner));
    }
    int shownSquares(const QImage& image, int count) const
    {
        int n = 0;
        for (int i = 0; i < count; ++i)
            n += shows(image, cornerOf(i)) ? 1 : 0;
        return n;
    }

    // One outline far too long to stroke in a frame: a zigzag of nearly
    // upright lines, 160 mm wide, between y = 20 and 130 mm, so that every
    // widget row between them crosses it many times. Its frames run on a
    // clock of 2 ms a reading: a few readings a frame.
    static constexpr float ZigzagLow = 20.0f;
    static constexpr float ZigzagHigh = 130.0f;
    static PathShape* zigzag()
    {
        constexpr int Points = 12000;
        QList<Point2> points;
        for (int i = 0; i < Points; ++i)
            points.append({20.0f + 160.0f * float(i) / Points, i % 2 == 0 ? ZigzagLow : ZigzagHigh});
        return pathfix::polyline(points, false).release();
    }
    // The widget rows probed for it: between its ends, inside its strokes' caps.
    int zigzagTop() const { return std::min(at(100, ZigzagLow).y(), at(100, ZigzagHigh).y()) + 2; }
    int zigzagBottom() const { return std::max(at(100, ZigzagLow).y(), at(100, ZigzagHigh).y()) - 2; }
    int zigzagHeight() const { return zigzagBottom() - zigzagTop() + 1; }
    // The probed rows that show any of it. The frames are premultiplied ARGB like the empty one,
    // in which two pixels differ exactly when their words do: rows are compared a word at a time,
    // since a repair's test reads thousands of frames.
    QList<int> zigzagRows(const QImage& image) const
    {
        const int left = at(20, 0).x();
        const int right = at(180, 0).x() + 1;
        const int bottom = zigzagBottom();
        QList<int> rows;
        for (int y = zigzagTop(); y <= bottom; ++y) {
            const auto* shown = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const auto* blank = reinterpret_cast<const QRgb*>(empty.constScanLine(y));
            if (!std::equal(shown + left, shown + right, blank + left))
                rows.append(y);
        }
        return rows;
    }

    QImage empty;
};

// The first frame after shapes arrive on a shown canvas (as an import adds
// them) draws what its budget allows, however many shapes that is, and the
// frames that follow complete it; a group is drawn a member at a time like
// the rest.
TEST_F(CanvasFrameBudget, AFrameStopsAtItsBudgetWhateverItDraws)
{
    constexpr int Count = 600;
    struct Layout {
        const char* what;
        bool grouped;
    };
    for (const Layout& layout : {Layout{"shapes of their own", false}, Layout{"one group", true}}) {
        SCOPED_TRACE(layout.what);
        for (Shape* s : documentShapes()) {
            doc().RemoveShape(s, true);
            delete s;
        }
        EXPECT_EQ(completeFrame(), empty);
        const QList<Shape*> made = squares(Count);
        if (layout.grouped)
            group(1, made);
        else
            addAll(made);
        const QImage first = frame();
        EXPECT_FALSE(canvas->pictureComplete());
        const int shown = shownSquares(first, Count);
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, 20); // a reading per leaf at most: the budget's worth
        const QImage whole = completeFrame();
        EXPECT_EQ(shownSquares(whole, Count), Count);
        EXPECT_EQ(whole, freshFrame());
    }
}

// The input a frame answers takes from its budget: the first frame after a
// mouse move draws fewer shapes than one without, and one that comes long
// after the move draws as many. The clock moves on a millisecond at every
// reading, as the fixture's does, and jumps ahead on request. Each case has a
// canvas of its own, so that its first frame starts from the same painting
// estimate as the others'.
TEST_F(CanvasFrameBudget, AFrameRightAfterAnInputCountsItsTime)
{
    constexpr int Count = 600;
    auto now = std::make_shared<qint64>(0);
    struct Case {
        const char* what;
        bool moved;
        qint64 waitNs; // between the move and the frame
    };
    const auto firstFrameShows = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        emptyNewCanvas(now);
        addAll(squares(Count));
        if (c.moved)
            send(QEvent::MouseMove, at(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        *now += c.waitNs;
        return shownSquares(frame(), Count);
    };
    const int alone = firstFrameShows({"no input", false, 0});
    ASSERT_GT(alone, 2);
    const int afterMove = firstFrameShows({"right after a move", true, 0});
    EXPECT_GT(afterMove, 0);
    // The move's start and end are two readings: two squares' worth.
    EXPECT_LE(afterMove, alone - 2);
    EXPECT_EQ(firstFrameShows({"long after a move", true, 20'000'000}), alone);
}

// The widgets a window update paints before the canvas delay the frame's
// flush as an input does, so they take from its budget: the canvas painted
// after a slow widget draws fewer shapes than painted after a quick one, and
// a frame outside any update afterwards draws as many as alone. The widgets
// take the frame clock's time themselves, as the fixture's clock moves on a
// millisecond at every reading.
TEST_F(CanvasFrameBudget, AFrameCountsTheWidgetsItsWindowPaintedBeforeIt)
{
    constexpr int Count = 600;
    auto now = std::make_shared<qint64>(0);
    struct Sibling : QWidget {
        std::shared_ptr<qint64> clock;
        qint64 paintNs = 0;
        void paintEvent(QPaintEvent*) override { *clock += paintNs; }
    };
    struct Case {
        const char* what;
        qint64 siblingNs; // what painting the widget beside the canvas takes
        bool together;    // the canvas painted in the widget's window update; else in a frame of its own after it
    };
    const auto firstFrameShows = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        emptyNewCanvas(now);
        QWidget window;
        window.resize(canvas->width() + 100, canvas->height());
        auto* sibling = new Sibling;
        sibling->clock = now;
        sibling->setParent(&window);
        sibling->setGeometry(0, 0, 100, canvas->height());
        canvas->setParent(&window);
        canvas->move(100, 0);
        // A widget over a corner of the canvas, as the window's own lie over it: the window
        // paints them in their order, the one beside it first.
        auto* over = new QWidget(&window);
        over->setGeometry(window.width() - 10, 0, 10, 10);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        sibling->paintNs = c.siblingNs;
        QImage shown;
        if (c.together) {
            addAll(squares(Count));
            sibling->update();
            canvas->update();
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(&window, &request);
            shown = window.screen()->grabWindow(window.winId()).toImage().copy(canvas->geometry());
        } else {
            sibling->repaint();
            QCoreApplication::processEvents();
            addAll(squares(Count));
            shown = frame();
        }
        canvas->setParent(nullptr);
        return shownSquares(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied), Count);
    };
    const int alone = firstFrameShows({"after a quick widget", 0, true});
    ASSERT_GT(alone, 4);
    const int afterSlow = firstFrameShows({"after a slow widget", 5'000'000, true});
    EXPECT_GT(afterSlow, 0);
    EXPECT_LE(afterSlow, alone - 4);
    // Outside a window update nothing is counted, however slow the last one was.
    const int own = firstFrameShows({"in a frame of its own after a quick widget's update", 0, false});
    EXPECT_EQ(firstFrameShows({"in a frame of its own after a slow widget's update", 5'000'000, false}), own);
}

// One outline that takes many frames to stroke is stroked a strip of rows
// at a time, from the top, each frame stopping at its budget inside it; the
// strips make the picture a fresh canvas paints.
TEST_F(CanvasFrameBudget, AFrameStopsAtItsBudgetInsideOneLongOutline)
{
    stepFrameClock(2'000'000);
    doc().AddShape(tagged(zigzag(), 1, 1), true);
    const QImage first = frame();
    EXPECT_FALSE(canvas->pictureComplete());
    const QList<int> rows = zigzagRows(first);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_LT(rows.size(), zigzagHeight() / 2);
    // The rows shown are the top ones, one after the other.
    EXPECT_EQ(rows.first(), zigzagTop());
    EXPECT_EQ(rows.last() - rows.first() + 1, rows.size());
    EXPECT_GT(zigzagRows(frame()).size(), rows.size());
    const QImage whole = completeFrame();
    EXPECT_EQ(zigzagRows(whole).size(), zigzagHeight());
    EXPECT_EQ(whole, freshFrame());
}

// A change of such an outline repaints it in strips as well: some frame of
// the repair shows it in part, and the repair ends in the picture a fresh
// canvas paints.
TEST_F(CanvasFrameBudget, ARepairOfALongOutlineStopsInsideIt)
{
    stepFrameClock(2'000'000);
    PathShape* zig = tagged(zigzag(), 1, 1);
    doc().AddShape(zig, true);
    EXPECT_EQ(zigzagRows(completeFrame()).size(), zigzagHeight());
    zig->transform.translate({1.0f, 0.0f});
    zig->invalidate();
    int partial = 0;
    int frames = 0;
    do {
        const qsizetype rows = zigzagRows(frame()).size();
        partial += rows > 0 && rows < zigzagHeight() ? 1 : 0;
    } while (!canvas->pictureComplete() && ++frames < 2000);
    EXPECT_GT(partial, 0);
    const QImage whole = frame();
    EXPECT_EQ(zigzagRows(whole).size(), zigzagHeight());
    EXPECT_EQ(whole, freshFrame());
}

// A repair whose region meets a picture takes the whole picture in and
// ends with the picture a fresh canvas paints. The square reaches past the
// canvas's left side and the view is at a zoom of no round pixel size: at
// some of these places the region grown over the picture falls a rounding
// short of the picture's far edge.
TEST_F(CanvasFrameBudget, ARepairThatMeetsAPictureEnds)
{
    constexpr int Places = 8;
    canvas->zoomBy(1.1); // widget pixels with every bit of their mantissa
    for (int k = 0; k < Places; ++k) {
        SCOPED_TRACE(k);
        for (Shape* s : documentShapes()) {
            doc().RemoveShape(s, true);
            delete s;
        }
        const float shift = 0.0371f * float(k);
        // The square covers the picture's left part; moved, it repaints it.
        BitmapShape* picture = tagged(blackPicture(Point2(18.0f + shift, 55.0f)), 1, 1);
        PathShape* square = tagged(groupfix::square(5.0f + shift / 3.0f, 50.0f, 10.0f), 2, 2);
        doc().AddShape(picture, true);
        doc().AddShape(square, true);
        completeFrame();
        square->transform.translate({-1.0f, 0.0f});
        square->invalidate();
        const QImage repaired = completeFrame();
        ASSERT_TRUE(canvas->pictureComplete());
        EXPECT_EQ(repaired, freshFrame());
    }
}

// A drag that starts while such an outline is half stroked takes the
// dragged shape out and leaves the outline whole all the same.
TEST_F(CanvasFrameBudget, ADragStartedInsideALongOutlineLeavesItWhole)
{
    stepFrameClock(2'000'000);
    doc().AddShape(tagged(zigzag(), 1, 1), true);
    PathShape* dragged = tagged(groupfix::square(100, 140, 5), 2, 2);
    doc().AddShape(dragged, true);
    ASSERT_LT(zigzagRows(frame()).size(), zigzagHeight());
    canvas->setToolMode(Tool_Pan);
    select({dragged});
    appStartupRecord().interactiveDragActive = true;
    dragged->transform.translate({0.0f, 3.0f});
    dragged->invalidate();
    EXPECT_EQ(zigzagRows(completeFrame()).size(), zigzagHeight());
    appStartupRecord().interactiveDragActive = false;
    const QImage dropped = completeFrame();
    EXPECT_EQ(zigzagRows(dropped).size(), zigzagHeight());
    EXPECT_EQ(dropped, freshFrame());
}

// The picture under a drag is the drawing without the dragged shape from the
// drag's first frame on, however long the rest takes to draw; after the drop
// the picture is the one a fresh canvas paints.
TEST_F(CanvasFrameBudget, NoDragFrameShowsTheDraggedShapeWhereItWas)
{
    addAll(squares(2000));
    PathShape* dragged = tagged(groupfix::square(175, 120, 10), 1, 1);
    doc().AddShape(dragged, true);
    completeFrame();
    select({dragged});
    canvas->setToolMode(Tool_Select);
    QPoint pointer = at(177.5, 130); // its top side, between the handles
    send(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    send(QEvent::MouseButtonPress, pointer, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        pointer += QPoint(0, 12); // 3 mm down the bed a step
        send(QEvent::MouseMove, pointer, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        ASSERT_TRUE(appStartupRecord().interactiveDragActive);
        const QImage shown = frame();
        EXPECT_FALSE(canvas->lastFrameShowedStalePlaces());
        // Its old left side, clear of where it is now.
        EXPECT_EQ(shown.pixel(at(175, 129)), empty.pixel(at(175, 129)));
    }
    send(QEvent::MouseButtonRelease, pointer, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(completeFrame(), freshFrame());
}

// A drag of more shapes than a frame can draw (as the tools drag: the flag
// raised, the selection moved a step at a time; no tool drawing over the
// frames): no frame shows one where it was, every one shows where it is
// once the picture is whole, and the drop leaves the picture a fresh canvas
// paints.
TEST_F(CanvasFrameBudget, ADragOfManyShapesShowsNoneWhereItWas)
{
    constexpr int Count = 1000;
    const QList<Shape*> made = squares(Count);
    addAll(made);
    completeFrame();
    canvas->setToolMode(Tool_Pan);
    select(made);
    appStartupRecord().interactiveDragActive = true;
    // Up the bed by these in turn: each clear of the squares' old places
    // (the pitch is 4 mm), so only a stale picture shows a square there.
    float moved = 0.0f;
    for (const float total : {2.0f, 6.0f, 10.0f}) {
        SCOPED_TRACE(total);
        for (Shape* s : made) {
            s->transform.translate({0.0f, total - moved});
            s->invalidate();
        }
        moved = total;
        const QImage shown = frame();
        EXPECT_FALSE(canvas->lastFrameShowedStalePlaces());
        EXPECT_EQ(shownSquares(shown, Count), 0); // none where it was
    }
    const QImage whole = completeFrame();
    int there = 0;
    for (int i = 0; i < Count; ++i)
        there += shows(whole, cornerOf(i) + Point2(0.0f, moved)) ? 1 : 0;
    EXPECT_EQ(there, Count);
    EXPECT_EQ(shownSquares(whole, Count), 0);
    appStartupRecord().interactiveDragActive = false;
    EXPECT_EQ(completeFrame(), freshFrame());
}

// A drag with the select tool of more shapes than a frame can draw, as a
// user selects them: some shapes of their own among others, everything, one
// group of everything, a group among other shapes; dropped or given up with
// Escape. No drag frame shows a dragged shape where it was; once the drag's
// picture is whole every one shows where it is; from the drop (or Escape)
// on, every frame shows each where it ends up, none missing, until the
// picture is whole again and the one a fresh canvas paints.
TEST_F(CanvasFrameBudget, ADragOfEveryKindOfSelectionEndsInAFreshPicture)
{
    constexpr int Count = 800;
    enum class Chosen { SomeOfTheirOwn, Everything, GroupOfEverything, GroupAmongOthers };
    struct Case {
        const char* what;
        Chosen chosen;
        bool escape;
    };
    const Case cases[] = {
        {"some of their own, dropped", Chosen::SomeOfTheirOwn, false},
        {"some of their own, Escape", Chosen::SomeOfTheirOwn, true},
        {"everything, dropped", Chosen::Everything, false},
        {"everything, Escape", Chosen::Everything, true},
        {"a group of everything, dropped", Chosen::GroupOfEverything, false},
        {"a group of everything, Escape", Chosen::GroupOfEverything, true},
        {"a group among others, dropped", Chosen::GroupAmongOthers, false},
        {"a group among others, Escape", Chosen::GroupAmongOthers, true},
    };
    // The tool's handles off: every pixel probed is the drawing's.
    prefs->ShowMoveHandles = prefs->ShowScaleHandles = prefs->ShowRotateHandles = prefs->ShowShearHandles = false;
    canvas->setToolMode(Tool_Select);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select({});
        canvas->projectChanged();
        for (Shape* s : documentShapes()) {
            doc().RemoveShape(s, true);
            delete s;
        }
        EXPECT_EQ(completeFrame(), empty);
        const QList<Shape*> made = squares(Count);
        QList<int> dragged; // the squares that move
        if (c.chosen == Chosen::SomeOfTheirOwn) {
            addAll(made);
            QList<Shape*> chosen;
            for (int i = 0; i < Count; i += 3) {
                dragged.append(i);
                chosen.append(made[i]);
            }
            select(chosen);
        } else if (c.chosen == Chosen::Everything) {
            addAll(made);
            for (int i = 0; i < Count; ++i)
                dragged.append(i);
            select(made);
        } else {
            const int grouped = c.chosen == Chosen::GroupOfEverything ? Count : Count / 2;
            GroupShape* g = group(1, made.mid(0, grouped));
            addAll(made.mid(grouped));
            for (int i = 0; i < grouped; ++i)
                dragged.append(i);
            select({g});
        }
        completeFrame();
        const auto showsAll = [&](const QImage& image, float up) {
            int n = 0;
            for (int i : std::as_const(dragged))
                n += shows(image, cornerOf(i) + Point2(0.0f, up)) ? 1 : 0;
            return n == int(dragged.size());
        };
        const auto showsNone = [&](const QImage& image) {
            for (int i : std::as_const(dragged))
                if (shows(image, cornerOf(i)))
                    return false;
            return true;
        };
        // Grabbed by the top side of a dragged square, then moved up the bed
        // by 2 and 6 mm: clear of every square's old place.
        const Point2 grab = cornerOf(dragged[dragged.size() / 3]) + Point2(1.0f, 2.0f);
        QPoint pointer = at(grab.x, grab.y);
        send(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        send(QEvent::MouseButtonPress, pointer, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        for (const float up : {2.0f, 6.0f}) {
            SCOPED_TRACE(up);
            pointer = at(grab.x, grab.y + up);
            send(QEvent::MouseMove, pointer, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            ASSERT_TRUE(appStartupRecord().interactiveDragActive);
            const QImage shown = frame();
            EXPECT_FALSE(canvas->lastFrameShowedStalePlaces());
            EXPECT_TRUE(showsNone(shown));
        }
        EXPECT_TRUE(showsAll(completeFrame(), 6.0f));
        if (c.escape)
            QTest::keyClick(canvas.get(), Qt::Key_Escape);
        send(QEvent::MouseButtonRelease, pointer, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        EXPECT_FALSE(appStartupRecord().interactiveDragActive);
        const float end = c.escape ? 0.0f : 6.0f;
        int frames = 0;
        bool everyFrameShowedThem = true;
        do {
            everyFrameShowedThem = everyFrameShowedThem && showsAll(frame(), end);
        } while (!canvas->pictureComplete() && ++frames < 2000);
        EXPECT_TRUE(everyFrameShowedThem);
        EXPECT_TRUE(showsAll(frame(), end));
        EXPECT_EQ(frame(), freshFrame());
    }
}

} // namespace

// A move of more shapes than a frame can draw, a locked one among them,
// whose first frame comes with the pointer back where it was pressed (all of
// them at rest): at every frame the locked square shows where it stays and
// no moved one where it was, and the drop leaves the picture a fresh canvas paints.
TEST_F(CanvasFrameBudget, ALockedShapeInAMovedSelectionStaysWhereItIsAtEveryFrame)
{
    constexpr int Count = 1000;
    const QList<Shape*> made = squares(Count);
    addAll(made);
    constexpr int LockedIndex = 3 * GridColumns + 5; // clear of the handles
    made[LockedIndex]->stateFlags |= Shape::Locked;
    const Point2 lockedCorner = cornerOf(LockedIndex);
    completeFrame();
    canvas->setToolMode(Tool_Select);
    select(made);
    // The left side of a square inside the selection, clear of its handles.
    const Point2 grab = cornerOf(GridColumns + 1) + Point2(0.0f, 1.0f);
    send(QEvent::MouseButtonPress, at(grab.x, grab.y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, at(grab.x, grab.y + 6.0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, at(grab.x, grab.y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(appStartupRecord().interactiveDragActive);
    frame(); // the drag's first, with all of it at rest
    // Each offset clear of the squares' old places (the pitch is 4 mm).
    for (const float total : {2.0f, 6.0f, 10.0f}) {
        SCOPED_TRACE(total);
        send(QEvent::MouseMove, at(grab.x, grab.y + total), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        ASSERT_TRUE(boundsNear(made[0]->Bounds(), {cornerOf(0).x, cornerOf(0).y + total, 2, 2}));
        const QImage shown = frame();
        EXPECT_FALSE(canvas->lastFrameShowedStalePlaces());
        EXPECT_TRUE(shows(shown, lockedCorner));
        EXPECT_FALSE(shows(shown, lockedCorner + Point2(0.0f, total)));
        // Of the old places, only the locked one's (the selection's left side
        // runs down the first column's, its handles on it).
        int oldPlaces = 0;
        for (int i = 0; i < Count; ++i)
            oldPlaces += i % GridColumns != 0 && shows(shown, cornerOf(i)) ? 1 : 0;
        EXPECT_EQ(oldPlaces, 1);
    }
    send(QEvent::MouseButtonRelease, at(grab.x, grab.y + 10.0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(completeFrame(), freshFrame());
}

// A repair longer than a frame goes on between frames by itself, unseen:
// every frame after the one that began it shows each moved square where it
// is now and none where it was, and the last the picture a fresh canvas
// paints. The canvas's frames come from its own requests here, each painted
// into an image of the test's. The clock moves on a tenth of a millisecond a
// reading: the repair needs several budgets.
TEST_F(CanvasFrameBudget, ARepairGoesOnBetweenFramesAndNoLaterFrameShowsItInPart)
{
    constexpr int Count = 400;
    constexpr float Moved = 2.0f; // clear of the old places (the pitch is 4 mm)
    stepFrameClock(100'000);
    const QList<Shape*> made = squares(Count);
    addAll(made);
    completeFrame();
    // What the canvas asked for meanwhile served: its timer, then the frame that asks for.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const auto movedShown = [&](const QImage& image) {
        int there = 0;
        for (int i = 0; i < Count; ++i)
            there += shows(image, cornerOf(i) + Point2(0.0f, Moved)) ? 1 : 0;
        return there;
    };
    struct Frames : QObject {
        EditWindow* canvas = nullptr;
        QList<QImage> shown;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Paint)
                return false;
            QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            canvas->render(painter);
            shown.append(image);
            return true;
        }
    } frames;
    frames.canvas = canvas.get();
    for (Shape* s : made) {
        s->transform.translate({0.0f, Moved});
        s->invalidate();
    }
    // Frames until one has found the change and begun its repair: the old
    // places painted over, not every new one painted yet.
    QImage begun = frame();
    for (int i = 0; i < 200 && shownSquares(begun, Count) > 0; ++i)
        begun = frame();
    ASSERT_FALSE(canvas->pictureComplete());
    ASSERT_EQ(shownSquares(begun, Count), 0);
    ASSERT_LT(movedShown(begun), Count);
    canvas->installEventFilter(&frames);
    for (int i = 0; i < 20000 && !canvas->pictureComplete(); ++i)
        QCoreApplication::processEvents();
    canvas->removeEventFilter(&frames);
    ASSERT_TRUE(canvas->pictureComplete());
    ASSERT_FALSE(frames.shown.isEmpty());
    for (qsizetype k = 0; k < frames.shown.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(movedShown(frames.shown[k]), Count);
        EXPECT_EQ(shownSquares(frames.shown[k], Count), 0);
    }
    EXPECT_EQ(frames.shown.last(), freshFrame());
}
