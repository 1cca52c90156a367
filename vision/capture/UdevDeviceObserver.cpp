#include "capture/UdevDeviceObserver.h"

#include <QDebug>

#include <cerrno>
#include <cstring>

#include <libudev.h>
#include <poll.h>

UdevDeviceObserver::UdevDeviceObserver(CaptureBackend::DeviceEvent onEvent_) : onEvent(std::move(onEvent_))
{
    context = udev_new();
    if (context)
        monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "video4linux", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        qDebug().noquote() << "VISION_WINRT: cameras plugged in or out go unnoticed: no udev monitor"
                           << strerror(errno);
        return;
    }
    thread = std::thread([this] { run(); });
}

UdevDeviceObserver::~UdevDeviceObserver()
{
    stopping.store(true);
    if (thread.joinable())
        thread.join();
    if (monitor)
        udev_monitor_unref(monitor);
    if (context)
        udev_unref(context);
}

void UdevDeviceObserver::run()
{
    pollfd waiting{udev_monitor_get_fd(monitor), POLLIN, 0};
    while (!stopping.load()) {
        const int ready = poll(&waiting, 1, pollMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0)
            receive();
    }
}

void UdevDeviceObserver::receive()
{
    udev_device* device = udev_monitor_receive_device(monitor);
    if (!device)
        return;
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    if (action && node && onEvent) {
        const QString what = QString::fromLatin1(action);
        if (what == QLatin1String("add") || what == QLatin1String("change"))
            onEvent(QString::fromLocal8Bit(node), true);
        else if (what == QLatin1String("remove"))
            onEvent(QString::fromLocal8Bit(node), false);
    }
    udev_device_unref(device);
}
