#include "sources/RTVisionDeviceSource.h"

#include "cameras/VisionDevice.h"
#include "cameras/VisionMetaTypes.h"
#include "sources/UsbSourceFactory.h"
#include "sources/VisionSourceList.h"
#include "workers/RTVisionWorker.h"

#include "FakeCaptureBackend.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Past the list's 100 ms and the enumeration's round trip.
constexpr int rtListQuietMs = 400;

struct SourceRig {
    SourceRig()
    {
        registerVisionMetaTypes();
        backend->addCamera(FakeCaptureBackend::camera("usb-front", "Front"));
        backend->addCamera(FakeCaptureBackend::camera("usb-side", "Side", "YUY2", QSize(32, 16), 120));
        source = new RTVisionDeviceSource(std::make_shared<RTVisionAPI>(backend));
        list.addSource(source);
    }
    std::shared_ptr<VisionDevice> device(const QString& id) const { return list.FindDeviceId(id, false); }

    std::shared_ptr<FakeCaptureBackend> backend = std::make_shared<FakeCaptureBackend>();
    VisionSourceList list;
    RTVisionDeviceSource* source = nullptr;
};

} // namespace

TEST(RTVisionDeviceSource, TheBuiltInFactoryMakesTheMediaCaptureSource)
{
    const std::unique_ptr<VisionDeviceSource> source(makeBuiltInUsbSource(UsbCapture::MediaCapture));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->sourceName(), "WinRT");
}

// Through the source list: cameras plugged in and out keep their devices
// and workers; only lists that change are published, except on refresh.
TEST(RTVisionDeviceSource, CamerasComeAndGoOnTheirDevices)
{
    SourceRig rig;
    QSignalSpy lists(rig.source, &VisionDeviceSource::deviceList);
    QSignalSpy changes(&rig.list, &VisionSourceList::deviceChange);
    rig.source->refreshDevices();
    ASSERT_TRUE(lists.wait(2000));
    EXPECT_EQ(lists.front().at(1).toStringList(), (QStringList{"Front", "Side"}));
    ASSERT_TRUE(changes.wait(2000));

    rig.backend->plug(FakeCaptureBackend::camera("usb-head", "Head"));
    ASSERT_TRUE(lists.wait(2000));
    EXPECT_EQ(lists.back().at(1).toStringList(), (QStringList{"Front", "Side", "Head"}));
    QTest::qWait(rtListQuietMs);
    EXPECT_EQ(changes.count(), 2) << "one notice for the plugged camera";
    const auto head = rig.device("usb-head");
    ASSERT_TRUE(head);
    RTVisionWorker* headWorker = rig.source->worker("usb-head");

    QSignalSpy available(head.get(), &VisionDevice::availableChanged);
    rig.backend->unplug("usb-head");
    ASSERT_TRUE(available.wait(2000));
    EXPECT_EQ(available.back().at(0).toBool(), false);
    EXPECT_EQ(rig.device("usb-head"), head) << "the device stays";
    EXPECT_FALSE(headWorker->isAvailable());
    EXPECT_EQ(lists.back().at(1).toStringList(), (QStringList{"Front", "Side"}));

    rig.backend->plug(FakeCaptureBackend::camera("usb-head", "Head"));
    ASSERT_TRUE(available.wait(2000));
    EXPECT_EQ(available.back().at(0).toBool(), true);
    EXPECT_EQ(rig.device("usb-head"), head);
    EXPECT_EQ(rig.source->worker("usb-head"), headWorker) << "plugged back on its old worker";
    EXPECT_EQ(rig.source->devices().size(), 3);

    const int published = int(lists.count());
    rig.source->groupChanged("usb-front", true); // nothing changed
    QTest::qWait(rtListQuietMs);
    EXPECT_EQ(lists.count(), published);
    rig.source->refreshDevices();
    ASSERT_TRUE(lists.wait(2000));
    EXPECT_EQ(lists.count(), published + 1);
}

// Start, stream, stop, unplug and destroy: every buffer holder the fake made
// is freed once, before its buffers were unmapped, and the subscriber never
// holds more than two frames.
TEST(RTVisionDeviceSource, EveryFrameHolderIsFreedOnce)
{
    MessageCapture messages;
    auto rig = std::make_unique<SourceRig>();
    rig->source->refreshDevices();
    ASSERT_TRUE(QTest::qWaitFor([&rig] { return rig->device("usb-side") != nullptr; }, 2000));
    const auto device = rig->device("usb-side");
    bool started = false;
    device->start([&started](ModeList*) { started = true; });
    ASSERT_TRUE(QTest::qWaitFor([&started] { return started; }, 2000));

    QList<VisionFrame> kept;
    int mostKept = 0;
    int frames = 0;
    bool lettingGo = true;
    QObject consumer; // a slow consumer: it lets go of two frames 30 ms after it has them
    auto streamer = device->Stream(0, 0, 0, 0, [&](VisionFrame frame) {
        ++frames;
        kept.append(frame);
        mostKept = std::max(mostKept, int(kept.size()));
        if (kept.size() == 2)
            QTimer::singleShot(30, &consumer, [&kept, &lettingGo] {
                if (lettingGo)
                    kept.clear();
            });
    }, {});
    ASSERT_TRUE(QTest::qWaitFor([&frames] { return frames >= 12; }, 5000)) << messages.messages().join(QLatin1Char('\n')).toStdString();
    // Then it holds on to two frames: the stream goes on beside them, dropping
    // what it cannot hand over, and the frames are still held when it stops,
    // whenever the machine lets the stop come.
    lettingGo = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept.size() == 2 && device->worker()->droppedFrames() > 0; }, 5000))
        << "held " << kept.size() << ", dropped " << device->worker()->droppedFrames();
    EXPECT_LE(mostKept, 2);

    bool stopped = false;
    device->stop([&stopped] { stopped = true; });
    ASSERT_TRUE(QTest::qWaitFor([&stopped] { return stopped; }, 2000));
    EXPECT_EQ(messages.messages().filter("VISION_WINRT: stopped camera stream 0").size(), 1) << "the subscription ends first";
    EXPECT_FALSE(kept.isEmpty()) << "frames held past their stream";

    rig->backend->unplug("usb-side");
    const auto backend = rig->backend;
    rig.reset(); // the source goes; the device is still held here
    auto counts = backend->counts();
    EXPECT_EQ(counts.unmapped, 0) << "the held frames keep their buffers mapped";
    kept.clear();
    counts = backend->counts();
    EXPECT_EQ(counts.made, counts.freed);
    EXPECT_EQ(counts.freedAfterUnmap, 0);
    EXPECT_EQ(counts.unmapped, counts.opened);
    EXPECT_EQ(backend->observersRunning(), 0);
}

// The source goes while a camera streams and an event is on its way: the
// worker's stream is stopped with it and nothing reaches the destroyed source.
TEST(RTVisionDeviceSource, ALateEventNeverReachesADestroyedSource)
{
    auto rig = std::make_unique<SourceRig>();
    rig->source->refreshDevices();
    ASSERT_TRUE(QTest::qWaitFor([&rig] { return rig->device("usb-front") != nullptr; }, 2000));
    const auto device = rig->device("usb-front");
    bool started = false;
    device->start([&started](ModeList*) { started = true; });
    ASSERT_TRUE(QTest::qWaitFor([&started] { return started; }, 2000));
    auto streamer = device->Stream(0, 0, 0, 0, [](VisionFrame) {}, {});
    QTest::qWait(100);
    rig->backend->plug(FakeCaptureBackend::camera("usb-late", "Late")); // queued to the source
    rig->source->refreshDevices(); // an enumeration on its way
    const auto backend = rig->backend;
    rig.reset();
    QTest::qWait(rtListQuietMs);
    const auto counts = backend->counts();
    EXPECT_EQ(counts.opened, counts.stopped);
    EXPECT_EQ(counts.made, counts.freed);
}
