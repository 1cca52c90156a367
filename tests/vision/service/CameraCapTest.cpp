#include "service/CameraCap.h"

#include "base/TimeStatisticsReciever.h"
#include "cameras/VisionDevice.h"
#include "sources/HTTPVisionDeviceSource.h"

#include "FakeVisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

constexpr int tickWaitMs = 10000;

// A service whose USB sources come from a factory that records the kind asked for.
class CameraCapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.setUsbSourceFactory([this](UsbCapture kind) {
            kinds.append(kind);
            return new FakeVisionDeviceSource(kind == UsbCapture::MediaCapture ? "WinRT" : "Qt6");
        });
    }

    // The capture threads of the service's sources, watched until they go.
    QList<QPointer<QThread>> captureThreads()
    {
        QList<QPointer<QThread>> threads;
        for (VisionDeviceSource* source : service.sources().sources())
            threads.append(source->captureThread());
        return threads;
    }

    CameraCap service;
    QList<UsbCapture> kinds;
};

TEST_F(CameraCapTest, EachCycleMakesAndJoinsItsSourcesAndItsOwnStatistics)
{
    for (const int useMediaCapture : {1, 0}) {
        SCOPED_TRACE(useMediaCapture);
        service.setUseWinRT(useMediaCapture);
        service.Init();
        ASSERT_EQ(service.sources().sources().size(), 2);
        ASSERT_TRUE(service.platformSource());
        EXPECT_EQ(service.platformSource()->sourceName(), useMediaCapture ? "WinRT" : "Qt6");
        EXPECT_EQ(service.sources().sources().at(0), service.platformSource());
        ASSERT_TRUE(service.networkSource());
        EXPECT_EQ(service.sources().sources().at(1), service.networkSource());
        EXPECT_EQ(static_cast<FakeVisionDeviceSource*>(service.platformSource())->refreshCount(), 1);
        const QList<QPointer<QThread>> threads = captureThreads();
        for (const auto& thread : threads)
            EXPECT_TRUE(thread && thread->isRunning());

        ASSERT_TRUE(service.statistics());
        auto* store = dynamic_cast<statistics::TimeStatisticsReciever*>(service.statistics().get());
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->threadRunning());
        ASSERT_TRUE(service.statisticsTimer());
        EXPECT_TRUE(service.statisticsTimer()->isActive());
        EXPECT_EQ(service.statisticsTimer()->interval(), CameraCap::statisticsTickMs);
        // A series nobody holds is dropped by the next tick's housekeeping.
        store->AddBandwidthMetric("probe", "Probe", QDateTime::currentMSecsSinceEpoch());
        EXPECT_EQ(store->metrics().size(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return store->metrics().isEmpty(); }, tickWaitMs));

        QPointer<QObject> storeObject = store;
        service.Shutdown();
        EXPECT_TRUE(service.sources().sources().isEmpty());
        EXPECT_FALSE(service.platformSource());
        EXPECT_FALSE(service.networkSource());
        EXPECT_FALSE(service.statistics());
        EXPECT_FALSE(service.statisticsTimer());
        EXPECT_TRUE(storeObject.isNull()) << "the cycle's own store is released";
        for (const auto& thread : threads)
            EXPECT_TRUE(thread.isNull()) << "joined and deleted";
    }
    EXPECT_EQ(kinds, (QList<UsbCapture>{UsbCapture::MediaCapture, UsbCapture::ToolkitMultimedia}));
}

TEST_F(CameraCapTest, AGivenStoreIsUsedAndNoneIsMade)
{
    statistics::TimeStatisticsReciever store;
    service.setStatisticsStore(&store);
    for (int cycle = 0; cycle < 2; ++cycle) {
        service.Init();
        EXPECT_EQ(service.statistics().get(), &store);
        EXPECT_FALSE(service.statisticsTimer());
        const auto device = service.networkSource()->CreateHTTPCamera("HTTP:desk", "Desk", "http://127.0.0.1:1/",
                                                                      "JPG", 15, 20, service.statistics());
        ASSERT_TRUE(device);
        bool named = false;
        for (const auto& metric : store.metrics())
            named = named || metric->name == "bandwidth/HTTP:desk";
        EXPECT_TRUE(named) << "the network camera's bandwidth goes to the given store";
        service.Shutdown();
        EXPECT_FALSE(service.statistics());
    }
}

TEST_F(CameraCapTest, WithoutAUsbSourceTheNetworkSourceRunsAlone)
{
    service.setUsbSourceFactory([](UsbCapture) { return nullptr; });
    service.Init();
    EXPECT_FALSE(service.platformSource());
    ASSERT_EQ(service.sources().sources().size(), 1);
    EXPECT_EQ(service.sources().sources().at(0), service.networkSource());
    service.Shutdown();
}

// Records the events that reach the toolkit's handling of custom events.
class EventRecordingService : public CameraCap
{
public:
    QList<int> custom;

protected:
    void customEvent(QEvent* event) override { custom.append(event->type()); }
};

TEST(CameraCapEvents, AnEventOfType1022IsConsumedAndOthersGoOn)
{
    EventRecordingService service;
    QEvent consumed(QEvent::Type(1022));
    consumed.ignore();
    EXPECT_TRUE(QCoreApplication::sendEvent(&service, &consumed));
    EXPECT_TRUE(consumed.isAccepted());
    EXPECT_TRUE(service.custom.isEmpty());
    QEvent other(QEvent::Type(1023));
    QCoreApplication::sendEvent(&service, &other);
    EXPECT_EQ(service.custom, QList<int>{1023});
}

TEST_F(CameraCapTest, StreamAndDestroyCameraWithoutADeviceDoNothing)
{
    bool called = false;
    EXPECT_FALSE(service.Stream(nullptr, 0, 15, 0, 0, 0, [&](VisionFrame) { called = true; }, [&] { called = true; }));
    EXPECT_FALSE(called);
    service.DestroyCamera(nullptr); // no network source yet
    service.Init();
    const auto device = service.networkSource()->CreateHTTPCamera("HTTP:a", "A", "http://127.0.0.1:1/", "JPG", 15,
                                                                  20, nullptr);
    service.DestroyCamera(device);
    EXPECT_FALSE(service.networkSource()->FindDevice("HTTP:a"));
    // A device that never started has no modes: an empty subscription.
    const auto streamer = service.Stream(device, 0, 15, 0, 0, 0, nullptr, [&] { called = true; });
    ASSERT_TRUE(streamer);
    EXPECT_EQ(streamer->deviceMode, -1);
    EXPECT_FALSE(called);
    service.Shutdown();
}

TEST(CameraService, IsOneServiceMadeOnFirstUse)
{
    CameraCap& first = cameraService();
    EXPECT_EQ(&first, &cameraService());
    EXPECT_EQ(first.useWinRT(), 1) << "media capture is the default";
    EXPECT_FALSE(first.networkSource()) << "no sources before Init";
}

} // namespace
