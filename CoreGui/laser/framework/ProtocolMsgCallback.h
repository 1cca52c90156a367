#pragma once

#include <QByteArray>
#include <QString>

// Levels of driver messages. Drivers choose the level; the main window decides
// how to show it (console, status label, deferred warnings).
enum ProtocolMessageLevel : int {
    MsgError = 1,               // 1 and above: errors of the controller or the driver
    MsgControllerError = 2,     // error and alarm replies, "Job halted", "Connection lost"
    MsgInfo = 0,                // information line
    MsgStatus = -1,             // replaces the status-line text
    MsgWorkAreaMismatch = -3,   // the controller's work area differs from the device's
    MsgWorkOffsets = -4,        // the controller reports work offsets
    MsgEchoAck = -10,           // echo of an acknowledgement reply ("ok...")
    MsgEchoSent = -11,          // echo of data sent
    MsgEchoRealtime = -12,      // echo of a realtime byte sent
    MsgEchoStatusReport = -13,  // echo of a controller status report
};

// Where a driver reports what it has to say to the user. message() may be
// called from driver and transport threads, so implementations must only queue.
class ProtocolMsgCallback
{
public:
    virtual ~ProtocolMsgCallback() = default;

    // Controller output as raw bytes: made readable by escapeMessageBytes, then
    // reported through message() with the same level.
    virtual void messageBytes(int level, const QByteArray& bytes);
    virtual void message(int level, const QString& text) = 0;
};

// Bytes to display text: plain text (printable ASCII, tab, line feed) is read as
// UTF-8; otherwise every byte outside 0x20..0x7E but tab and line feed becomes
// \xHH (two upper-case hex digits), so control bytes stay visible.
QString escapeMessageBytes(const QByteArray& bytes);
