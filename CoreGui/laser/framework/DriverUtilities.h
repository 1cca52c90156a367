#pragma once

#include <QString>

#include <functional>

class Protocol;

// Small services the drivers of every family share. The dialogs go through
// handlers the program installs (tests install answers); without a handler a
// question is answered Cancel or No. GUI thread only, unless said otherwise.
// The target-file-name question is in TargetFileNameQuestion.h.

// A plain message box (no icon) over the main window; with askYesNo a Yes/No
// question. True for Yes (or OK).
using DriverMessageHandler =
    std::function<bool(Protocol* driver, const QString& title, const QString& text, bool askYesNo, bool defaultYes)>;
void setDriverMessageHandler(DriverMessageHandler handler);
bool showDriverMessage(Protocol* driver, const QString& title, const QString& text, bool askYesNo, bool defaultYes);

// The preference "PlayFailedTransferSound" (on by default); any thread.
void setFailedTransferSoundEnabled(bool on);
bool failedTransferSoundEnabled();
// Asks the main window to play its transfer-failure sound (application event
// 1032, queued) when the preference is on. Any thread.
void playFailedTransferSound();

// Positions the G-code writers take as the same (closer than 0.0025 mm).
bool nearlyEqual(float a, float b);

// Asks the owner's worker to stop, when it has one (worker() returns a
// pointer to an object with stop()).
template <class Owner>
void stopWorker(Owner& owner)
{
    if (auto* worker = owner.worker())
        worker->stop();
}
