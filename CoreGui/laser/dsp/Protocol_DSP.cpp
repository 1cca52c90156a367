#include "laser/dsp/Protocol_DSP.h"

#include "base/ProgressReporter.h"
#include "laser/transport/Connection.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolState.h"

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
