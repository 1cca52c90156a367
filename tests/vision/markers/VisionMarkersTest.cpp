// The marker store: averaging over the kept batches, stability, new ids, and
// the expected tag positions.

#include "base/RenderPreferences.h"
#include "markers/FeatureMap.h"
#include "markers/TagGridMap.h"
#include "markers/VisionMarkers.h"

#include <gtest/gtest.h>

namespace {

std::vector<cv::Point2f> tagAt(float x)
{
    return {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
}

} // namespace

TEST(VisionMarkers, MeansCoverTheLastBatchesOnly)
{
    VisionMarkers store(8);
    for (int batch = 0; batch < 9; ++batch)
        store.addDetectionsAt(1000 + batch, {tagAt(float(batch))}, {3});
    // Batches 1 to 8 are kept: x from 1 to 8, mean 4.5.
    const std::vector<cv::Point2f> corners = store.markerCorners(3);
    ASSERT_EQ(corners.size(), size_t(4));
    EXPECT_FLOAT_EQ(corners[0].x, 4.5f);
    EXPECT_FLOAT_EQ(corners[1].x, 14.5f);
    EXPECT_FLOAT_EQ(corners[2].y, 10.0f);
    EXPECT_EQ(store.stability(), 8);
    EXPECT_TRUE(store.markerCorners(4).empty());
}

TEST(VisionMarkers, StabilityFollowsTheBatches)
{
    VisionMarkers store(8);
    store.addDetectionsAt(1, {}, {});
    EXPECT_EQ(store.stability(), 0);
    for (int batch = 0; batch < 8; ++batch) {
        store.addDetectionsAt(10 + batch, {tagAt(0)}, {1});
        EXPECT_EQ(store.stability(), batch + 1);
    }
    store.addDetectionsAt(30, {tagAt(0)}, {1});
    EXPECT_EQ(store.stability(), 8);
    store.addDetectionsAt(31, {}, {});
    EXPECT_EQ(store.stability(), 7);
}

TEST(VisionMarkers, ASmallerCapacityDropsTheOldestBatchesAtOnceAndALargerOneKeepsMore)
{
    VisionMarkers store(8);
    for (int batch = 0; batch < 8; ++batch)
        store.addDetectionsAt(100 + batch, {tagAt(float(batch))}, {3});
    store.setCapacity(2);
    // Batches 6 and 7 stay: x 6 and 7, mean 6.5; the stability is held to the new capacity.
    EXPECT_EQ(store.capacity(), 2);
    EXPECT_FLOAT_EQ(store.markerCorners(3)[0].x, 6.5f);
    EXPECT_EQ(store.stability(), 2);

    store.setCapacity(16);
    for (int batch = 0; batch < 12; ++batch)
        store.addDetectionsAt(200 + batch, {tagAt(10)}, {3});
    EXPECT_EQ(store.stability(), 14);
    store.setCapacity(0);
    EXPECT_EQ(store.capacity(), 1);
}

TEST(VisionMarkers, RefusedAndUnequalBatchesChangeNothing)
{
    VisionMarkers store(8);
    store.addDetectionsAt(1, {tagAt(0)}, {1});
    store.setAcceptNewIds(false);
    store.addDetectionsAt(2, {tagAt(0), tagAt(5)}, {1, 2});
    EXPECT_EQ(store.markerIds(), QList<int>{1});
    EXPECT_EQ(store.detectedMarkers().keys(), QList<int>{1});

    const int stability = store.stability();
    store.addDetectionsAt(3, {tagAt(50)}, {1, 2});
    EXPECT_EQ(store.stability(), stability);
    EXPECT_FLOAT_EQ(store.markerCorners(1)[0].x, 0.0f);
}

TEST(VisionMarkers, ResetForgetsSamplesUntilSeenAgain)
{
    VisionMarkers store(8);
    store.addDetectionsAt(1, {tagAt(0), tagAt(20)}, {1, 2});
    store.resetDetections();
    EXPECT_EQ(store.stability(), 0);
    auto markers = store.detectedMarkers();
    ASSERT_EQ(markers.keys(), (QList<int>{1, 2}));
    EXPECT_TRUE(markers.value(1).empty());
    EXPECT_TRUE(markers.value(2).empty());
    store.addDetectionsAt(2, {tagAt(40)}, {2});
    markers = store.detectedMarkers();
    EXPECT_TRUE(markers.value(1).empty());
    ASSERT_EQ(markers.value(2).size(), size_t(4));
    EXPECT_FLOAT_EQ(markers.value(2)[0].x, 40.0f);
}

TEST(TagPositions, GridRunsAlongRows)
{
    QMap<int, cv::Point3f> map;
    map.insert(14, {99, 99, 99});
    buildTagGridMap({3, 2}, 5.0f, 10, map, 1.0f, 2.0f);
    EXPECT_EQ(map.size(), 6);
    EXPECT_EQ(map.value(14), cv::Point3f(6, 7, 0));
    EXPECT_EQ(map.value(10), cv::Point3f(1, 2, 0));
    EXPECT_EQ(map.value(12), cv::Point3f(11, 2, 0));
}

// A mirroring device burns the tag mirrored, and the detector folds it back
// onto the plain tag's corners: the target's corners keep the document's
// order (the live overhead alignment on a mirrored device checks the pair).
TEST(TagPositions, TagCornersKeepTheDocumentOrderOnAMirroringDevice)
{
    struct Case {
        bool mirrorX;
        bool mirrorY;
        QList<QPointF> corners;
    };
    const QList<Case> cases{
        {false, false, {{12, 18}, {8, 18}, {8, 22}, {12, 22}}},
        {true, false, {{12, 18}, {8, 18}, {8, 22}, {12, 22}}},
        {false, true, {{12, 18}, {8, 18}, {8, 22}, {12, 22}}},
    };
    for (const Case& test : cases) {
        setDeviceMirror(test.mirrorX, test.mirrorY);
        FeatureMap map;
        map.insert(tagFeatureName(7), {{0, 0}});
        addTagCornersFeature(map, {10, 20}, 4.0f, 7);
        EXPECT_EQ(map.value(QStringLiteral("APRILTAG_36h11:7")), test.corners);
    }
    setDeviceMirror(false, false);

    FeatureMap map;
    addFiducialMarker(map, {1, 2}, 3);
    EXPECT_EQ(map.value(QStringLiteral("FIDUCIAL:3")), QList<QPointF>{QPointF(1, 2)});
}
