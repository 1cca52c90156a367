#pragma once

#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"

#include <QStringList>

// The TopWisdom and Trocen drivers before their job encoders exist: these fill
// the two operations every driver must have with refusals, so that tests can
// make the drivers. Removed once the drivers write their jobs.
template <class Driver>
class DspDriverWithoutJobs : public Driver
{
public:
    QStringList GetJobFileExtensions() override { return {}; }
    bool GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) override { return false; }
};

using TestTrocenDriver = DspDriverWithoutJobs<Protocol_Trocen>;
using TestTopwisdomDriver = DspDriverWithoutJobs<Protocol_Topwisdom>;
