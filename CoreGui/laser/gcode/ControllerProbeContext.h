#pragma once

#include "laser/framework/DiscoveredDevice.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class Connection;
class Connection_Serial;
class Protocol;

// What the discovery probes work with: the wizard's result list, where their
// transports and drivers come from, the progress dialog, how they wait and the
// clock their time limits are measured on. The defaults are the real ones
// (createConnection, createProtocol, sleeping the calling thread, the steady
// clock); tests hand in fakes, shorter waits and a fake's clock.
// hook-default: the makers, the wait and the clock; setProgress is given by the scan
struct ControllerProbeContext {
    using ConnectionMaker = std::function<std::unique_ptr<Connection>(int kind, bool streaming)>;
    using DriverMaker = std::function<std::unique_ptr<Protocol>(const QString& kindName)>;

    explicit ControllerProbeContext(DiscoveredDeviceList& results);

    DiscoveredDeviceList& results; // the wizard's list; probes append at its end
    ConnectionMaker makeConnection;
    DriverMaker makeDriver;
    std::function<void(int value)> setProgress; // the scan's progress dialog; may be empty
    std::function<void(int ms)> sleep;
    std::function<qint64()> now; // milliseconds, monotonic
    double timeScale = 1.0; // factor on every wait and time limit below
    // How long a serial port may take to open; not scaled, since a port opened
    // without DTR lets the board settle for a second before it counts as open.
    int connectMs = 1500;

    // A wait or time limit of the probes, scaled (at least 1 ms).
    int ms(int baseMs) const;
    // Whether the scaled limit has passed since `start`, a reading of now().
    bool over(qint64 start, int baseLimitMs) const { return now() - start >= ms(baseLimitMs); }
    void pause(int baseMs) const { sleep(ms(baseMs)); }
    void progress(int value) const;
};

// Reads one complete line from the transport within the scaled time-out (the
// transport's own wait), trimmed of white space at both ends, and writes it to
// the debug log. False when no line came in time.
bool readProbeLine(const ControllerProbeContext& context, Connection_Serial& transport, QByteArray& line,
                   int baseTimeoutMs);

// Logs the label, writes the command and lets the controller take it (50 ms).
void sendProbeCommand(const ControllerProbeContext& context, Connection_Serial& transport, const char* label,
                      const QByteArray& command);

// Reads lines until a read times out or the time limit is over, handing every
// non-empty line to the reader; the reader returns true to stop.
void readProbeLines(const ControllerProbeContext& context, Connection_Serial& transport, int baseLimitMs,
                    int baseReadMs, const std::function<bool(const QByteArray& line)>& reader);

// A line of printable ASCII characters only (after trimming, so line ends are gone).
bool isPrintableLine(const QByteArray& line);

// The digit at the position of the text, 0 when the text is shorter or the
// character there is not a digit (firmware greetings are often cut short).
int digitAt(const QByteArray& text, qsizetype position);
