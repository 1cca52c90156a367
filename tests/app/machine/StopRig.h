#pragma once

#include "ReplyFaults.h"

#include "device/UserDevice.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Connection;
class DeviceSelection;
class Protocol;

// One driver family on the controller it drives, for the table of Stop and
// the ways out under faults (StopUnderFaultsTest): the device record and the
// link the program's device selection makes its driver and transport from, a
// job that runs on the controller for some seconds, the faults of the
// controller's replies, and what the controller saw. A family adds a rig and
// its rows; the table runs every row the same way.
class StopRig
{
public:
    virtual ~StopRig() = default;

    // Brings the controller up; false, with `why`, where it cannot run here
    // (the row is skipped with that reason).
    virtual bool start(QString& why) = 0;
    virtual UserDevice& device() = 0;
    // The transport the device selection hands the driver.
    virtual Connection* makeTransport() = 0;
    // Aims the selection's new transport; nothing for a transport made aimed.
    virtual void aim(DeviceSelection&) {}
    // The connected driver is ready for a job (its connect's exchange done).
    virtual bool ready(Protocol& driver) = 0;
    // Sends a job that runs for some seconds; true once the controller runs it.
    virtual bool startJob(Protocol& driver) = 0;
    virtual ReplyFaults& faults() = 0;
    // One datagram or reply lost where this family's link loses one: by
    // default the next reply; a family names the one its driver leans on.
    virtual void loseOne() { faults().dropNext(); }
    // A reply cut short just as Stop is pressed: by default the next one.
    virtual void cutOne() { faults().cutNext(); }
    // Returns once the driver has lived with an injected fault for a poll or
    // two, as it would before a user reacts (nothing by default).
    virtual void settle() {}
    // Milliseconds on the controller's own clock, and the first abort it took
    // at `since` or later (-1: none).
    virtual qint64 now() const = 0;
    virtual qint64 firstAbortFrom(qint64 since) const = 0;
    // The job still runs on the controller.
    virtual bool marking() = 0;
    // The driver's requests the controller has had so far, answered or not
    // (-1: not counted). The table reads the outcome a driver shows once it
    // has gone on asking for a while, past its reconnects: a bound by what
    // the driver did, not by a time a busy machine overruns.
    virtual int requestsSeen() const { return -1; }

    // --- Faults of a line protocol, for the families whose link carries them ---
    // A job longer than the controller's buffers, sent; true once the
    // controller runs it while lines of it still wait to be sent.
    virtual bool startStreamingJob(Protocol& driver) { return startJob(driver); }
    // Raises an alarm in the controller while it runs the job (Grbl: a reset
    // while it moves); false where the family has no such alarm.
    virtual bool raiseAlarm() { return false; }
    // Lines the controller answered so far.
    virtual int answeredLines() const { return 0; }
    // The most bytes of lines the controller held unanswered at once (what
    // character counting keeps below the size of its receive buffer), and
    // that size; -1 where the family has no buffer the program fills by count.
    virtual int peakBuffered() const { return -1; }
    virtual int bufferSize() const { return -1; }
    // Lines that reached the controller after the faults last added bytes to
    // a reply (-1 before they did), and the most lines of the streaming job
    // its buffer holds.
    virtual int linesAfterAddition() const { return -1; }
    virtual int streamingLinesPerBuffer() const { return -1; }
    // Stray answers of no line's: `count` lone ones, `apartMs` apart (0: read
    // together); false where the family's link cannot add them. Additions
    // that reached the program so far, and the lines that reached the
    // controller after the first of them (-1 before it came).
    virtual bool injectStrays(int /*count*/, int /*apartMs*/) { return false; }
    virtual int additionsDelivered() const { return 0; }
    virtual int linesAfterFirstAddition() const { return -1; }
    // The bounds of the count's proof for the streaming job's lines, with
    // `strays` stray answers: the bytes the controller's buffer may hold
    // beyond its size, and the lines that may still go after the first stray.
    virtual int strayOverfill(int /*strays*/) const { return 0; }
    virtual int linesAfterStraysAtMost(int /*strays*/) const { return -1; }
    // The lines the controller took so far, realtime bytes aside (none
    // where the family's rig does not keep them).
    virtual QList<QByteArray> controllerLines() const { return {}; }
};

using StopRigMaker = std::function<std::unique_ptr<StopRig>()>;

// Grbl 1.1's own firmware in its simulator, behind a faulty serial cable or
// a faulty network bridge (TCP on loopback).
std::unique_ptr<StopRig> makeGrblFirmwareStopRig();
std::unique_ptr<StopRig> makeGrblFirmwareTcpStopRig();
// The fake Ruida, TopWisdom and Trocen controllers on loopback datagrams.
std::unique_ptr<StopRig> makeRuidaStopRig();
std::unique_ptr<StopRig> makeTopwisdomStopRig();
std::unique_ptr<StopRig> makeTrocenStopRig();
// The JCZ and EZCad 3 drivers on the fake board over the fake USB library; the
// Kqw driver on the fake list-command library (GalvoStopRigs.cpp).
std::unique_ptr<StopRig> makeJczStopRig();
std::unique_ptr<StopRig> makeEz3StopRig();
std::unique_ptr<StopRig> makeKqwStopRig();
