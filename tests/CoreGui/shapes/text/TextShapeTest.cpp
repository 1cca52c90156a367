#include "shapes/text/TextShape.h"

#include "AppStartupRecord.h"
#include "GlobalStateFixture.h"
#include "cutsettings/LayerTables.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/ShapePropertyInfo.h"
#include "CoreGui/shapes/text/ShxFixtures.h"
#include "shapes/text/TextOutline.h"
#include "shapes/text/VariableTextEval.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {
const char* testFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextShapeTest : public GlobalStateFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_GE(QFontDatabase::addApplicationFont(testFontFile), 0) << testFontFile; }

    std::unique_ptr<TextShape> make(const QString& str, float height = 10.0f)
    {
        auto t = std::make_unique<TextShape>();
        t->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        t->height = height;
        t->weld = false;
        t->SetText(str);
        t->invalidate();
        return t;
    }
    // Font metrics at the reference size, as the layout takes them.
    static QFontMetricsF metrics(const TextShape& t)
    {
        QFont f = t.font.font;
        f.setPixelSize(int(t.referenceSize));
        return QFontMetricsF(f);
    }
};
} // namespace

TEST_F(TextShapeTest, SetTextAndEmptyText)
{
    auto t = make(QStringLiteral("A\tB\nC"));
    EXPECT_EQ(t->text, QStringLiteral("A B\nC"));
    EXPECT_EQ(t->lineCount, 2);
    EXPECT_EQ(t->font.family, QLatin1String("DejaVu Sans"));

    auto empty = make(QString());
    empty->SetTransform(XForm(Point2{12, 34}));
    EXPECT_EQ(empty->lineCount, 1);
    EXPECT_TRUE(empty->GetPath()->prims.isEmpty());
    const Rect2 b = empty->Bounds();
    EXPECT_EQ(b.x, 12.0f);
    EXPECT_EQ(b.y, 34.0f);
    EXPECT_EQ(b.w, 0.0f);
}

TEST_F(TextShapeTest, LineLayoutByAlignment)
{
    auto t = make(QStringLiteral("Hxg\nHx\nH"));
    const QFontMetricsF fm = metrics(*t);
    const float s = t->height / t->referenceSize;
    const double pitch = fm.lineSpacing();
    struct Case {
        int alignH, alignV, line;
        double x, y; // in font units
    };
    const double w2 = fm.tightBoundingRect("Hx").width();
    const double left2 = fm.tightBoundingRect("Hx").left();
    const Case cases[] = {
        {0, 0, 0, -fm.tightBoundingRect("Hxg").left(), -pitch},
        {0, 0, 1, -left2, -2 * pitch},
        {1, 0, 1, -left2 - w2 / 2, -2 * pitch},
        {2, 1, 1, -left2 - w2, -(1.5 * pitch - pitch)},
        {2, 2, 2, -fm.tightBoundingRect("H").left() - fm.tightBoundingRect("H").width(), 0.0},
        {0, 2, 0, -fm.tightBoundingRect("Hxg").left(), 2 * pitch},
    };
    for (const Case& c : cases) {
        t->alignH = c.alignH;
        t->alignV = c.alignV;
        Point2 origin;
        float squeezeFactor = 0;
        t->LineOrigin(t->text.split(u'\n').at(c.line), c.line, origin, squeezeFactor);
        EXPECT_NEAR(origin.x, c.x * s, 1e-3) << c.alignH << c.alignV << c.line;
        EXPECT_NEAR(origin.y, c.y * s, 1e-3) << c.alignH << c.alignV << c.line;
        EXPECT_EQ(squeezeFactor, 1.0f);
    }

    // The ink of a left-aligned line starts at x = 0; more line spacing moves lines apart.
    t->alignH = 0;
    t->alignV = 0;
    t->invalidate();
    EXPECT_NEAR(t->Bounds().x, 0.0f, 0.02f);
    t->lineSpacing = 50;
    Point2 spaced;
    float q = 0;
    t->LineOrigin(QStringLiteral("H"), 2, spaced, q);
    EXPECT_NEAR(spaced.y, -3 * 1.5 * pitch * s, 1e-3);
}

TEST_F(TextShapeTest, MaxWidthSqueezesOrScales)
{
    auto t = make(QStringLiteral("WWWWWWWWWW\nWW"));
    t->GetPath();
    const float fullWidth = t->Bounds().w;
    const float fullHeight = t->Bounds().h;
    ASSERT_GT(fullWidth, 60.0f);

    t->maxWidth = fullWidth / 2;
    t->invalidate();
    t->cacheFlags |= Shape::OutlineStale;
    Point2 origin;
    float squeezeFactor = 0;
    t->LineOrigin(QStringLiteral("WWWWWWWWWW"), 0, origin, squeezeFactor);
    EXPECT_NEAR(squeezeFactor, 0.5f, 1e-3);
    t->LineOrigin(QStringLiteral("WW"), 1, origin, squeezeFactor);
    EXPECT_EQ(squeezeFactor, 1.0f); // a short line keeps its width
    EXPECT_NEAR(t->Bounds().w, fullWidth / 2, 0.05f);
    EXPECT_NEAR(t->Bounds().h, fullHeight, 0.05f);

    t->squeeze = false;
    t->NotifyDependents();
    t->invalidate();
    t->cacheFlags |= Shape::OutlineStale;
    EXPECT_NEAR(t->FitScale(), 0.5f, 1e-3);
    EXPECT_NEAR(t->Bounds().w, fullWidth / 2, 0.05f);
    EXPECT_NEAR(t->Bounds().h, fullHeight / 2, 0.05f);

    t->maxWidth = 0; // no limit
    t->NotifyDependents();
    EXPECT_EQ(t->FitScale(), 1.0f);
}

TEST_F(TextShapeTest, BendRadiusAndHandle)
{
    auto t = make(QStringLiteral("Bent text"));
    t->GetPath();
    EXPECT_NEAR(t->bendPX, 0.45f * t->bounds.w, 1e-3); // a new text's handle
    EXPECT_EQ(t->bendPY, 0.0f);
    EXPECT_TRUE(t->bendHandleValid);

    struct Case {
        float px, py;
        bool active;
    };
    const Case cases[] = {{100, 10, true}, {100, 0, false}, {100, 1e-6f, false}, {100, -10, true}};
    for (const Case& c : cases) {
        t->bendEnabled = true;
        t->bendPX = c.px;
        t->bendPY = c.py;
        t->cacheFlags |= Shape::OutlineStale;
        t->GetPath();
        EXPECT_EQ(t->bendActive, c.active) << c.py;
    }

    // bendPX 100, bendPY 10: R = 505; distorted glyphs lie around (0, 505)
    // between the radii of the baseline and the cap height.
    t->bendPX = 100;
    t->bendPY = 10;
    t->bendDistort = true;
    t->alignV = 2;
    t->cacheFlags |= Shape::OutlineStale;
    const PathShape* bent = t->GetPath();
    const float cap = float(metrics(*t).capHeight()) * t->height / t->referenceSize;
    for (const PathVert& v : bent->verts) {
        const float r = std::hypot(v.vx, v.vy - 505.0f);
        EXPECT_LE(r, 505.0f + 0.6f);
        EXPECT_GE(r, 505.0f - cap - 3.0f);
    }
}

TEST_F(TextShapeTest, UprightGlyphsStandOnTheArc)
{
    auto t = make(QStringLiteral("    I"), 20.0f);
    t->bendEnabled = true;
    t->bendPX = 30;
    t->bendPY = 30; // R = 30, centre (0, 30)
    t->alignH = 2;  // the glyph starts at the top of the arc and runs along it
    t->alignV = 2;
    const PathShape* path = t->GetPath();
    ASSERT_TRUE(t->bendActive);
    ASSERT_FALSE(path->verts.isEmpty());
    // The stroke of the I points at the centre: its nearest and farthest
    // vertices and the centre are on one line.
    const Point2 centre{0, 30};
    Point2 nearest = path->verts.at(0).pos();
    Point2 farthest = nearest;
    for (const PathVert& v : path->verts) {
        const float r = std::hypot(v.vx - centre.x, v.vy - centre.y);
        if (r < std::hypot(nearest.x - centre.x, nearest.y - centre.y))
            nearest = v.pos();
        if (r > std::hypot(farthest.x - centre.x, farthest.y - centre.y))
            farthest = v.pos();
    }
    const Point2 stroke = farthest - nearest;
    const Point2 radial = nearest - centre;
    const float cosine = (stroke.x * radial.x + stroke.y * radial.y) / (std::hypot(stroke.x, stroke.y) * std::hypot(radial.x, radial.y));
    EXPECT_GT(std::fabs(cosine), 0.97f);
    EXPECT_GT(std::fabs(nearest.x), 1.0f); // placed away from the top
}

namespace {
// The area a painter path (in mm) encloses, its subpaths' signed areas summed
// (holes run against their contours). The toolkit flattens curves to half a
// unit, so the path is measured in hundredths of a millimetre.
constexpr double unitsPerMm = 100.0;

QPainterPath inHundredths(const QPainterPath& path)
{
    return QTransform::fromScale(unitsPerMm, unitsPerMm).map(path);
}

double enclosedArea(const QPainterPath& hundredths)
{
    double sum = 0.0;
    for (const QPolygonF& polygon : hundredths.toSubpathPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF& a = polygon[i];
            const QPointF& b = polygon[(i + 1) % polygon.size()];
            sum += a.x() * b.y() - b.x() * a.y();
        }
    }
    return std::fabs(sum) / 2.0 / (unitsPerMm * unitsPerMm);
}
} // namespace

TEST_F(TextShapeTest, WeldedTextKeepsItsCurvesAndTheAreaOfTheGlyphsUnion)
{
    // Two rings of "O" pulled into each other: the weld makes one contour
    // around both, with the two counters as holes.
    auto plain = make(QStringLiteral("OO"), 20.0f);
    plain->letterSpacing = -30;
    auto t = make(QStringLiteral("OO"), 20.0f);
    t->letterSpacing = -30;
    t->weld = true;
    QPainterPath glyphs = inHundredths(plain->GetPath()->ToPainterPath());
    ASSERT_EQ(glyphs.toSubpathPolygons().size(), 4);
    glyphs.setFillRule(Qt::WindingFill);
    const double unionArea = enclosedArea(glyphs.simplified());

    PathShape* welded = t->GetPath();
    EXPECT_EQ(welded->ToPainterPath().toSubpathPolygons().size(), 3);
    const QList<PathPrim>& prims = welded->prims.items();
    const auto curves = std::count_if(prims.cbegin(), prims.cend(), [](const PathPrim& p) { return p.isBezier(); });
    EXPECT_GT(curves, qsizetype(prims.size() / 2)) << "curves flattened: " << curves << " of " << prims.size();
    EXPECT_NEAR(enclosedArea(inHundredths(welded->ToPainterPath())), unionArea, unionArea * 0.005);
    EXPECT_EQ(welded->cutSetting, t->cutSetting);
}

TEST_F(TextShapeTest, WeldUnitesOverlapsAndIsRejectedWhenItShrinks)
{
    // Two strokes of "l" that overlap when pulled together become one contour.
    auto plain = make(QStringLiteral("ll"));
    plain->letterSpacing = -23;
    EXPECT_EQ(plain->GetPath()->ToPainterPath().toSubpathPolygons().size(), 2);
    auto t = make(QStringLiteral("ll"));
    t->letterSpacing = -23;
    t->weld = true;
    PathShape* welded = t->GetPath();
    EXPECT_EQ(welded->ToPainterPath().toSubpathPolygons().size(), 1);
    EXPECT_TRUE(welded->IsClosed());
    EXPECT_NEAR(welded->Bounds().w, plain->GetPath()->Bounds().w, 1e-3);

    // While the user drags, the outline is rebuilt without the weld.
    appStartupRecord().interactiveDragActive = true;
    t->cacheFlags |= Shape::OutlineStale;
    EXPECT_EQ(t->GetPath()->ToPainterPath().toSubpathPolygons().size(), 2);
    appStartupRecord().interactiveDragActive = false;
    t->cacheFlags |= Shape::OutlineStale;
    EXPECT_EQ(t->GetPath()->ToPainterPath().toSubpathPolygons().size(), 1);
    // So does it while the text tool types into a text.
    setTextEditingActive(true);
    t->cacheFlags |= Shape::OutlineStale;
    EXPECT_EQ(t->GetPath()->ToPainterPath().toSubpathPolygons().size(), 2);
    setTextEditingActive(false);
    t->cacheFlags |= Shape::OutlineStale;
    EXPECT_EQ(t->GetPath()->ToPainterPath().toSubpathPolygons().size(), 1);

    struct Case {
        Rect2 before, after;
        bool accepted;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true},
        {{0, 0, 10, 10}, {0, 0, 7.5f, 7.5f}, true},
        {{0, 0, 10, 10}, {0, 0, 7.4f, 10}, false},
        {{0, 0, 10, 10}, {0, 0, 10, 7.4f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptWeld(c.before, c.after), c.accepted) << c.after.w << " " << c.after.h;
}

TEST_F(TextShapeTest, VariableTextShowsOnlyWhileEvaluating)
{
    auto t = make(QStringLiteral("SN-0ddd"));
    t->evalMode = VariableTextSerial;
    t->variableOffset = 4;
    variableText().current = 3;
    EXPECT_EQ(t->DisplayText(), QLatin1String("SN-0ddd"));
    appStartupRecord().evaluateVariableText = true;
    EXPECT_EQ(t->DisplayText(), QLatin1String("SN-007"));
    t->forceUpperCase = true;
    t->text = QStringLiteral("sn-0ddd");
    EXPECT_EQ(t->DisplayText(), QLatin1String("SN-007"));
    appStartupRecord().evaluateVariableText = false;
}

TEST_F(TextShapeTest, CloneAndPathAttachment)
{
    auto t = make(QStringLiteral("copy"));
    t->bold = true;
    t->maxWidth = 12;
    t->variableOffset = 2;
    t->GetPath();
    std::unique_ptr<TextShape> copy(static_cast<TextShape*>(t->Clone()));
    EXPECT_EQ(copy->text, t->text);
    EXPECT_TRUE(copy->bold);
    EXPECT_EQ(copy->maxWidth, 12.0f);
    EXPECT_EQ(copy->variableOffset, 2);
    EXPECT_EQ(copy->GetPath()->verts.items(), t->GetPath()->verts.items());
    EXPECT_NE(copy->GetPath(), t->GetPath());
    EXPECT_EQ(copy->CharWidth(QStringLiteral("ab"), 5), 0.0f);
    EXPECT_GT(copy->CharWidth(QStringLiteral("ab"), 1), 0.0f);

    PathShape path;
    t->attachedPath = &path;
    const XForm before = t->transform;
    t->Translate({5, 5});
    EXPECT_EQ(t->transform, before);
    t->SetTransform(XForm(2, 0, 0, 2, 7, 8));
    EXPECT_EQ(t->transform, XForm(2, 0, 0, 2, 0, 0));
    t->attachedPath = nullptr;
}

// A group's new placement moves a text's world rectangles and keeps its
// outline, but a text laid along a path (placed by the path) is laid out
// again; a layer given after the layout is the outline's too.
TEST_F(TextShapeTest, AGroupsNewPlacementKeepsTheOutlineOfATextOffAPath)
{
    PathShape line;
    line.verts.edit() = {PathVert({0, 0}), PathVert({100, 0})};
    line.prims.edit() = {PathPrim(PathPrim::Line, 0, 1)};
    auto group = std::make_unique<GroupShape>();
    auto* inner = new GroupShape;
    group->AddChild(inner, false);
    TextShape* plain = make(QStringLiteral("plain")).release();
    TextShape* along = make(QStringLiteral("along")).release();
    along->attachedPath = &line;
    inner->AddChild(plain, false);
    inner->AddChild(along, false);
    const Rect2 before = plain->Bounds();
    along->Bounds();

    group->transform.scale(-1.0f, 1.0f);
    group->placementChanged();
    EXPECT_FALSE(plain->cacheFlags & Shape::OutlineStale);
    EXPECT_TRUE(plain->cacheFlags & Shape::BoundsStale);
    EXPECT_TRUE(along->cacheFlags & Shape::OutlineStale);
    const Rect2 mirrored = plain->Bounds();
    EXPECT_NEAR(mirrored.x, -(before.x + before.w), 1e-4f);
    EXPECT_NEAR(mirrored.y, before.y, 1e-4f);
    EXPECT_NEAR(mirrored.w, before.w, 1e-4f);
    EXPECT_NEAR(mirrored.h, before.h, 1e-4f);

    CutSetting* layer = layerSettingAt(3, false);
    plain->cutSetting = layer;
    EXPECT_EQ(plain->GetPath()->cutSetting, layer);
    along->attachedPath = nullptr;
}

TEST_F(TextShapeTest, PropertyRowsRebuildTheOutline)
{
    auto t = make(QStringLiteral("WWWWWW"));
    const float full = t->Bounds().w;
    EXPECT_EQ(t->PropertyCount(), 6);
    ShapePropertyInfo info;
    ASSERT_TRUE(t->PropertyInfo(3, info));
    EXPECT_EQ(info.name, QLatin1String("Max Width"));
    EXPECT_EQ(info.kind, PropertyLength);
    ASSERT_TRUE(t->PropertyInfo(5, info));
    EXPECT_EQ(info.kind, PropertyBool);
    EXPECT_FALSE(t->PropertyInfo(6, info));

    EXPECT_TRUE(t->SetPropertyFloat(3, full / 2));
    EXPECT_NEAR(t->Bounds().w, full / 2, 0.05f);
    const float squeezedHeight = t->Bounds().h;
    EXPECT_TRUE(t->SetPropertyInt(4, 0)); // scale instead of squeeze
    EXPECT_NEAR(t->Bounds().h, squeezedHeight / 2, 0.05f);
    int squeezeValue = 1;
    EXPECT_TRUE(t->GetPropertyInt(4, squeezeValue));
    EXPECT_EQ(squeezeValue, 0);
    EXPECT_TRUE(t->SetPropertyFloat(3, 0)); // no limit
    EXPECT_NEAR(t->Bounds().w, full, 0.05f);
}

TEST_F(TextShapeTest, TextAlongAPath)
{
    PathShape line;
    line.verts.edit() = {PathVert({0, 0}), PathVert({100, 0})};
    line.prims.edit() = {PathPrim(PathPrim::Line, 0, 1)};
    auto t = make(QStringLiteral("HHHHHH"));
    const float s = t->height / t->referenceSize;
    QFont f = t->font.font;
    f.setPixelSize(int(t->referenceSize));
    const QFontMetrics fm(f);
    const float width = float(fm.horizontalAdvance(t->text)) * s;
    const float half = float(fm.horizontalAdvance(u'H')) * s / 2;
    t->attachedPath = &line;
    t->alignH = 1;
    t->alignV = 2;
    t->cacheFlags |= Shape::OutlineStale;
    EXPECT_FALSE(t->GetPath()->prims.isEmpty());
    ASSERT_EQ(t->caretSegments.size(), 6);
    EXPECT_NEAR(t->CaretSegment(0).first.x, (100 - width) / 2 + half, 0.01f);
    EXPECT_NEAR(t->CaretSegment(0).first.y, 0.0f, 1e-4f);
    EXPECT_NEAR(t->CaretSegment(0).second.y, t->height, 1e-3f); // upright on the line
    EXPECT_EQ(t->CaretSegment(99).first, t->caretSegments.last().first);
    EXPECT_FALSE(t->bendHandleValid);

    // A path shorter than the text ends with the last character that fits.
    line.verts.edit()[1] = PathVert({width / 2, 0});
    t->alignH = 0;
    t->cacheFlags |= Shape::OutlineStale;
    t->GetPath();
    EXPECT_LT(t->caretSegments.size(), 6);
    EXPECT_GE(t->caretSegments.size(), 2);

    // An empty text on a path keeps one caret segment, given for any index.
    t->SetText(QString());
    t->GetPath();
    ASSERT_EQ(t->caretSegments.size(), 1);
    EXPECT_EQ(t->CaretSegment(5), t->caretSegments.first());
    t->attachedPath = nullptr;

    auto plain = make(QStringLiteral("x"));
    plain->GetPath();
    EXPECT_EQ(plain->CaretSegment(0), (QPair<Point2, Point2>{}));
}

TEST_F(TextShapeTest, CaretPositionsAndIndicesRoundTrip)
{
    auto t = make(QStringLiteral("AB\nCDE"));
    t->SetTransform(XForm(2, 0, 0, 2, 30, 40)); // scaled and moved
    t->GetPath();
    const QFontMetricsF fm = metrics(*t);
    const float s = t->height / t->referenceSize;
    const float pitch = float(fm.lineSpacing()) * s;

    // Line 0: baseline one pitch below the origin, caret half a pitch above it.
    Point2 origin;
    float squeeze = 0;
    t->LineOrigin(QStringLiteral("AB"), 0, origin, squeeze);
    const Point2 c1 = t->CaretPosition(1, false);
    EXPECT_NEAR(c1.x, origin.x + float(fm.horizontalAdvance(QStringLiteral("A"))) * s, 1e-3f);
    EXPECT_NEAR(c1.y, -pitch + 0.5f * pitch, 1e-3f);
    // Index 4 is line 1 after "C".
    const Point2 c4 = t->CaretPosition(4, false);
    EXPECT_NEAR(c4.y, c1.y - pitch, 1e-3f);
    EXPECT_EQ(t->CaretPosition(4, true), t->transform.map(c4));

    for (int index = 0; index <= int(t->text.size()); ++index)
        EXPECT_EQ(t->IndexAtPoint(t->CaretPosition(index, true)), index);
    // Past the end of a line: its last boundary.
    EXPECT_EQ(t->IndexAtPoint(t->transform.map(c1 + Point2{50, 0})), 2);

    // Up and down keep the horizontal place; the first line has nothing above.
    EXPECT_EQ(t->IndexOnAdjacentLine(1, +1), 4);
    EXPECT_EQ(t->IndexOnAdjacentLine(6, -1), 2);
    EXPECT_EQ(t->IndexOnAdjacentLine(1, -1), 1);

    t->rightToLeft = true; // indices run from the other end of the line
    EXPECT_EQ(t->IndexAtPoint(t->CaretPosition(1, true)), 1);
    EXPECT_EQ(t->IndexAtPoint(t->CaretPosition(0, true)), 1);
}

TEST_F(TextShapeTest, IndexAtPointOnABentText)
{
    auto t = make(QStringLiteral("WIDE TEXT"));
    t->bendEnabled = true;
    t->bendDistort = true;
    t->bendPX = 30;
    t->bendPY = 8;
    t->cacheFlags |= Shape::OutlineStale;
    t->GetPath();
    ASSERT_TRUE(t->bendActive);
    const float r = (30.0f * 30.0f + 8.0f * 8.0f) / 16.0f;
    Point2 origin;
    float squeeze = 0;
    t->LineOrigin(t->text, 0, origin, squeeze);
    for (int index : {0, 3, 7, 9}) {
        Point2 bent;
        bendPoint(t->CaretPosition(index, false), {0, r}, std::fabs(r - origin.y), bent);
        EXPECT_EQ(t->IndexAtPoint(bent), index);
    }
}

TEST_F(TextShapeTest, IndexAtPointAlongAPath)
{
    PathShape line;
    line.verts.edit() = {PathVert({0, 0}), PathVert({100, 0})};
    line.prims.edit() = {PathPrim(PathPrim::Line, 0, 1)};
    auto t = make(QStringLiteral("HHHH"));
    t->attachedPath = &line;
    t->alignV = 2;
    t->cacheFlags |= Shape::OutlineStale;
    t->GetPath();
    ASSERT_EQ(t->caretSegments.size(), 4);
    const Point2 belowThird = t->CaretSegment(2).first - Point2{0, 0.5f};
    EXPECT_EQ(t->IndexAtPoint(belowThird), 2);
    t->rightToLeft = true;
    t->cacheFlags |= Shape::OutlineStale;
    EXPECT_EQ(t->IndexAtPoint(belowThird), 2); // four characters: 4 - 2

    line.verts.edit()[1] = PathVert({0, 0}); // no length: no character fits
    t->text.clear();
    t->cacheFlags |= Shape::OutlineStale;
    t->GetPath();
    t->caretSegments.clear();
    EXPECT_EQ(t->IndexAtPoint({0, 0}), -1);
    EXPECT_EQ(t->IndexOnAdjacentLine(0, 1), 0);
}

TEST_F(TextShapeTest, StrokeFontGlyphsAreDrawnAsOpenLines)
{
    ShxFont glyphs;
    ASSERT_TRUE(glyphs.load(shxfix::shapesFile()));
    auto t = make(QStringLiteral("X"));
    t->font = TextFont::shxFont(QStringLiteral("test"), glyphs);
    t->weld = true; // never welded
    t->cacheFlags |= Shape::OutlineStale;
    EXPECT_FALSE(t->IsFillable());
    EXPECT_EQ(t->font.description, "TEST");
    // Cap height 10 mm; the line pitch is cap height plus descent (13 mm)
    // and a tenth of that, so a top-aligned X stands on y = -14.3.
    const Rect2 b = t->Bounds();
    EXPECT_NEAR(b.x, 0, 1e-3);
    EXPECT_NEAR(b.y, -14.3, 1e-3);
    EXPECT_NEAR(b.w, 4, 1e-3);
    EXPECT_NEAR(b.h, 10, 1e-3);
    EXPECT_EQ(t->GetPath()->prims.size(), 2);
    EXPECT_NEAR(t->CharWidth(t->text, 0), 6, 1e-2); // the advance of X (whole font units)

    // Bent, the strokes follow the arc.
    t->bendEnabled = true;
    t->bendDistort = true;
    t->bendPX = 20;
    t->bendPY = 5;
    t->cacheFlags |= Shape::OutlineStale;
    EXPECT_FALSE(t->GetPath()->prims.isEmpty());
    EXPECT_TRUE(t->bendActive);
    // The X stands where the bend leaves the baseline (x = 0); its right
    // leg follows the arc inwards.
    EXPECT_NEAR(t->Bounds().y, b.y, 1e-3);
    EXPECT_LT(t->Bounds().w, b.w - 1e-3);
}

// Everything the layout reads, changed on a text that has been laid out and
// measured already: its outline and carets must equal a text built afresh
// with the same settings.
TEST_F(TextShapeTest, LayoutAfterEveryChangeMatchesAFreshText)
{
    const QString str = QStringLiteral("Hxg AVA\nfi jog");
    struct Case {
        const char* name;
        std::function<void(TextShape&)> change;
    };
    const Case cases[] = {
        {"text", [](TextShape& t) { t.SetText(QStringLiteral("Hxg AVAW\nfi jog")); }},
        {"font", [](TextShape& t) { t.font = TextFont::systemFont(QStringLiteral("DejaVu Serif")); }},
        {"height", [](TextShape& t) { t.height = 17.0f; }},
        {"letter spacing", [](TextShape& t) { t.letterSpacing = 25.0f; }},
        {"line spacing", [](TextShape& t) { t.lineSpacing = 40.0f; }},
        {"bold", [](TextShape& t) { t.bold = true; }},
        {"italic", [](TextShape& t) { t.italic = true; }},
        {"centred", [](TextShape& t) { t.alignH = 1; }},
        {"right", [](TextShape& t) { t.alignH = 2; }},
        {"middle", [](TextShape& t) { t.alignV = 1; }},
        {"bottom", [](TextShape& t) { t.alignV = 2; }},
        {"advance width", [](TextShape& t) { t.oldWidth = true; }},
        {"ink start kept", [](TextShape& t) { t.oldCentering = true; }},
        {"squeezed", [](TextShape& t) { t.maxWidth = 20.0f; }},
        {"scaled", [](TextShape& t) { t.maxWidth = 20.0f; t.squeeze = false; }},
        {"upper case", [](TextShape& t) { t.forceUpperCase = true; }},
        {"right to left", [](TextShape& t) { t.rightToLeft = true; }},
        {"kerning", [](TextShape& t) { t.font.font.setKerning(false); }},
    };
    auto carets = [](TextShape& t) {
        QList<Point2> out;
        for (int i = 0; i <= t.text.size(); ++i)
            out.append(t.CaretPosition(i, false));
        return out;
    };
    for (const Case& c : cases) {
        auto warm = make(str);
        warm->GetPath();
        carets(*warm);
        c.change(*warm);
        warm->SetText(warm->text); // marks the outline stale, as the editors do
        warm->invalidate();

        auto fresh = make(str);
        c.change(*fresh);
        fresh->SetText(fresh->text);
        fresh->invalidate();

        const Rect2 a = warm->Bounds();
        const Rect2 b = fresh->Bounds();
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << c.name;
        EXPECT_EQ(carets(*warm), carets(*fresh)) << c.name;
    }
}
