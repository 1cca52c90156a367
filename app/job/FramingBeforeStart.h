#pragma once

#include <functional>

class Protocol;
struct UserDevice;

// "Require Framing Before Start" of a galvo marker (the device key
// "RequireFrameBeforeStart", on where the record does not say): Start opens
// the framing dialog instead of running the job, and the user starts the job
// from there once the red pointer has shown where it marks. A start the user
// gave in that dialog is not framed again. GUI thread only.
class FramingBeforeStart
{
public:
    // Whether a Start on this driver and device frames first.
    static bool required(Protocol* driver, const UserDevice* device);

    // How the window frames a job (its live framing, which starts the job
    // from the dialog); without it a Start is not held.
    void setFraming(std::function<void()> frame) { framing = std::move(frame); }
    // The Start's check: with framing required (and not just done) the
    // framing dialog opens and true says the Start ends here.
    bool framesInstead(Protocol* driver, const UserDevice* device);
    // Runs start as the Start the user asked for in the framing dialog.
    bool startFramed(const std::function<bool()>& start);

private:
    std::function<void()> framing; // hook-given: by the job panel, its live framing (JobPanel)
    bool framed = false;
};
