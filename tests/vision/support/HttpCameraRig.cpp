#include "HttpCameraRig.h"

#include "sources/HTTPVisionDeviceSource.h"

#include <QTest>

HttpCameraRig::HttpCameraRig(const QString& address, float rate, int downloadLimitMb)
    : worker(new HTTPVisionWorker("HTTP:test", "Test camera", downloadLimitMb,
                                  HTTPVisionDeviceSource::CreateProbeGenerator(address, "JPG", rate), nullptr))
{
    worker->setStartRetryInterval(HTTPVisionDeviceSource::frameIntervalMs(rate));
    QObject::connect(worker, &QObject::destroyed, [this] { workerDestroyed = true; });
    thread.start();
    device = std::make_shared<VisionDevice>(worker, &thread);
    device->setId("HTTP:test");
    QObject::connect(device.get(), &QObject::destroyed, [this] { deviceDestroyed = true; });
}

HttpCameraRig::~HttpCameraRig()
{
    release();
    thread.quit();
    thread.wait();
}

ModeList* HttpCameraRig::startAndWait()
{
    // Shared: the callback may come after a wait that gave up.
    auto modes = std::make_shared<ModeList*>(nullptr);
    auto started = std::make_shared<bool>(false);
    device->start([modes, started](ModeList* list) {
        *modes = list;
        *started = true;
    });
    if (!QTest::qWaitFor([&] { return *started; }, waitMs))
        return nullptr;
    return *modes;
}

bool HttpCameraRig::stopAndWait()
{
    auto stopped = std::make_shared<bool>(false);
    device->stop([stopped] { *stopped = true; });
    return QTest::qWaitFor([&] { return *stopped && device->state() == VisionDevice::State::Idle; }, waitMs);
}

bool HttpCameraRig::release()
{
    if (!device)
        return deviceDestroyed && workerDestroyed;
    const bool stopped = stopAndWait();
    device.reset();
    return QTest::qWaitFor([&] { return deviceDestroyed && workerDestroyed; }, waitMs) && stopped;
}
