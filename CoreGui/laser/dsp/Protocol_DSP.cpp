#include "laser/dsp/Protocol_DSP.h"

#include "base/ProgressReporter.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/transport/Connection.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolState.h"

#include <QCoreApplication>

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
