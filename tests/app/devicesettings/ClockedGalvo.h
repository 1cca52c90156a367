#pragma once

#include "FakeGalvoDriver.h"

#include <QList>

// A galvo fake whose motor reports busy until a time on the test's clock,
// and the targets of the motor moves it was asked for.
class ClockedGalvo : public FakeGalvoDriver
{
public:
    qint64 now = 0;
    qint64 busyUntil = 0;
    bool IsMotorBusy() override { return now < busyUntil; }

    QList<int> moveTargets() const
    {
        QList<int> targets;
        for (const Call& call : calls)
            if (call.op == QLatin1StringView("MoveMotor"))
                targets.append(call.args[4].toInt());
        return targets;
    }
};
