#pragma once

#include "laser/dsp/DspSettingTable.h"
#include "laser/framework/DiscoveryAnswers.h"
#include "laser/framework/Protocol.h"

#include <functional>
#include <memory>

class ProgressReporter;
class ToolState;

// What the three DSP drivers (Ruida, TopWisdom, Trocen) share: no thread of
// their own, readiness and transfer progress kept by the driver, the travel the
// controller reported for the device discovery, and the capabilities all of
// their controllers have.
class Protocol_DSP : public Protocol, public DiscoveryAnswers
{
    Q_OBJECT

public:
    bool HasMachineSettings() override { return true; }
    bool HasUserOrigin() override { return true; }
    bool ChecksBoundsInController() override { return true; }
    bool SupportsOutlineFrame() override { return true; }
    bool SupportsMinPower() override { return true; }
    bool SupportsContinuousFrame() override { return true; }
    bool CanUploadFiles() override { return true; }
    bool CanWriteAxisCalibration() override { return true; }
    // The controllers keep each axis's step length (µm).
    bool StoresStepLength() override { return true; }
    // The controllers place the beam in whole micrometres: curves are cut
    // within ten of them, a tenth of a usual kerf, however small or large.
    float CurveChordBound() override { return 0.01f; }

    bool IsConnected() override;
    bool IsReady() override { return ready; }
    bool CanSend() override;
    float GetJobProgress() override { return transferProgress; }
    QString MachineSettingsError() override { return settingsError; }

    float bedWidth() const override { return reportedTravelX; }
    float bedHeight() const override { return reportedTravelY; }

    // Where positions go: the program's machine head unless a test sets another.
    void setToolState(ToolState* state) { positionState = state; }
    // Closes the progress of a long operation, if one is open.
    void closeProgress();

protected:
    Protocol_DSP();
    ~Protocol_DSP() override;

    ToolState& headState() const;
    // Opens the progress of a long operation (label updates; a cancel only
    // where the operation can stop safely).
    void showProgress(int maximum, const QString& label, bool cancellable = false);
    // The TopWisdom and Trocen progress: no cancel; closing it fills it first.
    void openProgress(int maximum, const QString& label);

    // The keyed families' batch read of their settings: a read of every register appended to
    // `request` (which holds the packet header), sent by `exchange` (which masks it and gathers
    // the reply), and the register records of the reply from `offset` on, in order; under the
    // settings progress of three steps, closed on both exits.
    bool readSettingBatch(QByteArray request, quint8 opcode, const QList<quint16>& registers, int offset,
                          const std::function<bool(QByteArray& packet, QByteArray& reply)>& exchange,
                          DspRegisterPairs& pairs);

    // One job transfer's packets, sent in order under the transfer progress the
    // caller opened. `send` sends the packet that starts at job byte `at` and
    // answers how many job bytes it carried, or -1 when the controller did not
    // take it. `longWait` is set from the first packet on.
    // hook-given: send, refused and sent, by each driver's call of sendTransferPackets
    struct PacketTransfer {
        qint64 total = 0;
        int valueEvery = 1; // the progress value moves every this many packets
        bool* longWait = nullptr;
        std::function<qsizetype(qsizetype at)> send;
        std::function<void()> refused = {}; // after a refused packet was reported
        std::function<void()> sent = {};    // after the last packet, before the done message
    };
    // The packet loop the DSP transfers share. A refused packet ends it at
    // once: the long wait off, no transfer progress, the failure reported,
    // false. After the last packet the done message is reported and the
    // progress closed; the long wait stays set for what the caller still
    // sends, and endTransfer ends the transfer.
    bool sendTransferPackets(const PacketTransfer& transfer);
    void endTransfer(bool& longWait);

    // Stop of the three families, in every state: the abort goes again and
    // again, whatever got lost (the abort, its acknowledgement, a status
    // read), each time as kAbortCopies copies written without waiting for
    // their acknowledgements (a datagram link loses some: one of them arrives
    // within a fraction of a second), then the family's look at the
    // controller (atRest), until it reports rest or kStopConfirmMs have
    // passed. Then "Job stopped", or "Job state unknown..." with the stop
    // owed: the next connect or identification that works sends the abort
    // again (settleOwedStop). A new job ends the debt. True when the
    // controller was seen at rest. The callers hold the connection lock.
    bool abortUntilAtRest(const std::function<void()>& writeAbort, const std::function<bool()>& atRest);
    void settleOwedStop(const std::function<void()>& writeAbort, const std::function<bool()>& atRest);
    // A keyed family's packet on the wire at once, its acknowledgement left
    // to the next exchange, which drops what waits from before.
    void writeUnacknowledged(const QByteArray& maskedPacket);
    void writeCopies(const std::function<void()>& writeAbort);
    static constexpr int kStopConfirmMs = 2500;
    static constexpr int kAbortCopies = 3;
    static constexpr int kAbortCopyGapMs = 60;
    bool stopOwed = false;

    std::unique_ptr<ProgressReporter> progress; // from showProgress to closeProgress
    int progressMaximum = 0;
    bool fillOnClose = false;
    ToolState* positionState = nullptr;

    float reportedTravelX = 0.0f; // mm, read from the controller while connecting
    float reportedTravelY = 0.0f;
    bool ready = false;           // controller found and identified
    QString settingsError;        // why the last settings write was refused
    float transferProgress = -1.0f; // fraction of the running transfer; -1 while none runs
};
