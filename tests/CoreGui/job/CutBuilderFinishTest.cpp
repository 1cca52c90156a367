#include "job/CutBuilder.h"

#include "base/CriticalMessage.h"
#include "CoreGui/job/CutPlanFixtures.h"

#include <gtest/gtest.h>

namespace {

PathShape* pathAt(const CutBuilder& b, qsizetype i)
{
    return static_cast<PathShape*>(b.output.at(i));
}

PathShape* widest(const CutBuilder& b, bool largest)
{
    PathShape* pick = nullptr;
    for (Shape* s : b.output) {
        if (!pick || (s->Bounds().w > pick->Bounds().w) == largest)
            pick = static_cast<PathShape*>(s);
    }
    return pick;
}

struct Segment {
    Point2 a;
    Point2 b;
    float length() const { return (b - a).length(); }
};

QList<Segment> segmentsOf(const PathShape* p)
{
    QList<Segment> out;
    for (const PathPrim& prim : p->prims)
        out.append({p->verts.at(prim.p0).pos(), p->verts.at(prim.p1).pos()});
    return out;
}

// Pre-flight doubts (a kerf on an open path, duplicates) are answered "Continue".
void buildPlan(CutBuilder& builder, Document& doc, Protocol* driver = nullptr)
{
    Questions answers;
    builder.build(doc.shapes, Point2(), driver, XForm());
    ASSERT_FALSE(builder.canceled);
}

TEST(CutBuilderFinishTest, KerfGrowsOutlinesAndShrinksHolesButLeavesOpenPaths)
{
    Layer cut(0, 0, {CutType_Cut});
    cut.sub(0).kerf = 0.2f;
    Document doc;
    doc.add(square(cut, 0, 0, 20));
    doc.add(square(cut, 5, 5, 10));
    PathShape* open = doc.add(pathfix::polyline({{30, 0}, {40, 0}}, false).release());
    open->cutSetting = &cut.setting;
    CutBuilder builder;
    builder.setOption(CutBuilder::OptimizeCuts | CutBuilder::InnerToOuter, true);
    buildPlan(builder, doc);
    ASSERT_EQ(builder.output.size(), 3);
    PathShape* outer = widest(builder, true);
    EXPECT_NEAR(outer->Bounds().w, 20.4f, 1e-3f);
    PathShape* hole = nullptr;
    PathShape* line = nullptr;
    for (Shape* s : builder.output) {
        auto* p = static_cast<PathShape*>(s);
        if (p == outer)
            continue;
        (p->IsClosed() ? hole : line) = p;
    }
    ASSERT_TRUE(hole && line);
    EXPECT_NEAR(hole->Bounds().w, 9.6f, 1e-3f);
    EXPECT_NEAR(line->Bounds().w, 10.0f, 1e-6f);
    EXPECT_EQ(line->prims.size(), 1);
}

TEST(CutBuilderFinishTest, KerfKeepsTheWindingAndTheUserStartPoint)
{
    Layer cut(0, 0, {CutType_Cut});
    cut.sub(0).kerf = 0.2f;
    Document doc;
    // Clockwise, starting to cut at the corner (10, 0).
    PathShape* cw = doc.add(pathfix::polyline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true).release());
    cw->cutSetting = &cut.setting;
    cw->StartV = 3;
    CutBuilder builder;
    buildPlan(builder, doc);
    ASSERT_EQ(builder.output.size(), 1);
    PathShape* p = pathAt(builder, 0);
    EXPECT_LT(p->SignedArea(), 0.0f);
    const Point2 start = p->StartV >= 0 ? p->verts.at(p->StartV).pos() : p->verts.at(p->prims.at(0).p0).pos();
    EXPECT_LE((start - Point2(10, 0)).length(), 0.22f + 1e-4f);
}

TEST(CutBuilderFinishTest, OverlapRemovalCutsSharedEdgesOnceAndDropsDuplicates)
{
    Layer cut(0, 0, {CutType_Cut});
    Document doc;
    doc.add(square(cut, 0, 0, 10));
    doc.add(square(cut, 10, 0, 10)); // shares the edge x = 10
    doc.add(square(cut, 30, 0, 10));
    doc.add(square(cut, 30, 0, 10)); // a duplicate
    for (bool remove : {false, true}) {
        CutBuilder builder;
        builder.setOption(CutBuilder::RemoveOverlaps, remove);
        buildPlan(builder, doc);
        qsizetype prims = 0;
        for (Shape* s : builder.output)
            prims += static_cast<PathShape*>(s)->prims.size();
        EXPECT_EQ(builder.output.size(), remove ? 3 : 4);
        EXPECT_EQ(prims, remove ? 11 : 16);
    }
}

TEST(CutBuilderFinishTest, DotModeCutsShortDashesAtTheSpacing)
{
    const struct {
        float spacing, on, off;
    } cases[] = {{0.04f, 0.02f, 0.02f}, {0.08f, 0.05f, 0.03f}, {0.5f, 0.05f, 0.45f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spacing);
        Layer cut(0, 0, {CutType_Cut});
        cut.sub(0).dotMode = true;
        cut.sub(0).dotSpacing = c.spacing;
        Document doc;
        PathShape* line = doc.add(pathfix::polyline({{0, 0}, {10, 0}}, false).release());
        line->cutSetting = &cut.setting;
        CutBuilder builder;
        buildPlan(builder, doc);
        ASSERT_EQ(builder.output.size(), 1);
        const QList<Segment> dashes = segmentsOf(pathAt(builder, 0));
        ASSERT_GE(dashes.size(), 2);
        EXPECT_NEAR(dashes[0].length(), c.on, 1e-4f);
        EXPECT_NEAR((dashes[1].a - dashes[0].b).length(), c.off, 1e-4f);
    }
}

TEST(CutBuilderFinishTest, PauseSegmentsSplitLinesBySpeedAndTime)
{
    for (auto [speed, pieces] : {std::pair{100.0f, 3}, std::pair{0.0f, 1}}) {
        Layer cut(0, 0, {CutType_Cut});
        cut.sub(0).speed = speed;
        Document doc;
        PathShape* line = doc.add(pathfix::polyline({{0, 0}, {25, 0}}, false).release());
        line->cutSetting = &cut.setting;
        CutBuilder builder;
        builder.pauseSegmentTime = 0.1f;
        buildPlan(builder, doc);
        const QList<Segment> parts = segmentsOf(pathAt(builder, 0));
        ASSERT_EQ(parts.size(), pieces) << speed;
        EXPECT_NEAR(parts[0].length(), 25.0f / float(pieces), 1e-3f);
    }
}

TEST(CutBuilderFinishTest, GalvoLayersRepeatTheirRunOnlyWhenOrderedByLayer)
{
    for (int byLayer : {0, -1}) {
        TestDriver driver;
        driver.galvo = true;
        Layer cut(0, 0, {CutType_Cut});
        cut.setting.globalRepeat = 3;
        Document doc;
        doc.add(square(cut, 0, 0, 10));
        doc.add(square(cut, 20, 0, 10));
        CutBuilder builder;
        builder.orderSettings.byLayer = byLayer;
        buildPlan(builder, doc, &driver);
        ASSERT_EQ(builder.output.size(), byLayer == 0 ? 6 : 2);
        for (qsizetype i = 2; i < builder.output.size(); ++i)
            EXPECT_EQ(builder.output[i]->Bounds().x, builder.output[i % 2]->Bounds().x);
    }
}

TEST(CutBuilderFinishTest, CylinderCorrectionBendsThePlanOntoWhatTheCylinderShows)
{
    Layer cut(0, 0, {CutType_Cut});
    UserDevice device;
    device.Settings.insert("ccDiameter", 50.0);
    device.Settings.insert("ccFocus", 100.0);
    TestDriver driver;
    driver.attach(&device);
    // With the lens over the design's centre, a point at arc distance s lands at
    // r sin(s/r) f / (f + r - r cos(s/r)): 10 mm becomes 9.547 mm here. The
    // visible arc reaches 34.2 mm either way; no point lands beyond 21 mm.
    const struct {
        const char* name;
        bool enabled;
        float half;       // the square's half width
        float landedHalf; // the plan's half width
    } cases[] = {{"off", false, 10.0f, 10.0f}, {"fits", true, 10.0f, 9.547f}, {"too wide", true, 50.0f, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver.SetCylinderCorrectionEnabled(c.enabled));
        Document doc;
        doc.add(square(cut, -c.half, -c.half, 2.0f * c.half));
        CutBuilder builder;
        buildPlan(builder, doc, &driver);
        ASSERT_FALSE(builder.output.isEmpty());
        const Rect2 r = builder.bounds();
        if (c.landedHalf > 0.0f) {
            EXPECT_NEAR(r.x, -c.landedHalf, 2e-3f);
            EXPECT_NEAR(r.x + r.w, c.landedHalf, 2e-3f);
            // Bent, not just scaled: the edges across the axis are cut into short steps.
            EXPECT_EQ(pathAt(builder, 0)->prims.size() > 4, c.enabled);
        } else {
            // Only the visible band is kept: the square's sides at +-50 mm are gone.
            EXPECT_GT(r.x, -21.0f);
            EXPECT_LT(r.x + r.w, 21.0f);
        }
    }

    // A galvo job repeats a scan layer with its later passes: they bend alike.
    {
        Layer fill(1, 1, {CutType_Scan});
        fill.sub(0).interval = 1.0f;
        fill.setting.globalRepeat = 2;
        Document doc;
        doc.add(square(fill, -10, -10, 20));
        driver.galvo = true;
        CutBuilder builder;
        builder.orderSettings.byLayer = 0;
        buildPlan(builder, doc, &driver);
        driver.galvo = false;
        ASSERT_EQ(builder.output.size(), 2);
        for (Shape* pass : builder.output)
            EXPECT_NEAR(pass->Bounds().w, 2 * 9.547f, 2e-3f);
    }

    // Settings the warp cannot use stop the build rather than run it flat.
    device.Settings.insert("ccDiameter", 0.0);
    QStringList messages;
    setCriticalMessageHandler([&](const QString& title, const QString& text) { messages << title + "|" + text; });
    Document doc;
    doc.add(square(cut, 0, 0, 10));
    CutBuilder builder;
    Questions answers;
    builder.build(doc.shapes, Point2(), &driver, XForm());
    setCriticalMessageHandler({});
    EXPECT_TRUE(builder.canceled);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("diameter"));
    driver.attach(nullptr);
}

} // namespace
