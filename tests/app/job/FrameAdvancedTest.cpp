// Live framing on the fake galvo marker: the outlines the red pointer is
// handed, the keys that nudge, scale and turn the job, and the runs started
// from the dialog, each checked on what the driver received.
#include "GalvoWindowFixture.h"
#include "CoreGui/image/ImageFixtures.h"
#include "DocumentSnapshot.h"
#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"

#include "prefs/Preferences.h"
#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "undo/UndoHistory.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <functional>

namespace {

float distance(const Point2& a, const Point2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The sub-paths of an outline: each starts at a jump.
QList<FramePointList> subPaths(const FramePointList& outline)
{
    QList<FramePointList> parts;
    for (const FramePoint& p : outline) {
        if (p.jump || parts.isEmpty())
            parts.append(FramePointList());
        parts.last().append(p);
    }
    return parts;
}

// The outline as the pointer traces it: every point plus the offset.
FramePointList traced(const FramePointList& outline, const Point2& offset)
{
    FramePointList out = outline;
    out.shift(offset);
    return out;
}

} // namespace

class LiveFraming : public GalvoWindowFixture
{
protected:
    void removeAllShapes()
    {
        ProjectDocument* document = currentDocument();
        while (Shape* shape = document->FirstShape()) {
            document->RemoveShape(shape, true);
            delete shape;
        }
    }

    // A ring: a circle of radius 20 about (40, 40) with one of radius 10 inside.
    QList<Shape*> addRing()
    {
        return {addPath(pathfix::bezierCircle({40, 40}, 20)), addPath(pathfix::bezierCircle({40, 40}, 10))};
    }

    void setOptions(int mode, bool individually, bool outsideOnly, bool imageBounds, bool toolsOnly)
    {
        Preferences& prefs = *globalPreferences();
        prefs.Frame_Mode = mode;
        prefs.Frame_Individually = individually;
        prefs.Frame_OutsideOnly = outsideOnly;
        prefs.Frame_ImageBounds = imageBounds;
        prefs.Frame_ToolsOnly = toolsOnly;
    }

    // A 20 x 20 mm bitmap centred on (60, 60) whose content fills its
    // top-left quarter of a quarter: pixels 0 to 49 of 200 in both axes.
    BitmapShape* addCornerBitmap(bool content = true)
    {
        QImage image =
            imagefix::grey(200, 200, [content](int x, int y) { return content && x < 50 && y < 50 ? 0 : 255; });
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        auto* bitmap = new BitmapShape;
        bitmap->SetPrivateImage(true, true);
        EXPECT_TRUE(bitmap->SetImage(image, false, false));
        bitmap->cutSetting = layerSettingAt(0, true);
        XForm at;
        at.translate({60.0f, 60.0f});
        bitmap->SetTransform(at);
        currentDocument()->AddShape(bitmap, true);
        return bitmap;
    }
};

TEST_F(LiveFraming, TheOutlinesOfEachModeAsThePointerReceivesThem)
{
    struct Case {
        const char* name;
        int mode;
        bool individually, outsideOnly, imageBounds, toolsOnly;
        std::function<QList<Shape*>()> shapes;
        std::function<void(const FramePointList&)> check;
    };
    const Case cases[] = {
        {"Contour", 3, false, false, false, false,
         [this] { return QList<Shape*>{addPath(pathfix::bezierCircle({30, 30}, 10))}; },
         [](const FramePointList& outline) {
             ASSERT_GT(outline.size(), 16);
             EXPECT_TRUE(outline.first().jump);
             EXPECT_EQ(outline.last().pos, outline.first().pos) << "closed back to the first vertex";
             for (qsizetype i = 1; i < outline.size(); ++i) {
                 const Point2 middle = (outline[i - 1].pos + outline[i].pos) / 2.0f;
                 EXPECT_NEAR(distance(outline[i].pos, {30, 30}), 10.0f, 0.25f);
                 EXPECT_NEAR(distance(middle, {30, 30}), 10.0f, 0.25f) << "edge " << i;
             }
         }},
        {"open path", 3, false, false, false, false,
         [this] {
             return QList<Shape*>{addPath(pathfix::polyline({{60, 10}, {80, 10}, {80, 20}}, false))};
         },
         [](const FramePointList& outline) {
             ASSERT_EQ(outline.size(), 4);
             EXPECT_EQ(outline.positions(), (QList<Point2>{{60, 10}, {80, 10}, {80, 20}, {60, 10}}));
             EXPECT_EQ(outline.jumps(), 1);
         }},
        {"Outside Shapes Only", 3, false, true, false, false, [this] { return addRing(); },
         [](const FramePointList& outline) {
             EXPECT_EQ(outline.jumps(), 1) << "one sub-path";
             for (const FramePoint& p : outline)
                 EXPECT_NEAR(distance(p.pos, {40, 40}), 20.0f, 0.25f);
         }},
        {"Contour without the option", 3, false, false, false, false, [this] { return addRing(); },
         [](const FramePointList& outline) { EXPECT_EQ(outline.jumps(), 2) << "both circles"; }},
        {"Hull, Frame Individually", 2, true, false, false, false,
         [this] {
             QList<Shape*> shapes = addRing();
             shapes << addSquare(80, 80, 10);
             return shapes;
         },
         [](const FramePointList& outline) {
             const QList<FramePointList> hulls = subPaths(outline);
             ASSERT_EQ(hulls.size(), 2) << "one hull per outermost shape";
             for (const FramePointList& hull : hulls) {
                 EXPECT_TRUE(hull.first().jump);
                 EXPECT_EQ(hull.jumps(), 1);
                 EXPECT_EQ(hull.last().pos, hull.first().pos);
             }
         }},
        {"Image Bounds on", 1, true, false, true, false,
         [this] { return QList<Shape*>{addCornerBitmap()}; },
         [](const FramePointList& outline) {
             ASSERT_FALSE(outline.isEmpty());
             Rect2 content(50.0f, 50.0f, 5.0f, 5.0f);
             content.inflate(0.3f);
             for (const FramePoint& p : outline)
                 EXPECT_TRUE(content.contains(p.pos)) << p.pos.x << ", " << p.pos.y;
         }},
        {"Image Bounds off", 1, true, false, false, false,
         [this] { return QList<Shape*>{addCornerBitmap()}; },
         [](const FramePointList& outline) {
             EXPECT_EQ(outline.positions(), (QList<Point2>{{50, 50}, {70, 50}, {70, 70}, {50, 70}, {50, 50}}));
         }},
        {"Image Bounds on, a blank bitmap", 1, true, false, true, false,
         [this] { return QList<Shape*>{addCornerBitmap(false)}; },
         [](const FramePointList& outline) {
             EXPECT_EQ(outline.positions(), (QList<Point2>{{50, 50}, {70, 50}, {70, 70}, {50, 70}, {50, 50}}))
                 << "its rectangle";
         }},
        {"Tool Layers Only without tool-layer shapes", 3, false, false, false, true,
         [this] { return QList<Shape*>{addSquare(20, 20, 10)}; },
         [](const FramePointList& outline) {
             EXPECT_EQ(outline.positions(), (QList<Point2>{{20, 20}, {30, 20}, {30, 30}, {20, 30}, {20, 20}}))
                 << "the contour of the current mode";
         }},
        {"Tool Layers Only", 3, false, false, false, true,
         [this] {
             return QList<Shape*>{addPath(pathfix::bezierCircle({30, 30}, 10)), addSquare(70, 70, 20, 30)};
         },
         [](const FramePointList& outline) {
             EXPECT_EQ(outline.jumps(), 1);
             for (const FramePoint& p : outline)
                 EXPECT_TRUE(Rect2(70, 70, 20, 20).contains(p.pos, 0.001f)) << p.pos.x << ", " << p.pos.y;
         }},
        {"a shape starting at x = 0", 3, false, false, false, false,
         [this] { return QList<Shape*>{addSquare(0, 10, 10)}; },
         [](const FramePointList& outline) {
             ASSERT_FALSE(outline.isEmpty());
             EXPECT_EQ(outline.first().pos.x, 0.0f);
             EXPECT_TRUE(outline.first().jump) << "entered by a jump, though at x = 0";
             EXPECT_EQ(outline.jumps(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeAllShapes();
        marker.calls.clear();
        setOptions(c.mode, c.individually, c.outsideOnly, c.imageBounds, c.toolsOnly);
        auto dialog = open(c.shapes());
        ASSERT_TRUE(handedOver());
        c.check(traced(marker.lastOutline, marker.lastOffset));
        dialog->reject();
    }
}

TEST_F(LiveFraming, ArrayCopiesAreFramedButNotMovedByTheKeys)
{
    PathShape* source = addSquare(10, 10, 10);
    auto* array = new ArrayShape;
    array->params.numRows = 1;
    array->params.numCols = 3;
    array->AddSources({source});
    currentDocument()->AddShape(array, true);
    array->Regenerate(true);
    QList<Shape*> copies = array->MakeCopies();
    const auto deleteCopies = qScopeGuard([&] { qDeleteAll(copies); });
    ASSERT_EQ(copies.size(), 2);
    QList<Rect2> copyBounds;
    for (Shape* copy : copies)
        copyBounds << copy->Bounds();
    setOptions(3, false, false, false, false);
    {
        auto dialog = open(QList<Shape*>{source} + copies, QSet<Shape*>(copies.begin(), copies.end()));
        ASSERT_TRUE(handedOver());
        EXPECT_EQ(marker.lastOutline.jumps(), 3) << "the source and both copies";
        QTest::keyClick(dialog.get(), Qt::Key_Up);
        EXPECT_EQ(dialog->frameOutlines().movableShapes, QList<Shape*>{source});
        EXPECT_EQ(source->Bounds().y, 15.0f) << "the source moved";
        for (qsizetype i = 0; i < copies.size(); ++i)
            EXPECT_EQ(copies[i]->Bounds(), copyBounds[i]) << "copy " << i << " stays";
        dialog->reject();
    }
}

TEST_F(LiveFraming, LeftOnAMirroredXMovesTheJobTowardsLargerX)
{
    PathShape* square = addSquare(40, 40, 10);
    globalPreferences()->setMirror(true, false);
    auto dialog = open({square});
    QTest::keyClick(dialog.get(), Qt::Key_Left);
    EXPECT_EQ(dialog->nudge, Point2(5.0f, 0.0f));
    EXPECT_EQ(square->Bounds().x, 45.0f);
    globalPreferences()->setMirror(false, false);
    QTest::keyClick(dialog.get(), Qt::Key_Left);
    EXPECT_EQ(dialog->nudge, Point2(0.0f, 0.0f));
    dialog->reject();
}

TEST_F(LiveFraming, APureMoveHandsTheSameOutlineOverWithANewOffset)
{
    setOptions(3, false, false, false, false);
    auto dialog = open({addSquare(40, 40, 10)});
    ASSERT_TRUE(handedOver(1));
    const FramePointList before = marker.lastOutline;
    const FramePointList* list = dialog->activeOutlineList();
    QTest::keyClick(dialog.get(), Qt::Key_Right);
    QTest::keyClick(dialog.get(), Qt::Key_Up);
    ASSERT_TRUE(handedOver(2));
    EXPECT_EQ(dialog->activeOutlineList(), list) << "no rebuild";
    EXPECT_EQ(marker.lastOutline, before);
    EXPECT_EQ(marker.lastOffset, Point2(5.0f, 5.0f));
    EXPECT_EQ(traced(marker.lastOutline, marker.lastOffset).first().pos, Point2(45.0f, 45.0f));
    dialog->reject();
}

// The material test's case: the keys only move the outline, the shapes stay.
// A rebuild then keeps the outline where the keys put it.
TEST_F(LiveFraming, AMoveOfShapesLeftInPlaceOutlastsARebuild)
{
    setOptions(1, true, false, false, false);
    PathShape* square = addSquare(20, 20, 10);
    auto dialog = open({square, addCornerBitmap(false)}, {}, false, false);
    ASSERT_TRUE(handedOver(1));
    FramePointList moved = traced(marker.lastOutline, marker.lastOffset);
    moved.shift({5.0f, 0.0f});
    QTest::keyClick(dialog.get(), Qt::Key_Right);
    ASSERT_TRUE(handedOver(2));
    EXPECT_EQ(traced(marker.lastOutline, marker.lastOffset), moved);
    EXPECT_EQ(square->Bounds().x, 20.0f) << "the shapes stay";
    QCheckBox* imageBounds = dialog->findChild<QCheckBox*>("cbImageBounds");
    ASSERT_TRUE(imageBounds->isEnabled());
    QTest::mouseClick(imageBounds, Qt::LeftButton, {}, QPoint(8, imageBounds->height() / 2));
    ASSERT_TRUE(handedOver(4)) << "the resting point, then the rebuilt outline";
    EXPECT_EQ(traced(marker.lastOutline, marker.lastOffset), moved) << "not back where it started";
    dialog->reject();
}

TEST_F(LiveFraming, PageDownBelowTheSmallestScaleGivesOne)
{
    auto dialog = open({addSquare(40, 40, 10)});
    float last = dialog->scale;
    for (int i = 0; i < 30 && dialog->scale <= last; ++i) {
        last = dialog->scale;
        QTest::keyClick(dialog.get(), Qt::Key_PageDown);
    }
    EXPECT_EQ(dialog->scale, 1.0f);
    EXPECT_LT(last, 0.11f) << "it fell to the smallest scale first";
    dialog->reject();
}

TEST_F(LiveFraming, ANudgeThatWouldLeaveTheWorkAreaChangesNothing)
{
    PathShape* square = addSquare(98, 50, 10);
    auto dialog = open({square});
    const DocumentSnapshot before = DocumentSnapshot::take(*currentDocument(), nullptr);
    QTest::keyClick(dialog.get(), Qt::Key_Right);
    EXPECT_EQ(dialog->nudge, Point2(0.0f, 0.0f));
    EXPECT_EQ(DocumentSnapshot::take(*currentDocument(), nullptr), before);
    QTest::keyClick(dialog.get(), Qt::Key_Left);
    EXPECT_EQ(dialog->nudge, Point2(-5.0f, 0.0f)) << "the other way stays on the bed";
    dialog->reject();
}

TEST_F(LiveFraming, NudgesScaleAndRotationBecomeOneUndoStep)
{
    addSquare(30, 30, 10);
    QList<Shape*> shapes{addSquare(50, 30, 10)};
    shapes.prepend(static_cast<Shape*>(currentDocument()->shapes.head));
    const DocumentSnapshot before = DocumentSnapshot::take(*currentDocument(), nullptr);
    {
        auto dialog = open(shapes);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Period})
            QTest::keyClick(dialog.get(), key);
        EXPECT_EQ(dialog->nudge, Point2(10.0f, 5.0f));
        EXPECT_FLOAT_EQ(dialog->scale, 1.05f);
        EXPECT_FLOAT_EQ(dialog->rotation, 0.2617994f);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Close),
                          Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_NE(DocumentSnapshot::take(*currentDocument(), nullptr), before);
    }
    UndoHistory& undo = undoHistory();
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(DocumentSnapshot::take(*currentDocument(), nullptr), before);
    EXPECT_FALSE(undo.canUndo()) << "one step";
}

TEST_F(LiveFraming, AStoredModeOfNoneChecksNoButtonAndTracesTheBounds)
{
    Shape* outer = addRing().first(); // a 40 mm circle about (40, 40)
    const struct {
        int stored;
        bool boundsChecked;
        int storedBack;
    } cases[] = {{0, false, 0}, {4, true, 1}, {-1, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        marker.calls.clear();
        globalPreferences()->Frame_Mode = c.stored;
        {
            auto dialog = open({outer});
            EXPECT_EQ(dialog->findChild<QPushButton*>("pbFrame")->isChecked(), c.boundsChecked);
            EXPECT_FALSE(dialog->findChild<QPushButton*>("pbOFrame")->isChecked());
            EXPECT_FALSE(dialog->findChild<QPushButton*>("pbCFrame")->isChecked());
            EXPECT_TRUE(dialog->findChild<QCheckBox*>("cbIndividually")->isEnabled());
            EXPECT_FALSE(dialog->findChild<QCheckBox*>("cbOutsideOnly")->isEnabled());
            ASSERT_TRUE(handedOver());
            EXPECT_EQ(traced(marker.lastOutline, marker.lastOffset).positions(),
                      (QList<Point2>{{20, 20}, {60, 20}, {60, 60}, {20, 60}, {20, 20}}));
            dialog->reject();
        }
        EXPECT_EQ(globalPreferences()->Frame_Mode, c.storedBack);
    }
}

TEST_F(LiveFraming, Screenshots)
{
    addRing();
    const QList<Shape*> shapes{static_cast<Shape*>(currentDocument()->shapes.head)};
    for (const auto& [mode, name] : {std::pair{1, "Bounds"}, std::pair{2, "Hull"}, std::pair{3, "Contour"}}) {
        globalPreferences()->Frame_Mode = mode;
        auto dialog = open(shapes);
        EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("LiveFraming") + name));
        dialog->reject();
    }
}
