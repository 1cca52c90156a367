#pragma once

#include <QObject>

#include <memory>

class MachineSession;
class QSoundEffect;
struct UserDevice;

// The machine's two sounds, read once from the program's resources: a
// finished job (only when the device's record asks for it) and a transfer
// the driver reports as failed.
class MachineSounds
{
public:
    // Plays them as the machine's jobs end and its transfers fail, when given one.
    explicit MachineSounds(MachineSession* machine = nullptr);
    ~MachineSounds();

    // A job ended: plays the completion sound when the device's
    // "PlayCompletionSound" setting is on; never without a device.
    void jobFinished(const UserDevice* device);
    // The driver's transfer failed.
    void transferFailed();

    QSoundEffect& jobCompleted() const { return *jobCompletedSound; }
    QSoundEffect& transferError() const { return *transferErrorSound; }

private:
    std::unique_ptr<QSoundEffect> jobCompletedSound;
    std::unique_ptr<QSoundEffect> transferErrorSound;
    // The connections' receiver: they end with the sounds.
    QObject follower;
};
