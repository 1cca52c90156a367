#include "laser/framework/DriverUtilities.h"
#include "base/SeamRegistry.h"

#include "base/LaserEvent.h"

#include <atomic>
#include <cmath>

namespace {
TargetFileNameHandler& fileNameHandler()
{
    static TargetFileNameHandler handler;
    return handler;
}

DriverMessageHandler& messageHandler()
{
    static DriverMessageHandler handler;
    return handler;
}

std::atomic<bool> g_failedTransferSound{true};

constexpr float kSamePositionTolerance = 0.0025f;
} // namespace

const SeamRegistration driverFileNameSeam("setTargetFileNameHandler (driver utilities)", [] { return bool(fileNameHandler()); });
const SeamRegistration driverMessageSeam("setDriverMessageHandler", [] { return bool(messageHandler()); });

void setTargetFileNameHandler(TargetFileNameHandler handler)
{
    fileNameHandler() = std::move(handler);
}

bool askTargetFileName(Protocol* driver, const QString& title, const QString& prompt, int maxLength, QString& name,
                       bool& overwrite, bool canOverwrite)
{
    if (!fileNameHandler())
        return false;
    TargetFileNameRequest request{title, prompt, maxLength, maxLength > 0 ? name.left(maxLength) : name, overwrite,
                                  canOverwrite};
    if (!fileNameHandler()(driver, request))
        return false;
    name = request.name;
    overwrite = request.overwrite;
    return true;
}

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
