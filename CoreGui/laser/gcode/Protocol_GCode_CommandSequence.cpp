#include "laser/gcode/Protocol_GCode_Base.h"

#include <QDebug>
#include <QThread>

bool Protocol_GCode_Base::sendCommandSequence(const QByteArray& text)
{
    if (IsBusy() || !IsConnected())
        return false;
    const auto sleep = [this] { QThread::msleep(static_cast<unsigned long>(timing.commandPollMs)); };
    if (!done.load()) {
        int round = 0;
        for (; round < timing.commandPolls && IsConnected(); ++round) {
            sleep();
            if (done.load())
                break;
        }
        // The last poll's sleep used up the wait, even when done came with it.
        if (round >= timing.commandPolls - 1 || !IsConnected())
            return false;
    }

    const int savedTransfer = synchronousTransfer.exchange(1);
    setPendingText({});
    setJobParts({text});
    commandHandedOver(text);
    isUserJob.store(false);
    handOverPending(true);

    int polls = 0;
    while (polls < timing.commandPolls && IsConnected()) {
        sleep();
        ++polls;
        if (!commandPending.load())
            break;
    }
    synchronousTransfer.store(savedTransfer);
    if (!commandPending.load() && IsConnected())
        return true;
    // Not taken: withdraw the text, so that a sequence reported as failed
    // does not run later on a link that comes back.
    if (commandPending.exchange(false)) {
        pendingIsJob.store(false);
        setJobParts({});
        done.store(true);
    }
    if (polls >= timing.commandPolls)
        qDebug().noquote() << "Command sequence failed after" << timing.commandPolls << "retries.";
    return false;
}
