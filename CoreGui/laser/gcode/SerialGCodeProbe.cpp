#include "laser/gcode/SerialGCodeProbe.h"

#include "laser/gcode/ControllerProbeContext.h"
#include "laser/gcode/SmoothieIdentification.h"
#include "laser/transport/Connection_Serial.h"
#include "laser/transport/SerialPortExclusions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr int kDiscardRounds = 64;

struct PortSetup {
    bool dtr = false;
    bool hardwareFlow = false;
    int baud = 115200;
    bool retryWithDtr = false;
};

PortSetup setupFor(SerialProbeType type)
{
    switch (type) {
    case SerialProbeType::GenericGCode:
    case SerialProbeType::Ch340Board:
        return {false, false, 115200, true};
    case SerialProbeType::Smoothieware:
        return {true, true, 115200, false};
    case SerialProbeType::Gerbil:
        return {true, false, 230400, false};
    case SerialProbeType::Tanvik:
        return {false, false, 115200, false};
    case SerialProbeType::XTool:
        return {false, false, 230400, false};
    }
    return {};
}

bool isExcluded(const QString& portName)
{
    const SerialPortExclusions* exclusions = serialPortExclusions();
    if (!exclusions)
        return false;
    const QStringList excluded = exclusions->excludedPorts();
    return excluded.contains(portName) || excluded.contains(QFileInfo(portName).fileName());
}

std::unique_ptr<Connection_Serial> openPort(const ControllerProbeContext& context, const QString& portName,
                                            SerialProbeType type, const PortSetup& setup)
{
    std::unique_ptr<Connection> made = context.makeConnection(static_cast<int>(ConnectionKind::Serial), true);
    auto* serial = dynamic_cast<Connection_Serial*>(made.get());
    if (!serial)
        return nullptr;
    made.release();
    std::unique_ptr<Connection_Serial> port(serial);
    port->setPortSpec(portName);
    port->setTextBased(true);
    port->setHardwareFlow(setup.hardwareFlow);
    port->setEnableDtr(setup.dtr);
    port->setBaudRate(setup.baud);
    const char* dtrText = setup.dtr ? "true" : "false";
    if (setup.baud == 230400)
        qDebug().noquote() << "attempting connection... 230400,"
                           << (type == SerialProbeType::XTool ? "XTool" : "Gerbil") << "DTR setting:" << dtrText;
    else
        qDebug().noquote() << "attempting connection... 115200, DTR setting:" << dtrText;
    return port;
}

void release(const ControllerProbeContext& context, std::unique_ptr<Connection_Serial>& port)
{
    if (!port)
        return;
    port->ClosePort();
    port.reset();
    context.pause(50);
}

// What the greeting said.
struct Greeting {
    enum Kind { Silent, Unrecognised, Smoothie, Grbl, Tanvik, XTool } kind = Silent;
    int major = 0;
    int minor = 0;
};

Greeting classify(const QByteArray& line)
{
    if (line == "Smoothie")
        return {Greeting::Smoothie};
    if (line.startsWith("Grbl "))
        return {Greeting::Grbl, digitAt(line, 5), digitAt(line, 7)};
    if (line.startsWith("GrblHAL "))
        return {Greeting::Grbl, digitAt(line, 8), digitAt(line, 10)};
    if (line.startsWith("Tanvik"))
        return {Greeting::Tanvik, 1, 1};
    if (line.endsWith("ok:512"))
        return {Greeting::XTool, 1, 1};
    return {Greeting::Unrecognised};
}

Greeting readGreeting(const ControllerProbeContext& context, Connection_Serial& port)
{
    qDebug() << "opener";
    Greeting greeting;
    const qint64 start = context.now();
    QByteArray line;
    while (!context.over(start, 2000)) {
        if (!readProbeLine(context, port, line, 2000) || line.isEmpty())
            continue;
        greeting = classify(line);
        if (greeting.kind != Greeting::Unrecognised)
            return greeting;
    }
    return greeting;
}

bool identify(const ControllerProbeContext& context, Connection_Serial& port, const QString& portName,
              SerialProbeType type, bool dtr, const Greeting& greeting, int progressValue)
{
    context.progress(progressValue);
    switch (greeting.kind) {
    case Greeting::Smoothie:
        return identifySmoothieware(context, port, portName);
    case Greeting::Grbl:
        return identifyGrbl(context, port, greeting.major, greeting.minor, portName, SerialProbeType::Ch340Board,
                            dtr);
    case Greeting::Tanvik:
        return identifyGrbl(context, port, 1, 1, portName, SerialProbeType::Tanvik, dtr);
    case Greeting::XTool:
        return identifyGrbl(context, port, 1, 1, portName, SerialProbeType::XTool, dtr);
    case Greeting::Silent:
    case Greeting::Unrecognised:
        break;
    }
    switch (type) {
    case SerialProbeType::Smoothieware:
        return identifySmoothieware(context, port, portName);
    case SerialProbeType::Tanvik:
    case SerialProbeType::XTool:
        return identifyGrbl(context, port, 1, 1, portName, type, dtr);
    case SerialProbeType::GenericGCode:
    case SerialProbeType::Ch340Board:
    case SerialProbeType::Gerbil:
        return identifyGrbl(context, port, 0, 0, portName, type, dtr);
    }
    return false;
}

void finish(Connection_Serial& port)
{
    // Whatever is still waiting; bounded against a device that keeps talking.
    QByteArray rest;
    for (int round = 0; round < kDiscardRounds && port.Receive(rest); ++round)
        rest.clear();
    port.Disconnect();
}

} // namespace

bool probeSerialGCode(const ControllerProbeContext& context, const QString& portName, SerialProbeType type,
                      int progressValue)
{
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
        qWarning() << "Controller probes run only on the GUI thread, when the user scans";
        return false;
    }
    if (isExcluded(portName)) {
        qDebug().noquote() << "Not probing excluded port" << portName;
        return false;
    }
    PortSetup setup = setupFor(type);
    std::unique_ptr<Connection_Serial> port = openPort(context, portName, type, setup);
    if (!port)
        return false;
    bool connected = port->Connect(context.connectMs);
    Greeting greeting;
    if (connected)
        greeting = readGreeting(context, *port);
    const bool retry = setup.retryWithDtr && !setup.dtr && (!connected || greeting.kind == Greeting::Silent);
    if (retry) {
        if (connected)
            port->Disconnect();
        release(context, port);
        setup = {true, false, 115200, false};
        port = openPort(context, portName, type, setup);
        if (!port)
            return false;
        connected = port->Connect(context.connectMs);
        if (connected)
            greeting = readGreeting(context, *port);
    }
    bool found = false;
    if (connected) {
        found = identify(context, *port, portName, type, setup.dtr, greeting, progressValue);
        finish(*port);
    }
    release(context, port);
    return found;
}
