#include "laser/framework/DriverUtilities.h"
#include "base/SeamRegistry.h"

#include "base/LaserEvent.h"

#include <atomic>
#include <cmath>

namespace {
DriverMessageHandler& messageHandler()
{
    static DriverMessageHandler handler;
    return handler;
}

std::atomic<bool> g_failedTransferSound{true};

constexpr float kSamePositionTolerance = 0.0025f;
} // namespace

const SeamRegistration driverMessageSeam("setDriverMessageHandler", [] { return bool(messageHandler()); });

void setDriverMessageHandler(DriverMessageHandler handler)
{
    messageHandler() = std::move(handler);
}

bool showDriverMessage(Protocol* driver, const QString& title, const QString& text, bool askYesNo, bool defaultYes)
{
    if (!messageHandler())
        return false;
    return messageHandler()(driver, title, text, askYesNo, defaultYes);
}

void setFailedTransferSoundEnabled(bool on)
{
    g_failedTransferSound.store(on);
}

bool failedTransferSoundEnabled()
{
    return g_failedTransferSound.load();
}

void playFailedTransferSound()
{
    if (failedTransferSoundEnabled())
        postLaserEvent(LE_DeviceSound);
}

bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) < kSamePositionTolerance;
}
