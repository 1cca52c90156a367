#include "job/CutBuilder.h"

#include "cutsettings/CutSetting.h"
#include "job/CutPlanGather.h"
#include "job/CutPlanLayers.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "CoreGui/job/CutPlanFixtures.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"
#include "laser/framework/Protocol_Dummy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

qsizetype indexOfWidth(const QList<Shape*>& plan, float w, const CutSetting* copyOfType = nullptr)
{
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (std::abs(widthOf(plan[i]) - w) < 0.01f && (!copyOfType || plan[i]->cutSetting == copyOfType))
            return i;
    }
    return -1;
}

TEST(CutBuilderTest, TestDocumentBuildsIntoTheDescribedPlan)
{
    Layer cut(0, 0, {CutType_Cut});
    Layer fill(1, 1, {CutType_Scan, CutType_Cut});
    fill.sub(0).scanOpt = ScanOptimisation::Individual; // each outline takes the paths inside it

    Document doc;
    // Nested squares of 30, 20 and 10 mm on the cut layer.
    for (float s : {30.0f, 20.0f, 10.0f})
        doc.add(square(cut, -s / 2, -s / 2, s));
    // A group of three small squares.
    GroupShape* group = doc.add(new GroupShape);
    for (int i = 0; i < 3; ++i)
        group->AddChild(square(cut, 100.0f + 10.0f * i, 0.0f, 5.0f), false);
    // Letters on the fill layer: an "O" (outline and counter) and an "I".
    doc.add(squares(fill, {Rect2(200, 0, 20, 20), Rect2(205, 5, 10, 10), Rect2(230, 0, 5, 5)}));

    CutBuilder builder;
    builder.setOption(CutBuilder::OptimizeCuts | CutBuilder::InnerToOuter, true);
    builder.build(doc.shapes, Point2(0, 0), nullptr, XForm());
    ASSERT_FALSE(builder.canceled);
    const QList<Shape*>& plan = builder.output;

    // Copies: cut layer, fill layer's scan pass and cut pass; one set each.
    ASSERT_EQ(builder.layerCopies.size(), 3);
    CutSetting* cutCopy = builder.layerCopies[0];
    CutSetting* scanCopy = builder.layerCopies[1];
    CutSetting* fillCutCopy = builder.layerCopies[2];
    EXPECT_EQ(scanCopy->ConstParams().type, CutType_Scan);
    EXPECT_EQ(fillCutCopy->ConstParams().type, CutType_Cut);
    for (const CutSetting* c : builder.layerCopies)
        EXPECT_EQ(c->subLayers.size(), 1);
    EXPECT_EQ(cutCopy->priority, 0);
    EXPECT_EQ(scanCopy->priority, 1);
    EXPECT_EQ(fillCutCopy->priority, 1);
    EXPECT_EQ(scanCopy->layer->index, 1);
    EXPECT_NE(scanCopy->layer, &fill.record);

    // 3 nested + 3 grouped + scan (the O with its counter, the I) + 3 fill cut lines.
    ASSERT_EQ(plan.size(), 11);
    QList<int> serials;
    for (Shape* s : plan) {
        ASSERT_TRUE(builder.layerCopies.contains(s->cutSetting));
        serials.append(s->loadSerial);
    }
    std::sort(serials.begin(), serials.end());
    for (int i = 0; i < serials.size(); ++i)
        EXPECT_EQ(serials[i], i);

    // Group references.
    int grouped = 0;
    for (Shape* s : plan) {
        if (builder.groupReference(s) == group)
            ++grouped;
    }
    EXPECT_EQ(grouped, 3);
    EXPECT_EQ(builder.groupReference(plan[indexOfWidth(plan, 30.0f)]), nullptr);

    // Depth and inner-for-cutting flags of the nested squares.
    const PathShape* outer = asPath(plan[indexOfWidth(plan, 30.0f)]);
    const PathShape* middle = asPath(plan[indexOfWidth(plan, 20.0f, cutCopy)]);
    const PathShape* inner = asPath(plan[indexOfWidth(plan, 10.0f, cutCopy)]);
    EXPECT_EQ(outer->outputFlags & (PathShape::DepthParity | PathShape::ReverseSide), 0);
    EXPECT_EQ(middle->outputFlags & (PathShape::DepthParity | PathShape::ReverseSide),
              PathShape::DepthParity | PathShape::ReverseSide);
    EXPECT_EQ(inner->outputFlags & (PathShape::DepthParity | PathShape::ReverseSide), 0);

    // Holes before outlines.
    EXPECT_LT(plan.indexOf(inner), plan.indexOf(middle));
    EXPECT_LT(plan.indexOf(middle), plan.indexOf(outer));

    // Scan before cut within the fill layer; the O's counter merged into its outline.
    qsizetype lastScan = -1, firstFillCut = plan.size();
    int scanPaths = 0;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (plan[i]->cutSetting == scanCopy) {
            lastScan = i;
            ++scanPaths;
            EXPECT_TRUE(asPath(plan[i])->outputFlags & PathShape::ScanOutput);
        } else if (plan[i]->cutSetting == fillCutCopy) {
            firstFillCut = std::min(firstFillCut, i);
            EXPECT_FALSE(asPath(plan[i])->outputFlags & PathShape::ScanOutput);
        }
    }
    EXPECT_EQ(scanPaths, 2);
    EXPECT_LT(lastScan, firstFillCut);
    const PathShape* ring = asPath(plan[indexOfWidth(plan, 20.0f, scanCopy)]);
    ASSERT_NE(ring, nullptr);
    // Scanned as one region: no line burns inside the counter.
    ASSERT_FALSE(ring->prims.isEmpty());
    for (const PathPrim& prim : ring->prims) {
        const Point2 mid = (ring->verts.at(prim.p0).pos() + ring->verts.at(prim.p1).pos()) * 0.5f;
        EXPECT_FALSE(mid.x > 205.0f && mid.x < 215.0f && mid.y > 5.0f && mid.y < 15.0f);
    }

    // The document is untouched.
    EXPECT_EQ(static_cast<PathShape*>(doc.shapes[0])->cutSetting, &cut.setting);
    EXPECT_EQ(fill.setting.subLayers.size(), 2);
    EXPECT_EQ(static_cast<PathShape*>(doc.shapes.last())->prims.size(), 12);
}

TEST(CutBuilderTest, WithoutOptimisationTheLayerGroupsKeepGatheringOrder)
{
    Layer cut(0, 0, {CutType_Cut});
    Document doc;
    for (float s : {30.0f, 20.0f, 10.0f})
        doc.add(square(cut, -s / 2, -s / 2, s));
    CutBuilder builder;
    builder.setOption(CutBuilder::InnerToOuter, true);
    builder.build(doc.shapes, Point2(), nullptr, XForm());
    ASSERT_EQ(builder.output.size(), 3);
    EXPECT_FLOAT_EQ(widthOf(builder.output[0]), 30.0f);
    EXPECT_FLOAT_EQ(widthOf(builder.output[2]), 10.0f);
}

// A path beside an open polyline lies beside it, not inside it, even where
// the straight line between the polyline's ends would enclose it: a small
// square in the mouth of a U, a circle under a long arch of 20 points. From
// the polyline's start the optimised, inner-first job cuts the polyline first,
// the way that travels least. Closing the outline puts the path inside, which
// then comes first.
struct OpenOutlineCase {
    const char* name;
    QList<Point2> outline;
    bool circle; // the path beside it: a circle of radius 3 at `at`, else a square of 10
    Point2 at;
};

QList<Point2> arch()
{
    QList<Point2> points;
    for (int i = 0; i < 20; ++i) {
        const float x = 200.0f * float(i) / 19.0f;
        points.append(Point2(x, 40.0f * std::sin(float(M_PI) * x / 200.0f)));
    }
    return points;
}

TEST(CutBuilderTest, OnlyClosedOutlinesHoldTheirInnerPathsBackInTheCutOrder)
{
    const OpenOutlineCase cases[] = {
        {"square in a U", {Point2(100, 100), Point2(100, 0), Point2(0, 0), Point2(0, 100)}, false, Point2(45, 45)},
        {"circle under an arch", arch(), true, Point2(100, 20)},
    };
    for (const OpenOutlineCase& c : cases) {
        for (bool closed : {false, true}) {
            Layer cut(0, 0, {CutType_Cut});
            Document doc;
            Shape* outline = doc.add(c.outline, closed, cut);
            Shape* inner = nullptr;
            if (c.circle) {
                auto* circle = new EllipseShape;
                circle->SetSize({3, 3});
                circle->SetTransform(XForm(1, 0, 0, 1, c.at.x, c.at.y));
                circle->cutSetting = &cut.setting;
                inner = doc.add(circle);
            } else {
                inner = doc.add(square(cut, c.at.x, c.at.y, 10));
            }
            CutBuilder builder;
            builder.setOption(CutBuilder::OptimizeCuts | CutBuilder::InnerToOuter, true);
            builder.build(doc.shapes, c.outline.first(), nullptr, XForm());
            ASSERT_EQ(builder.output.size(), 2) << c.name;
            const float outlineWidth = widthOf(outline);
            const float innerWidth = widthOf(inner);
            EXPECT_NEAR(widthOf(builder.output[0]), closed ? innerWidth : outlineWidth, 0.01f)
                << c.name << ", closed " << closed;
            EXPECT_NEAR(widthOf(builder.output[1]), closed ? outlineWidth : innerWidth, 0.01f)
                << c.name << ", closed " << closed;
        }
    }
}

struct FillCase {
    const char* name;
    ScanOptimisation scanOpt;
    bool floodFill;
    bool galvo;
    int entries;  // plan entries of the fill layer, each one scan path
    float widest; // width of the widest entry: which squares were scanned together
};

class FillGroupingTest : public ::testing::TestWithParam<FillCase>
{
};

// Three nested squares (30, 20, 10), two groups of two squares each and a
// loose square, all on one fill layer.
TEST_P(FillGroupingTest, GroupsTheLayersPathsByMode)
{
    const FillCase& c = GetParam();
    Layer fill(1, 0, {CutType_Scan});
    fill.sub(0).scanOpt = c.scanOpt;
    fill.sub(0).floodFill = c.floodFill;

    Document doc;
    for (float s : {30.0f, 20.0f, 10.0f})
        doc.add(square(fill, -s / 2, -s / 2, s));
    for (int gi = 0; gi < 2; ++gi) {
        GroupShape* g = doc.add(new GroupShape);
        for (int k = 0; k < 2; ++k)
            g->AddChild(square(fill, 100.0f + 20.0f * gi, 10.0f * k, 5.0f), false);
    }
    doc.add(square(fill, 200, 0, 5));

    TestDriver driver;
    driver.galvo = c.galvo;
    CutBuilder builder;
    builder.setOption(CutBuilder::OptimizeCuts, true);
    builder.build(doc.shapes, Point2(), &driver, XForm());
    ASSERT_FALSE(builder.canceled);

    float widest = 0.0f;
    for (Shape* s : builder.output) {
        ASSERT_EQ(s->GetType(), ShapeKind::Path); // flood-fill groups are scanned into one path
        EXPECT_TRUE(asPath(s)->outputFlags & PathShape::ScanOutput);
        widest = std::max(widest, widthOf(s));
    }
    EXPECT_EQ(builder.output.size(), c.entries);
    EXPECT_NEAR(widest, c.widest, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FillGroupingTest,
    ::testing::Values(
        // Each outline absorbs what is inside it: the nest is one path.
        FillCase{"individual", ScanOptimisation::Individual, false, false, 6, 30.0f},
        // One path for the whole layer.
        FillCase{"mergeAll", ScanOptimisation::MergeAll, false, false, 1, 220.0f},
        // One path per top-level group; loose squares stay alone (the nest
        // still merges, as each outline takes what is inside it).
        FillCase{"byGroup", ScanOptimisation::ByGroup, false, false, 4, 30.0f},
        // Flood fill: the 20 mm hole joins the 30 mm outline, the 10 mm island stays.
        FillCase{"flood", ScanOptimisation::Individual, true, false, 7, 30.0f},
        // Flood fill kept on a galvo: one snake over every path.
        FillCase{"floodMergeAll", ScanOptimisation::MergeAll, true, true, 1, 220.0f},
        // Flood fill by group on a galvo: one per top-level group and per loose path.
        FillCase{"floodByGroup", ScanOptimisation::ByGroup, true, true, 5, 30.0f}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(CutBuilderTest, SubLayersSplitIntoPassesAndOpenPathsTakeNoFill)
{
    Layer layer(2, 0, {CutType_Scan, CutType_Cut});
    Document doc;
    PathShape* closed = doc.add(square(layer, 0, 0, 10));
    PathShape* open = doc.add(pathfix::polyline({{20, 0}, {30, 0}, {30, 10}}, false).release());
    open->cutSetting = &layer.setting;

    // The open path on a fill layer is questioned; the user goes on.
    Questions asked;
    CutBuilder builder;
    builder.build(doc.shapes, Point2(), nullptr, XForm());
    EXPECT_EQ(asked.titles, QStringList{"Open shapes skipped"});
    ASSERT_EQ(builder.output.size(), 3);
    int scans = 0, cuts = 0;
    for (Shape* s : builder.output) {
        const int type = s->cutSetting->ConstParams().type;
        const bool flagged = asPath(s)->outputFlags & PathShape::ScanOutput;
        EXPECT_EQ(flagged, type == CutType_Scan);
        (type == CutType_Scan ? scans : cuts)++;
        if (type == CutType_Scan) {
            EXPECT_EQ(builder.sourceOf.value(s), closed);
        }
    }
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(cuts, 2);
}

TEST(CutBuilderTest, LayerCopiesAreAdaptedAndRenumbered)
{
    Layer a(3, 3, {CutType_Cut});
    Layer b(7, 7, {CutType_Scan, CutType_Cut});
    a.sub(0).minPower = 15.0f;
    b.sub(0).minPower = 12.0f;
    Layer off(9, 9, {CutType_Cut});
    off.sub(0).suboutput = false; // a single set is always output

    Document doc;
    doc.add(square(a, 0, 0, 10));
    doc.add(square(b, 20, 0, 10));
    doc.add(square(off, 40, 0, 10));

    for (bool dsp : {false, true}) {
        TestDriver driver;
        driver.minPower = dsp;
        CutBuilder builder;
        builder.build(doc.shapes, Point2(), &driver, XForm());
        ASSERT_EQ(builder.layerCopies.size(), 4);
        QList<int> priorities;
        for (const CutSetting* c : builder.layerCopies)
            priorities.append(c->priority);
        EXPECT_EQ(priorities, QList<int>({0, 1, 1, 2}));
        EXPECT_EQ(builder.layerCopies[0]->ConstParams().minPower, dsp ? 15.0f : 0.0f);
        EXPECT_EQ(builder.output.size(), 4);
    }
    EXPECT_EQ(a.sub(0).minPower, 15.0f);
}

// Callers that have not run the layer list's priority assignment hand in
// layers that share a priority: each still gets copies of its own.
TEST(CutBuilderTest, LayersSharingAPriorityKeepTheirOwnSettings)
{
    Layer a(0, 4, {CutType_Cut});
    Layer b(1, 4, {CutType_Cut});
    Layer c(2, 4, {CutType_Scan, CutType_Cut});
    Layer d(3, 4, {CutType_Scan, CutType_Cut});
    // Every pass of every layer has a speed and power of its own.
    float value = 10.0f;
    for (Layer* l : {&a, &b, &c, &d}) {
        for (SubLayer& sub : l->setting.subLayers) {
            sub.speed = value;
            sub.maxPower = value + 1.0f;
            value += 10.0f;
        }
    }
    Document doc;
    float x = 0.0f;
    for (Layer* l : {&a, &b, &c, &d}) {
        doc.add(square(*l, x, 0, 10));
        x += 20.0f;
    }

    for (bool optimize : {false, true}) {
        CutBuilder builder;
        builder.setOption(CutBuilder::OptimizeCuts, optimize);
        builder.build(doc.shapes, Point2(), nullptr, XForm());
        ASSERT_FALSE(builder.canceled);
        EXPECT_EQ(builder.layerCopies.size(), 6);
        // a, b: one cut each; c, d: a scan and a cut each.
        ASSERT_EQ(builder.output.size(), 6);
        QHash<const Shape*, qsizetype> scanAt;
        for (qsizetype i = 0; i < builder.output.size(); ++i) {
            const Shape* path = builder.output[i];
            const Shape* source = builder.sourceOf.value(path);
            ASSERT_NE(source, nullptr);
            const CutSetting* own = source->cutSetting;
            const std::string name = own->name.toStdString();
            const SubLayer& cut = path->cutSetting->ConstParams();
            const SubLayer& expected = own->subLayers[own->subLayers.size() == 2 && cut.type == CutType_Cut ? 1 : 0];
            EXPECT_EQ(path->cutSetting->layer->index, own->layer->index) << name;
            EXPECT_EQ(cut.type, expected.type) << name;
            EXPECT_EQ(cut.speed, expected.speed) << name;
            EXPECT_EQ(cut.maxPower, expected.maxPower) << name;
            // A layer's cut pass follows its own scan pass.
            if (cut.type == CutType_Scan) {
                scanAt.insert(source, i);
            } else if (own->subLayers.size() == 2) {
                EXPECT_TRUE(scanAt.contains(source)) << name;
            }
        }
    }
}

TEST(CutBuilderTest, CopiesMadeAfterTheAdaptationAreAdaptedToo)
{
    Layer early(0, 0, {CutType_Cut});
    Layer late(1, 1, {CutType_Scan, CutType_Cut});
    late.sub(1).minPower = 30.0f;
    Document doc;
    doc.add(square(early, 0, 0, 10));
    PathShape* later = square(late, 20, 0, 10);

    TestDriver driver; // no minimum power
    CutBuilder builder;
    CutPlanGather gather(builder);
    gather.addShape(doc.shapes[0], XForm());
    PathTree tree;
    gather.splitSubLayers(tree);
    CutPlanLayers(builder).adaptLayersToDevice(&driver);
    // A later block: its layer's copies are made now.
    builder.clearLayerGroups();
    builder.ordered.append(builder.output);
    builder.output.clear();
    gather.addFlattenedPath(later, later);
    gather.splitSubLayers(tree);
    ASSERT_EQ(builder.layerCopies.size(), 3);
    for (const CutSetting* c : builder.layerCopies)
        EXPECT_EQ(c->ConstParams().minPower, 0.0f) << c->ConstParams().type;
    // The clones live in the layer groups until the block refills its output.
    for (const LayerGroup* g : builder.layerGroups) {
        for (Shape* p : g->paths) {
            if (!builder.output.contains(p))
                builder.ordered.append(p);
        }
    }
}

TEST(CutBuilderTest, ScanPassesRepeatOnlyWhileTheAnglesDiffer)
{
    struct Case {
        int passes;
        float angle;
        int expected;
    };
    for (const Case& c : {Case{8, 90, 2}, Case{6, 60, 1}, Case{5, 45, 1}, Case{4, 0, 4}, Case{2, 720, 1}}) {
        CutBuilder builder;
        auto* copy = new CutSetting;
        copy->Params().type = CutType_Scan;
        copy->Params().numPasses = c.passes;
        copy->Params().anglePerPass = c.angle;
        builder.layerCopies.append(copy);
        CutPlanLayers(builder).normalizeScanPasses();
        EXPECT_EQ(copy->ConstParams().numPasses, c.expected) << c.passes << " x " << c.angle;
    }
    EXPECT_EQ(fullTurnFactor(0.0f), 1);
    EXPECT_EQ(fullTurnFactor(-720.0f), 2);
    EXPECT_EQ(fullTurnFactor(360.0f * 12), 12);
    EXPECT_EQ(fullTurnFactor(360.0f * 22), 2);
}

} // namespace

// Where the head goes once the job is cut is the end of the last block's
// tour; a block cut before another knows only where it starts.
TEST(CutBuilderTest, TheLastBlockEndsTowardTheFinish)
{
    struct Case {
        const char* name;
        bool secondLayer; // a square far up, in a layer cut after the first
        std::optional<Point2> finish;
        QList<float> expectedXs; // of the squares' lower left corners, in cut order
    };
    const QList<Case> cases{
        {"open", false, std::nullopt, {10, 0}},
        {"towards the finish", false, Point2(20, 0), {0, 10}},
        {"a block before the last", true, Point2(20, 0), {10, 0, 0}},
    };
    for (const Case& c : cases) {
        Layer first(0, 0, {CutType_Cut});
        Layer second(1, 1, {CutType_Cut});
        Document doc;
        doc.add(square(first, 10, 0, 0.5f));
        doc.add(square(first, 0, 12, 0.5f));
        if (c.secondLayer)
            doc.add(square(second, 0, 60, 0.5f));
        CutBuilder builder;
        builder.setOption(CutBuilder::OptimizeCuts, true);
        builder.orderSettings.reduceTravel = true;
        builder.orderSettings.byLayer = 0;
        builder.finish = c.finish;
        builder.build(doc.shapes, Point2(0, 0), nullptr, XForm());
        ASSERT_FALSE(builder.canceled) << c.name;
        QList<float> xs;
        for (Shape* s : std::as_const(builder.output))
            xs.append(s->Bounds().x);
        EXPECT_EQ(xs, c.expectedXs) << c.name;
    }
}
