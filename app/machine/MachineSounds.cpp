#include "machine/MachineSounds.h"

#include "base/LaserEvent.h"
#include "device/UserDevice.h"

#include <QSoundEffect>

MachineSounds::MachineSounds()
    : jobCompletedSound(std::make_unique<QSoundEffect>()), transferErrorSound(std::make_unique<QSoundEffect>())
{
    jobCompletedSound->setSource(QUrl(QStringLiteral("qrc:/res/audio/JobCompleted.wav")));
    transferErrorSound->setSource(QUrl(QStringLiteral("qrc:/res/audio/TransferError.wav")));
}

MachineSounds::~MachineSounds() = default;

void MachineSounds::jobFinished(const UserDevice* device)
{
    if (device && device->Settings.value(QStringLiteral("PlayCompletionSound")).toBool())
        jobCompletedSound->play();
}

void MachineSounds::transferFailed()
{
    transferErrorSound->play();
}

bool MachineSounds::followEvent(int code, const UserDevice* device)
{
    switch (code) {
    case LE_JobFinished:
        jobFinished(device);
        return true;
    case LE_DeviceSound:
        transferFailed();
        return true;
    default:
        return false;
    }
}
