#include "streams/CalibratedStream.h"

#include "modes/ModeList.h"

#include <gtest/gtest.h>

TEST(StreamModeChoice, SizeFormatAndRateOfTheWantedMode)
{
    ModeList modes;
    modes.addMode(0, QSize(1280, 720), "MJPG", 30, false);
    modes.addMode(1, QSize(640, 480), "MJPG", 30, false);
    modes.addMode(2, QSize(640, 480), "MJPG", 15, false);
    modes.addMode(3, QSize(1920, 1080), "NV12", 5, false);
    modes.addMode(4, QSize(320, 240), "YUY2", 10, false);
    modes.addMode(5, QSize(320, 240), "YUY2", 20, false);
    struct Case {
        const char* what;
        std::optional<QSize> size;
        std::optional<QString> format;
        std::optional<float> fps;
        QString entry;
        float rate;
    };
    const Case cases[] = {
        {"offered size", QSize(640, 480), QString("MJPG"), 20.0f, "640x480 MJPG", 15},
        {"offered size, any format", QSize(320, 240), std::nullopt, 60.0f, "320x240 YUY2", 20},
        {"size not offered: largest of the format", QSize(800, 600), QString("MJPG"), 30.0f, "1280x720 MJPG", 30},
        {"format not offered: largest of all", QSize(640, 480), QString("H264"), 30.0f, "1920x1080 NV12", 5},
        {"no size wanted", std::nullopt, QString("YUY2"), 15.0f, "320x240 YUY2", 10},
        {"no rate wanted: nearest 1", QSize(640, 480), QString("MJPG"), std::nullopt, "640x480 MJPG", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float rate = -1;
        ModeEntry* entry = Vision::CalibratedStream::chooseMode(modes, c.size, c.format, c.fps, &rate);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, c.entry);
        EXPECT_FLOAT_EQ(rate, c.rate);
    }
    ModeList none;
    float rate = -1;
    EXPECT_EQ(Vision::CalibratedStream::chooseMode(none, QSize(1, 1), std::nullopt, 5.0f, &rate), nullptr);
    EXPECT_FLOAT_EQ(rate, 0);
}

TEST(StreamModeChoice, PollingIntervals)
{
    EXPECT_EQ(Vision::CalibratedStream::pollingIntervalMs(0), 0);
    EXPECT_EQ(Vision::CalibratedStream::pollingIntervalMs(0.1f), 0);
    EXPECT_EQ(Vision::CalibratedStream::pollingIntervalMs(30), 33);
    EXPECT_EQ(Vision::CalibratedStream::pollingIntervalMs(2), 500);
}
