#pragma once

#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"

#include <QStringList>

// The TopWisdom and Trocen drivers before their job sending exists: these fill
// the operations every driver must have with refusals, so that tests can make
// the drivers. Removed once the drivers have them.
template <class Driver>
class DspDriverWithoutSending : public Driver
{
public:
    int SendJob(const QByteArray&, int, bool) override { return TransferFailed; }
};

// TopWisdom and Trocen also lack their jobs, motion and file extensions.
template <class Driver>
class DspDriverWithoutJobs : public DspDriverWithoutSending<Driver>
{
public:
    QStringList GetJobFileExtensions() override { return {}; }
    bool GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) override { return false; }
    bool GetPosition(float*, float*, float* = nullptr, float* = nullptr) override { return false; }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    bool Home(float) override { return false; }
};

// Trocen's Connect waits for its position queries.
class TestTrocenDriver : public DspDriverWithoutJobs<Protocol_Trocen>
{
public:
    bool Connect() override { return false; }
};

using TestTopwisdomDriver = DspDriverWithoutJobs<Protocol_Topwisdom>;
