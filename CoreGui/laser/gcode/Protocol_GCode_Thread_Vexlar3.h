#pragma once

#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QMutex>

// The latest values of the Vexlar Pro's status line.
struct Vexlar3Status {
    QByteArray machineType;  // "MTYP:"
    QByteArray machineState; // "MSTA:"
    QByteArray networkReply; // the whole line of a "NET...:" answer
    float ltmp = 20.0f;
    float lnoz = 30.0f;
    int ssdf = 0;
    int mlid = 1;
};

// The stream thread of the Vexlar Pro: its status line carries machine and
// work positions, the machine state, laser readings and network answers.
// The values are written under the thread's mutex and read as copies.
class Protocol_GCode_Thread_Vexlar3 : public Protocol_GCode_Thread
{
    Q_OBJECT

public:
    using Protocol_GCode_Thread::Protocol_GCode_Thread;
    ~Protocol_GCode_Thread_Vexlar3() override;

    Vexlar3Status status() const;
    void clearNetworkReply();

protected:
    void ParseStatusReport(const QByteArray& line) override;

private:
    mutable QMutex statusMutex;
    Vexlar3Status values;
};
