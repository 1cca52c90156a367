#include "camera/overlay/OverlayScanPositions.h"

#include "OverlayRecords.h"

#include "device/CameraTypes.h"
#include "device/SensorModes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double tileX = 60.0;
constexpr double bedW = 400.0;

// The bed span one tile covers from a head position.
struct Tile {
    double from, to;
};
Tile tileAt(double head, double offset, double tile)
{
    return {head - offset - tile / 2, head - offset + tile / 2};
}

} // namespace

TEST(OverlayScanPositions, AnAreaNarrowerThanATileGetsOneStopAtItsMiddlePlusTheOffset)
{
    EXPECT_EQ(overlayScanPositions(0, bedW, 5, tileX, 100, 130), QList<double>{120});
    EXPECT_EQ(overlayScanPositions(0, bedW, 0, tileX, 100, 160), QList<double>{130});
    // An area of no width still has its one stop.
    EXPECT_EQ(overlayScanPositions(0, bedW, -3, tileX, 50, 50), QList<double>{47});
}

TEST(OverlayScanPositions, TwoAndAHalfTilesGetThreeStopsFlushWithTheArea)
{
    for (const double offset : {0.0, 7.0, -12.0}) {
        SCOPED_TRACE(offset);
        const QList<double> xs = overlayScanPositions(0, bedW, offset, tileX, 100, 250);
        ASSERT_EQ(xs.size(), 3);
        EXPECT_DOUBLE_EQ(tileAt(xs[0], offset, tileX).from, 100);
        EXPECT_DOUBLE_EQ(tileAt(xs[1], offset, tileX).from, 145); // centred: 175 - 30
        EXPECT_DOUBLE_EQ(tileAt(xs[2], offset, tileX).to, 250);
    }
}

TEST(OverlayScanPositions, AHeadOffsetShortensTheReachSoEveryStopStaysOnTheBed)
{
    struct Case {
        double offset;
        double firstTileFrom, lastTileTo;
    };
    // Left of the view (-50): the first tile can start only at 20; right (+50): the last ends at 380.
    for (const Case c : {Case{-50, 20, 400}, Case{50, 0, 380}, Case{-30, 0, 400}, Case{30, 0, 400}}) {
        SCOPED_TRACE(c.offset);
        const QList<double> xs = overlayScanPositions(0, bedW, c.offset, tileX, 0, bedW);
        ASSERT_GE(xs.size(), 2);
        for (const double x : xs) {
            EXPECT_GE(x, 0.0);
            EXPECT_LE(x, bedW);
            EXPECT_GE(tileAt(x, c.offset, tileX).from, -1e-9);
            EXPECT_LE(tileAt(x, c.offset, tileX).to, bedW + 1e-9);
        }
        EXPECT_NEAR(tileAt(xs.first(), c.offset, tileX).from, c.firstTileFrom, 1e-9);
        EXPECT_NEAR(tileAt(xs.last(), c.offset, tileX).to, c.lastTileTo, 1e-9);
    }
}

TEST(OverlayScanPositions, NoTileSizeOrNoReachGivesNoStops)
{
    for (const double tile : {0.0, -60.0, std::numeric_limits<double>::quiet_NaN(), 1e-9}) {
        SCOPED_TRACE(tile);
        EXPECT_TRUE(overlayScanPositions(0, bedW, 0, tile, 0, bedW).isEmpty());
    }
    EXPECT_TRUE(overlayScanPositions(0, bedW, 0, tileX, 300, 200).isEmpty()); // reversed area
    EXPECT_TRUE(overlayScanPositions(0, bedW, 0, tileX, 500, 600).isEmpty()); // beyond the bed
    EXPECT_TRUE(overlayScanStops({}, {1, 2}, false, false).isEmpty());
    EXPECT_TRUE(overlayScanStops({1, 2}, {}, false, false).isEmpty());
}

TEST(OverlayScanPositions, StopsSnakeFromTheFarRowUnlessTheDeviceMirrors)
{
    const QList<double> xs{10, 20, 30};
    const QList<double> ys{1, 2};
    struct Case {
        bool mirrorX, mirrorY;
        QList<QPointF> stops;
    };
    const Case cases[] = {
        {false, false, {{10, 2}, {20, 2}, {30, 2}, {30, 1}, {20, 1}, {10, 1}}},
        {true, false, {{30, 2}, {20, 2}, {10, 2}, {10, 1}, {20, 1}, {30, 1}}},
        {false, true, {{10, 1}, {20, 1}, {30, 1}, {30, 2}, {20, 2}, {10, 2}}},
        {true, true, {{30, 1}, {20, 1}, {10, 1}, {10, 2}, {20, 2}, {30, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror x " << c.mirrorX << " y " << c.mirrorY);
        EXPECT_EQ(overlayScanStops(xs, ys, c.mirrorX, c.mirrorY), c.stops);
    }
    // One column: the x index stays while the rows change.
    EXPECT_EQ(overlayScanStops({5}, {1, 2, 3}, false, false), (QList<QPointF>{{5, 3}, {5, 2}, {5, 1}}));
}

TEST(OverlayScanPositions, TheGeometryComesFromTheHeadCamerasAlignmentAtTheFrameSize)
{
    UserDeviceCamera camera;
    camera.setMountType(MountHead);
    const QJsonObject grid{{"HeadOffsetX", 12.5}, {"HeadOffsetY", -8.0}, {"TileGridX", 60.0}, {"TileGridY", 45.0}};
    camera.ImageAlignments = {alignmentRecord(cv::Matx33d::eye(), 5000, {1280, 960}, 0.0, grid)};
    // Its two modes show the whole sensor.
    SensorModes modes;
    modes.add({1280, 960}, SensorWindow{QRect(0, 0, 2560, 1920)});
    modes.add({640, 480}, SensorWindow{QRect(0, 0, 2560, 1920)});
    const std::optional<OverlayScanGeometry> geometry = overlayScanGeometry(camera, {640, 480}, modes);
    ASSERT_TRUE(geometry);
    EXPECT_DOUBLE_EQ(geometry->dpm, 2500); // the alignment's, at half its width
    EXPECT_FALSE(overlayScanGeometry(camera, {640, 480}, SensorModes())) << "a mode the camera does not place";
    EXPECT_EQ(geometry->headOffset, QPointF(12.5, -8.0));
    EXPECT_EQ(geometry->tile, QSizeF(60, 45));

    // Without a tile grid the scan has no stops rather than endless ones.
    camera.ImageAlignments = {alignmentRecord(cv::Matx33d::eye(), 5000, {1280, 960})};
    const std::optional<OverlayScanGeometry> bare = overlayScanGeometry(camera, {1280, 960}, SensorModes());
    ASSERT_TRUE(bare);
    EXPECT_TRUE(overlayScanPositions(0, bedW, bare->headOffset.x(), bare->tile.width(), 0, bedW).isEmpty());

    camera.ImageAlignments.clear();
    EXPECT_FALSE(overlayScanGeometry(camera, {1280, 960}, SensorModes()));
}

TEST(OverlayScanPositions, TheScanResolutionIsRaisedToTheMinimumThenCapped)
{
    const QSizeF bed(400, 300);
    EXPECT_DOUBLE_EQ(overlayScanDpm(2500, 0, 8, bed), 2500);
    EXPECT_DOUBLE_EQ(overlayScanDpm(2500, 3000, 8, bed), 3000);
    EXPECT_DOUBLE_EQ(overlayScanDpm(2500, 3000, 1, bed), 2560); // 1024 pixels over 400 mm
    EXPECT_DOUBLE_EQ(overlayScanDpm(50000, 0, 0, bed), 50000);  // size 0: no cap
}
