#pragma once

#include "laser/gcode/Protocol_GCode_Thread.h"
#include "machinehead/ToolPosition.h"

#include <optional>

// One position read from an xTool status line: machine ("MPos:") or work
// ("WPos:") coordinates.
struct XToolStatusPosition {
    OriginType frame = OriginMachine;
    ToolPosition position;
};

// The stream thread of xTool controllers: the base thread's xTool handshake
// ("M116", "M2002", "M100" and the model name), xTool status lines and the
// numbered GRBL error and alarm texts (no device-specific texts).
class Protocol_GCode_Thread_XTool : public Protocol_GCode_Thread
{
    Q_OBJECT

public:
    explicit Protocol_GCode_Thread_XTool(Protocol_GCode_Base* owner);

    // The first "mpos:" or "wpos:" field (any case) of a status line, with
    // or without the angle brackets and "|" separators; X, Y, Z and A as far
    // as they are numbers. Nothing without such a field or with fewer than two values.
    static std::optional<XToolStatusPosition> parseStatusLine(const QByteArray& line);

protected:
    void ParseStatusReport(const QByteArray& line) override;
    void ExplainErrorReply(const QByteArray& line) override;
};
