#include "machine/MachineSounds.h"

#include "context/MachineSession.h"

#include "device/UserDevice.h"

#include <QSoundEffect>

MachineSounds::MachineSounds(MachineSession* machine)
    : jobCompletedSound(std::make_unique<QSoundEffect>()), transferErrorSound(std::make_unique<QSoundEffect>())
{
    jobCompletedSound->setSource(QUrl(QStringLiteral("qrc:/res/audio/JobCompleted.wav")));
    transferErrorSound->setSource(QUrl(QStringLiteral("qrc:/res/audio/TransferError.wav")));
    if (!machine)
        return;
    QObject::connect(machine, &MachineSession::jobFinished, &follower,
                     [this, machine] { jobFinished(machine->device()); });
    QObject::connect(machine, &MachineSession::transferFailed, &follower, [this] { transferFailed(); });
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
