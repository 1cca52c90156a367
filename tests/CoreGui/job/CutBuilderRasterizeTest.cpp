#include "job/CutBuilder.h"

#include "shapes/BitmapShape.h"
#include "base/CriticalMessage.h"
#include "CoreGui/job/CutPlanFixtures.h"
#include "image/DitherMode.h"
#include "GlobalStateFixture.h"
#include "CoreGui/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Burns {
    int horizontal = 0;
    int vertical = 0;
    int other = 0;
    int points = 0; // overscan and travel points
    float minX = 1e9f;
    float maxX = -1e9f;
};

Burns burnsOf(const Shape* s)
{
    Burns b;
    const auto* p = static_cast<const PathShape*>(s);
    for (const PathPrim& prim : p->prims) {
        const Point2 a = p->verts.at(prim.p0).pos();
        const Point2 z = p->verts.at(prim.p1).pos();
        b.minX = std::min({b.minX, a.x, z.x});
        b.maxX = std::max({b.maxX, a.x, z.x});
        if (prim.p0 == prim.p1)
            ++b.points;
        else if (std::abs(a.y - z.y) < 1e-3f)
            ++b.horizontal;
        else if (std::abs(a.x - z.x) < 1e-3f)
            ++b.vertical;
        else
            ++b.other;
    }
    return b;
}

// A fill layer scanning at 1 mm.
Layer fillLayer(int passes = 1, float anglePerPass = 0.0f)
{
    Layer fill(1, 0, {CutType_Scan});
    fill.sub(0).interval = 1.0f;
    fill.sub(0).numPasses = passes;
    fill.sub(0).anglePerPass = anglePerPass;
    return fill;
}

struct Build {
    CutBuilder builder;
    QStringList messages;

    explicit Build(Protocol* driver, Document& doc, int byLayer = -1)
    {
        setCriticalMessageHandler([this](const QString& title, const QString& text) { messages << title + "|" + text; });
        builder.orderSettings.byLayer = byLayer;
        builder.build(doc.shapes, Point2(), driver, XForm());
    }
    ~Build() { setCriticalMessageHandler({}); }
    const QList<Shape*>& plan() const { return builder.output; }
};

TEST(CutBuilderRasterizeTest, AngleStepsScanIntoOnePath)
{
    const struct {
        int passes;
        float perPass;
        int horizontal, vertical;
    } cases[] = {{8, 90.0f, 20, 20}, {2, 90.0f, 10, 10}, {4, 180.0f, 20, 0}, {1, 90.0f, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passes);
        Layer fill = fillLayer(c.passes, c.perPass);
        Document doc;
        doc.add(square(fill, 0, 0, 10));
        Build b(nullptr, doc);
        ASSERT_EQ(b.plan().size(), 1);
        const Burns burns = burnsOf(b.plan()[0]);
        EXPECT_EQ(burns.horizontal, c.horizontal);
        EXPECT_EQ(burns.vertical, c.vertical);
        EXPECT_TRUE(static_cast<PathShape*>(b.plan()[0])->outputFlags & PathShape::ScanOutput);
    }
}

TEST(CutBuilderRasterizeTest, MirroredDevicesScanAtTheOppositeAngle)
{
    UserDevice record;
    record.MirrorY = true;
    TestDriver driver;
    driver.attach(&record);
    for (auto [angle, expected] : {std::pair{30.0f, -150.0f}, std::pair{0.0f, 180.0f}}) {
        Layer fill = fillLayer();
        fill.sub(0).angle = angle;
        Document doc;
        doc.add(square(fill, 0, 0, 10));
        Build b(&driver, doc);
        ASSERT_EQ(b.plan().size(), 1);
        EXPECT_NEAR(static_cast<PathShape*>(b.plan()[0])->scanAngle, expected, 1e-3f);
    }
}

TEST(CutBuilderRasterizeTest, OverscanOnlyForDriversThatUseTheSetting)
{
    for (bool gcode : {true, false}) {
        TestDriver driver;
        driver.gcode = gcode;
        Layer fill = fillLayer();
        fill.sub(0).overscanPercent = 2.5f;
        fill.sub(0).speed = 100.0f;
        Document doc;
        doc.add(square(fill, 0, 0, 10));
        Build b(&driver, doc);
        ASSERT_EQ(b.plan().size(), 1);
        const Burns burns = burnsOf(b.plan()[0]);
        EXPECT_EQ(burns.points, gcode ? 20 : 0);
        EXPECT_NEAR(burns.minX, gcode ? -2.5f : 0.0f, 1e-3f);
        EXPECT_NEAR(burns.maxX, gcode ? 12.5f : 10.0f, 1e-3f);
    }
}

TEST(CutBuilderRasterizeTest, GantryMergeGapFollowsTheSpeed)
{
    // A U whose arms stand 3 mm apart: merged at 100 mm/s (gap 4 mm), apart at 50 mm/s (2 mm).
    for (auto [speed, sweeps] : {std::pair{100.0f, 1}, std::pair{50.0f, 2}}) {
        TestDriver driver;
        Layer fill = fillLayer();
        fill.sub(0).floodFill = true;
        fill.sub(0).speed = speed;
        fill.sub(0).bidir = false;
        Document doc;
        PathShape* u = doc.add(
            pathfix::polyline({{0, 0}, {23, 0}, {23, 10}, {13, 10}, {13, 2}, {10, 2}, {10, 10}, {0, 10}}, true).release());
        u->cutSetting = &fill.setting;
        Build b(&driver, doc);
        ASSERT_EQ(b.plan().size(), 1);
        const auto* p = static_cast<const PathShape*>(b.plan()[0]);
        int restarts = 1;
        float lastY = -1e9f;
        for (const PathPrim& prim : p->prims) {
            const float y = p->verts.at(prim.p0).vy;
            restarts += y < lastY - 1e-3f ? 1 : 0;
            lastY = y;
        }
        EXPECT_EQ(restarts, sweeps) << speed;
    }
}

TEST(CutBuilderRasterizeTest, GalvoFloodFillSnakesThroughTheLayerAndGantryScansItemsApart)
{
    for (bool galvo : {true, false}) {
        TestDriver driver;
        driver.galvo = galvo;
        Layer fill = fillLayer();
        fill.sub(0).floodFill = true;
        Document doc;
        doc.add(square(fill, 0, 0, 10));
        doc.add(square(fill, 30, 0, 10));
        Build b(&driver, doc);
        ASSERT_EQ(b.plan().size(), galvo ? 1 : 2);
        int burns = 0;
        int links = 0;
        for (Shape* s : b.plan()) {
            const Burns x = burnsOf(s);
            burns += x.horizontal;
            links += x.vertical;
        }
        EXPECT_EQ(burns, 20);
        EXPECT_EQ(links, galvo ? 18 : 0);
    }
}

TEST(CutBuilderRasterizeTest, GlobalRepeatKeepsLaterPassesAndTheGalvoRunRepeatsThem)
{
    TestDriver driver;
    driver.galvo = true;
    Layer fill = fillLayer();
    fill.setting.globalRepeat = 3;
    Document doc;
    doc.add(square(fill, 0, 0, 10));
    Build b(&driver, doc, 0);
    ASSERT_EQ(b.builder.scanPassSets.size(), 1);
    const ScanPassSet* set = *b.builder.scanPassSets.begin();
    EXPECT_EQ(set->laterPasses.size(), 2);
    ASSERT_EQ(b.plan().size(), 3);
    EXPECT_EQ(b.plan()[0], set->first);
    for (Shape* s : b.plan())
        EXPECT_EQ(burnsOf(s).horizontal, 10);
}

TEST(CutBuilderRasterizeTest, OffsetFillsMakeMarkedRingsAndDropShapesWithoutArea)
{
    Layer offset(1, 0, {CutType_Offset});
    offset.sub(0).interval = 1.0f;
    Document doc;
    doc.add(square(offset, 0, 0, 10));
    PathShape* flat = doc.add(pathfix::polyline({{20, 0}, {30, 0}}, true).release());
    flat->cutSetting = &offset.setting;
    Build b(nullptr, doc);
    ASSERT_EQ(b.plan().size(), 1);
    auto* rings = static_cast<PathShape*>(b.plan()[0]);
    EXPECT_TRUE(rings->outputFlags & PathShape::OffsetOutput);
    EXPECT_EQ(rings->prims.size(), 5 * 4);
    EXPECT_NEAR(rings->Bounds().w, 10.0f, 1e-3f);
}

TEST(CutBuilderRasterizeTest, AFillWithoutALineIntervalIsLeftOutWithAMessage)
{
    Layer fill = fillLayer();
    fill.sub(0).interval = 0.0f;
    Layer cut(0, 1, {CutType_Cut});
    Document doc;
    doc.add(square(fill, 0, 0, 10));
    doc.add(square(cut, 20, 0, 10));
    Build b(nullptr, doc);
    EXPECT_FALSE(b.builder.canceled);
    ASSERT_EQ(b.plan().size(), 1);
    EXPECT_EQ(b.plan()[0]->cutSetting->ConstParams().type, CutType_Cut);
    ASSERT_EQ(b.messages.size(), 1);
    EXPECT_TRUE(b.messages[0].contains("interval"));
}

class CutBuilderImageTest : public GlobalStateFixture
{
protected:
    CutBuilderImageTest()
    {
        layer.setting.dpi = 254.0f; // lines 0.1 mm apart
        layer.setting.ditherMode = Dither_Threshold;
    }
    // The stand-in document becomes current in the fresh global state.
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        current.emplace();
    }
    void TearDown() override
    {
        current.reset();
        GlobalStateFixture::TearDown();
    }

    // A bitmap of 20 x 20 pixels of mm each, centred at (x, 0), dark in its
    // left darkColumns columns.
    BitmapShape* bitmap(float x, int darkColumns, float mm = 0.5f)
    {
        QImage image = imagefix::grey(20, 20, [=](int column, int) { return column < darkColumns ? 0 : 255; });
        const int dpm = int(std::lround(1000.0 / mm));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        auto* b = new BitmapShape;
        EXPECT_TRUE(b->SetImage(image, false, true));
        b->SetTransform(XForm(Point2(x, 0)));
        b->fileName = "photo.png";
        b->cutSetting = &layer.setting;
        return doc.add(b);
    }

    std::optional<imagefix::CurrentDocument> current;
    Layer layer{2, 0, {CutType_Image}};
    Document doc;
};

TEST_F(CutBuilderImageTest, ImagesAreScannedOneByOneOrMergedByLayer)
{
    // Two 10 mm bitmaps, dark in their left 4 mm: at x -5..-1 and 15..19.
    bitmap(0.0f, 8);
    bitmap(20.0f, 8);
    for (const ScanOptimisation scanOpt : {ScanOptimisation::Individual, ScanOptimisation::MergeAll}) {
        SCOPED_TRACE(static_cast<int>(scanOpt));
        layer.sub(0).scanOpt = scanOpt;
        Build b(nullptr, doc);
        ASSERT_FALSE(b.builder.canceled);
        EXPECT_TRUE(b.messages.isEmpty());
        const bool merged = scanOpt == ScanOptimisation::MergeAll;
        ASSERT_EQ(b.plan().size(), merged ? 1 : 2);
        QList<Burns> scans;
        for (Shape* s : b.plan()) {
            EXPECT_TRUE(static_cast<PathShape*>(s)->outputFlags & PathShape::ScanOutput);
            scans.append(burnsOf(s));
        }
        std::sort(scans.begin(), scans.end(), [](const Burns& x, const Burns& y) { return x.minX < y.minX; });
        for (qsizetype i = 0; i < scans.size(); ++i) {
            const Burns& burns = scans[i];
            EXPECT_EQ(burns.other + burns.vertical, 0);
            // One burn per 0.1 mm row of each 10 mm bitmap.
            EXPECT_NEAR(burns.horizontal, merged ? 200 : 100, 2);
            EXPECT_NEAR(burns.minX, i == 0 ? -5.0f : 15.0f, 0.1f);
            EXPECT_NEAR(burns.maxX, i == 0 && !merged ? -1.0f : 19.0f, 0.1f);
        }
    }
}

TEST_F(CutBuilderImageTest, PassThroughImagesAreScannedOneLinePerPixelRow)
{
    // 20 rows of 0.5 mm, the left 8 columns dark; the layer asks for 0.1 mm lines.
    bitmap(0.0f, 8);
    layer.setting.passThrough = true;
    const struct {
        float angle;
        float scanned;
        int horizontal, vertical;
        // Vertical lines run along the dark columns' centres; rows are sampled
        // half a pixel off the image's edge, against the scan direction.
        float minX, maxX;
    } cases[] = {{30.0f, 0.0f, 20, 0, -5.25f, -1.25f},
                 {60.0f, 90.0f, 0, 8, -4.75f, -1.25f},
                 {-135.0f, -180.0f, 20, 0, -4.75f, -0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        layer.sub(0).angle = c.angle;
        Build b(nullptr, doc);
        ASSERT_EQ(b.plan().size(), 1);
        auto* scan = static_cast<PathShape*>(b.plan()[0]);
        EXPECT_FLOAT_EQ(scan->scanAngle, c.scanned);
        const Burns burns = burnsOf(scan);
        EXPECT_EQ(burns.horizontal, c.horizontal);
        EXPECT_EQ(burns.vertical, c.vertical);
        EXPECT_NEAR(burns.minX, c.minX, 0.1f);
        EXPECT_NEAR(burns.maxX, c.maxX, 0.1f);
    }
}

TEST_F(CutBuilderImageTest, ThreeDSlicesReplaceTheImageAndAreNotScannedAgain)
{
    bitmap(0.0f, 8);
    layer.setting.ditherMode = Dither_3DSlice;
    layer.sub(0).numPasses = 3;
    Build b(nullptr, doc);
    ASSERT_FALSE(b.builder.canceled);
    ASSERT_EQ(b.plan().size(), 1);
    const Burns burns = burnsOf(b.plan()[0]);
    // The dark part lies below every slice level: burned once per slice.
    EXPECT_NEAR(burns.horizontal, 3 * 100, 6);
    EXPECT_NEAR(burns.minX, -5.0f, 0.15f);
    EXPECT_NEAR(burns.maxX, -1.0f, 0.15f);
}

TEST_F(CutBuilderImageTest, CancellingTheSlicesStopsTheJob)
{
    bitmap(0.0f, 8);
    layer.setting.ditherMode = Dither_3DSlice;
    layer.sub(0).numPasses = 3;
    RecordingProgressFactory progress;
    progress.cancelWhen = [](const ProgressRequest& request) { return request.label == "Generating 3D slices..."; };
    Build b(nullptr, doc);
    EXPECT_TRUE(b.builder.canceled);
    ASSERT_EQ(progress.logs.size(), 2);
    EXPECT_EQ(progress.logs[1]->request.label, "Generating 3D slices...");
    EXPECT_EQ(progress.openCount(), 0);
}

TEST_F(CutBuilderImageTest, AnImageThatCannotBeScannedStopsTheJob)
{
    // 100 mm at 0.001 mm per line: far more pixels than a raster may hold.
    bitmap(0.0f, 8, 5.0f);
    layer.setting.dpi = 25400.0f;
    for (const ScanOptimisation scanOpt : {ScanOptimisation::Individual, ScanOptimisation::MergeAll}) {
        SCOPED_TRACE(static_cast<int>(scanOpt));
        layer.sub(0).scanOpt = scanOpt;
        Build b(nullptr, doc);
        EXPECT_TRUE(b.builder.canceled);
        ASSERT_EQ(b.messages.size(), 1);
        EXPECT_TRUE(b.messages[0].contains("photo.png"));
    }
}

TEST(CutBuilderRasterizeTest, GantryCrossHatchFollowsAsAnItemOfItsOwn)
{
    Layer fill = fillLayer();
    fill.sub(0).crossHatch = true;
    Document doc;
    doc.add(square(fill, 0, 0, 10));
    TestDriver gcode;
    gcode.gcode = true;
    for (Protocol* driver : {static_cast<Protocol*>(nullptr), static_cast<Protocol*>(&gcode)}) {
        Build b(driver, doc);
        Burns all;
        for (Shape* s : b.plan()) {
            const Burns one = burnsOf(s);
            all.horizontal += one.horizontal;
            all.vertical += one.vertical;
        }
        // Both directions, each scanned once.
        EXPECT_EQ(b.plan().size(), driver ? 1 : 2);
        EXPECT_EQ(all.horizontal, 10);
        EXPECT_EQ(all.vertical, 10);
    }
}

} // namespace
