#include "laser/dsp/Protocol_DSP.h"

#include "base/ProgressReporter.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/dsp/DspTransfer.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/JobOutcome.h"
#include "laser/transport/Connection.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

Protocol_DSP::Protocol_DSP() = default;
Protocol_DSP::~Protocol_DSP() = default;

bool Protocol_DSP::IsConnected()
{
    Connection* transport = connection.load();
    return transport && transport->IsConnected();
}

bool Protocol_DSP::CanSend()
{
    return connection.load() != nullptr;
}

ToolState& Protocol_DSP::headState() const
{
    return positionState ? *positionState : toolModel().state();
}

void Protocol_DSP::showProgress(int maximum, const QString& label, bool cancellable)
{
    progress = createProgress({label, cancellable});
    progress->setRange(0, maximum);
    fillOnClose = false;
}

void Protocol_DSP::openProgress(int maximum, const QString& label)
{
    showProgress(maximum, label);
    progressMaximum = maximum;
    fillOnClose = true;
}

void Protocol_DSP::closeProgress()
{
    if (!progress)
        return;
    if (fillOnClose)
        progress->report(progressMaximum);
    progress.reset();
}

bool Protocol_DSP::sendTransferPackets(const PacketTransfer& transfer)
{
    transferProgress = 0.0f;
    *transfer.longWait = true;
    DspTransferProgress steps(transfer.total, transfer.valueEvery);
    for (qsizetype at = 0; at < transfer.total;) {
        const qsizetype carried = transfer.send(at);
        if (carried < 0) {
            endTransfer(*transfer.longWait);
            reportMessage(MsgInfo, transferFailedMessage());
            if (transfer.refused)
                transfer.refused();
            return false;
        }
        at += carried;
        transferProgress = steps.packetDone(carried, progress.get());
    }
    if (transfer.sent)
        transfer.sent();
    reportMessage(MsgInfo, transferDoneMessage(transfer.total, steps.elapsedMs()));
    closeProgress();
    return true;
}

void Protocol_DSP::writeCopies(const std::function<void()>& writeAbort)
{
    for (int copy = 0; copy < kAbortCopies; ++copy) {
        if (copy > 0)
            QThread::msleep(kAbortCopyGapMs);
        writeAbort();
    }
    // Their acknowledgements belong to no exchange: dropped, so that none
    // passes for the reply to the look that follows.
    QThread::msleep(kAbortCopyGapMs);
    if (Connection* transport = connection.load())
        transport->FlushInput();
}

bool Protocol_DSP::abortUntilAtRest(const std::function<void()>& writeAbort, const std::function<bool()>& atRest)
{
    QElapsedTimer clock;
    clock.start();
    bool rest = false;
    do {
        writeCopies(writeAbort);
        rest = atRest();
    } while (!rest && clock.elapsed() < kStopConfirmMs);
    stopOwed = !rest;
    reportJobOutcome(*this, rest ? JobOutcome::Stopped : JobOutcome::Unknown);
    return rest;
}

void Protocol_DSP::settleOwedStop(const std::function<void()>& writeAbort, const std::function<bool()>& atRest)
{
    if (!stopOwed)
        return;
    writeCopies(writeAbort);
    if (!atRest())
        return;
    stopOwed = false;
    reportJobOutcome(*this, JobOutcome::Stopped);
}

void Protocol_DSP::writeUnacknowledged(const QByteArray& maskedPacket)
{
    Connection* transport = connection.load();
    if (!transport || !transport->IsConnected())
        return;
    // Stream links carry the packet from its third byte on (DspKeyedPacket.h).
    transport->Send(isDspDatagramLink(*transport) ? maskedPacket : maskedPacket.mid(2));
}

void Protocol_DSP::endTransfer(bool& longWait)
{
    longWait = false;
    transferProgress = -1.0f;
}

bool Protocol_DSP::readSettingBatch(QByteArray request, quint8 opcode, const QList<quint16>& registers, int offset,
                                    const std::function<bool(QByteArray& packet, QByteArray& reply)>& exchange,
                                    DspRegisterPairs& pairs)
{
    constexpr int kSteps = 3;
    pairs.clear();
    openProgress(kSteps, QCoreApplication::translate("RuidaProtocol", "Reading controller settings..."));
    for (const quint16 reg : registers) {
        request.append(char(opcode)).append('\0');
        appendBigEndian16(request, reg);
    }
    progress->report(1);
    progress->report(2);
    QByteArray reply;
    if (!exchange(request, reply)) {
        closeProgress();
        return false;
    }
    pairs = registerRecordList(reply, offset, opcode);
    progress->report(2);
    closeProgress();
    return true;
}
