#include "service/CameraCap.h"

#include "base/TimeStatisticsReciever.h"
#include "cameras/VisionMetaTypes.h"
#include "sources/HTTPVisionDeviceSource.h"
#include "sources/VisionDeviceSource.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QMetaType>
#include <QTimer>

CameraCap::CameraCap() : usbFactory(makeBuiltInUsbSource)
{
    registerVisionMetaTypes();
    qRegisterMetaType<QVCamInfo>("QVCamInfo");
}

CameraCap::~CameraCap()
{
    Shutdown();
}

void CameraCap::setUsbSourceFactory(UsbSourceFactory factory)
{
    usbFactory = factory ? std::move(factory) : UsbSourceFactory(makeBuiltInUsbSource);
}

void CameraCap::setStatisticsStore(statistics::TimeStatistics* store)
{
    givenStore = store;
}

void CameraCap::startOwnStatistics()
{
    auto* receiver = new statistics::TimeStatisticsReciever;
    statisticsStore = Statistics(receiver, [](statistics::TimeStatistics* store) { delete store; });
    receiver->StartThread(0); // the store's own queue size
    housekeepingTimer = new QTimer(receiver);
    housekeepingTimer->setInterval(statisticsTickMs);
    // Drops the series no worker holds any more. The service's own store has
    // no window to redraw: the program's store has one, and its own tick.
    connect(housekeepingTimer, &QTimer::timeout, receiver, [receiver] { receiver->Housekeeping(); });
    housekeepingTimer->start();
}

void CameraCap::stopOwnStatistics()
{
    if (housekeepingTimer) {
        housekeepingTimer->stop();
        delete housekeepingTimer;
        housekeepingTimer = nullptr;
    }
    if (statisticsStore && statisticsStore.get() != givenStore)
        statisticsStore->StopThread();
    statisticsStore.reset();
}

void CameraCap::Init(QWidget*)
{
    if (!statisticsStore) {
        if (givenStore)
            statisticsStore = Statistics(givenStore, [](statistics::TimeStatistics*) {}); // not owned
        else
            startOwnStatistics();
    }
    connect(&list, &VisionSourceList::deviceChange, this, &CameraCap::devicesChanged, Qt::UniqueConnection);
    const UsbCapture kind = useMediaCapture ? UsbCapture::MediaCapture : UsbCapture::ToolkitMultimedia;
    usbSource = usbFactory(kind);
    if (usbSource)
        list.addSource(usbSource);
    httpSource = new HTTPVisionDeviceSource;
    list.addSource(httpSource);
    for (VisionDeviceSource* source : list.sources())
        source->refreshDevices();
}

void CameraCap::Shutdown()
{
    list.clear();
    usbSource = nullptr;
    httpSource = nullptr;
    stopOwnStatistics();
}

std::shared_ptr<VisionStreamer> CameraCap::Stream(const std::shared_ptr<VisionDevice>& device, int modeIndex,
                                                  float fps, int skipFrames, int frameCount, float maxRate,
                                                  VisionDevice::FrameCallback onFrame,
                                                  VisionDevice::StopCallback onFinished)
{
    if (!device)
        return {};
    return device->streamMode(modeIndex, fps, skipFrames, frameCount, maxRate, std::move(onFrame),
                              std::move(onFinished));
}

void CameraCap::DestroyCamera(const std::shared_ptr<VisionDevice>& device)
{
    if (httpSource && device)
        httpSource->DestroyCamera(device);
}

bool CameraCap::event(QEvent* event)
{
    if (event->type() == QEvent::Type(eventConsumed)) {
        event->accept();
        return true;
    }
    return QObject::event(event);
}

void CameraCap::devicesChanged()
{
    emit deviceListChanged();
}

namespace {

CameraCap* service = nullptr;

void freeCameraService()
{
    delete service;
    service = nullptr;
}

} // namespace

CameraCap& cameraService()
{
    Q_ASSERT(QCoreApplication::instance());
    if (!service) {
        service = new CameraCap;
        qAddPostRoutine(freeCameraService);
    }
    return *service;
}
