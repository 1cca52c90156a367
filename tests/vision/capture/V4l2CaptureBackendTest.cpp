#include "capture/RTVisionAPI.h"
#include "capture/V4l2CaptureBackend.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The real back end on a machine without cameras: a fake V4L2 node would
// need the v4l2loopback kernel module, which tests cannot load.
TEST(V4l2CaptureBackend, FoldersWithoutCamerasGiveNone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    V4l2CaptureBackend backend(folder.path());
    EXPECT_TRUE(backend.devices().isEmpty()) << "an empty folder";

    QFile plain(folder.filePath("video0"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a camera");
    plain.close();
    EXPECT_TRUE(backend.devices().isEmpty()) << "a regular file named video0";
    EXPECT_THROW(backend.modes(folder.filePath("video0")), CaptureError);
    EXPECT_THROW(backend.open(folder.filePath("video0"), 0, {}, {}), CaptureError);
    EXPECT_THROW(backend.open(folder.filePath("video9"), 0, {}, {}), CaptureError) << "no such node";
}

TEST(V4l2CaptureBackend, ObserversStopOnceAndTellOfASecondStop)
{
    MessageCapture messages;
    RTVisionAPI api(std::make_shared<V4l2CaptureBackend>());
    api.RT_startDeviceObservers([](const QString&, bool) {});
    api.RT_stopDeviceObservers();
    api.RT_stopDeviceObservers();
    EXPECT_EQ(messages.messages().filter("VISION_WINRT: double stop of device observers").size(), 1);
}
