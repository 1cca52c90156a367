#include "device/SensorModes.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <optional>

namespace {

const QRect wholeSensor(0, 0, 1920, 1080);

// Where a sensor point lands in the frames of a mode that shows `crop`
// resampled to `size`, pixel centres on whole numbers.
cv::Point2d pixelOf(cv::Point2d sensor, QSize size, const QRect& crop)
{
    return {(sensor.x - crop.x() + 0.5) * size.width() / crop.width() - 0.5,
            (sensor.y - crop.y() + 0.5) * size.height() / crop.height() - 0.5};
}

cv::Point2d mapped(const FrameMapping& mapping, cv::Point2d p)
{
    const cv::Vec3d q = mapping.matrix() * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}

struct Mode {
    QSize size;
    std::optional<QRect> crop; // none: the camera does not say
    QSize pixelAspect{1, 1};
};

} // namespace

// A calibration or alignment made at one mode reaches another only where the
// camera says where both lie on its sensor, and the other shows no more of it.
TEST(SensorModes, AMappingIsKnownOnlyWhereTheCameraPlacesBothModes)
{
    const struct {
        const char* name;
        Mode made;
        Mode frame;
        bool known;
        bool sameArea;
    } cases[] = {
        {"the whole sensor scaled down", {{1920, 1080}, wholeSensor}, {{1280, 720}, wholeSensor}, true, true},
        {"the middle of the sensor cut", {{1920, 1080}, wholeSensor}, {{1280, 720}, QRect(320, 180, 1280, 720)}, true, false},
        {"a 4:3 cut scaled", {{1920, 1080}, wholeSensor}, {{960, 720}, QRect(240, 0, 1440, 1080)}, true, false},
        {"the whole sensor squeezed, used at a 4:3 cut", {{1440, 1080}, wholeSensor}, {{960, 720}, QRect(240, 0, 1440, 1080)},
         true, false},
        {"crops a sensor pixel apart", {{1920, 1080}, wholeSensor}, {{1280, 720}, QRect(1, 0, 1919, 1080)}, true, true},
        {"a mode showing more of the sensor", {{960, 720}, QRect(240, 0, 1440, 1080)}, {{1440, 1080}, wholeSensor}, false,
         false},
        {"a mode the camera does not place", {{1920, 1080}, wholeSensor}, {{1280, 720}, std::nullopt}, false, false},
        {"a made mode the camera does not place", {{1920, 1080}, std::nullopt}, {{1280, 720}, wholeSensor}, false, false},
        {"crops in grids of different pixels", {{1920, 1080}, wholeSensor}, {{1280, 720}, wholeSensor, {2, 1}}, false, false},
        {"the same size, placed or not", {{1920, 1080}, std::nullopt}, {{1920, 1080}, std::nullopt}, true, true},
        {"no size", {{0, 1080}, wholeSensor}, {{1280, 720}, wholeSensor}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SensorModes modes;
        for (const Mode& mode : {c.made, c.frame})
            modes.add(mode.size, mode.crop ? std::optional(SensorWindow{*mode.crop, mode.pixelAspect}) : std::nullopt);
        const std::optional<FrameMapping> mapping = modes.mapping(c.made.size, c.frame.size);
        ASSERT_EQ(mapping.has_value(), c.known);
        if (!mapping)
            continue;
        EXPECT_EQ(mapping->sameArea, c.sameArea);
        if (!c.made.crop || !c.frame.crop)
            continue; // the identity of one size
        // Sensor points inside the frame's part land where the made mode saw them.
        const QRect& f = *c.frame.crop;
        for (const cv::Point2d sensor : {cv::Point2d(f.left(), f.top()), cv::Point2d(f.right(), f.bottom()),
                                         cv::Point2d(f.center().x() + 17.25, f.center().y() - 40.5)}) {
            const cv::Point2d expected = pixelOf(sensor, c.made.size, *c.made.crop);
            const cv::Point2d actual = mapped(*mapping, pixelOf(sensor, c.frame.size, f));
            EXPECT_NEAR(actual.x, expected.x, 1e-9) << sensor;
            EXPECT_NEAR(actual.y, expected.y, 1e-9) << sensor;
        }
    }
}

TEST(SensorModes, ASizeTheCameraPlacesTwiceAtOddsIsNotPlaced)
{
    SensorModes modes;
    modes.add({1920, 1080}, SensorWindow{wholeSensor});
    modes.add({1280, 720}, SensorWindow{wholeSensor});
    modes.add({1280, 720}, SensorWindow{wholeSensor}); // another rate or format, placed alike
    ASSERT_TRUE(modes.mapping({1920, 1080}, {1280, 720}));
    modes.add({1280, 720}, SensorWindow{QRect(320, 180, 1280, 720)}); // a format that cuts instead
    EXPECT_FALSE(modes.window({1280, 720}));
    EXPECT_FALSE(modes.mapping({1920, 1080}, {1280, 720}));
    modes.add({1280, 720}, SensorWindow{wholeSensor});
    EXPECT_FALSE(modes.mapping({1920, 1080}, {1280, 720})) << "once at odds, unknown for good";
    modes.add({640, 360}, SensorWindow{QRect(0, 0, 0, 1080)});
    EXPECT_FALSE(modes.window({640, 360})) << "an empty crop places nothing";
}
