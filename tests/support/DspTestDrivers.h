#pragma once

#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"

#include <QStringList>

// The DSP drivers before their job, motion and file operations exist: these
// fill the operations every driver must have with refusals, so that tests can
// make the drivers. Removed once the drivers have them.
template <class Driver>
class DspDriverWithoutJobs : public Driver
{
public:
    bool GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) override { return false; }
    int SendJob(const QByteArray&, int, bool) override { return TransferFailed; }
    bool GetPosition(float*, float*, float* = nullptr, float* = nullptr) override { return false; }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    bool Home(float) override { return false; }
};

using TestRuidaDriver = DspDriverWithoutJobs<Protocol_Ruida>;

// TopWisdom and Trocen also lack their channel (Connect) and file types.
template <class Driver>
class DspDriverWithoutChannel : public DspDriverWithoutJobs<Driver>
{
public:
    bool Connect() override { return false; }
    QString GetFileTypeName() override { return {}; }
    QStringList GetJobFileExtensions() override { return {}; }
};

using TestTopwisdomDriver = DspDriverWithoutChannel<Protocol_Topwisdom>;
using TestTrocenDriver = DspDriverWithoutChannel<Protocol_Trocen>;
