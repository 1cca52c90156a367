#pragma once

#include <memory>

class QSoundEffect;
struct UserDevice;

// The machine's two sounds, read once from the program's resources: a
// finished job (only when the device's record asks for it) and a transfer
// the driver reports as failed.
class MachineSounds
{
public:
    MachineSounds();
    ~MachineSounds();

    // A job ended: plays the completion sound when the device's
    // "PlayCompletionSound" setting is on; never without a device.
    void jobFinished(const UserDevice* device);
    // The driver's transfer failed.
    void transferFailed();
    // A job of the device ended or a transfer failed: the matching sound;
    // false for another application event's code.
    bool followEvent(int code, const UserDevice* device);

    QSoundEffect& jobCompleted() const { return *jobCompletedSound; }
    QSoundEffect& transferError() const { return *transferErrorSound; }

private:
    std::unique_ptr<QSoundEffect> jobCompletedSound;
    std::unique_ptr<QSoundEffect> transferErrorSound;
};
