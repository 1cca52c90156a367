#include "laser/gcode/ControllerProbeContext.h"

#include "base/ReplyFlag.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/transport/ConnectionType.h"
#include "laser/transport/Connection_Serial.h"

#include <QDebug>
#include <QThread>

ControllerProbeContext::ControllerProbeContext(DiscoveredDeviceList& list)
    : results(list),
      makeConnection([](int kind, bool streaming) { return createConnection(kind, streaming); }),
      makeDriver([](const QString& kindName) { return std::unique_ptr<Protocol>(createProtocol(kindName)); }),
      sleep([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }),
      now(ReplyFlag::steadyClock())
{
}

int ControllerProbeContext::ms(int baseMs) const
{
    return std::max(1, static_cast<int>(baseMs * timeScale));
}

void ControllerProbeContext::progress(int value) const
{
    if (setProgress)
        setProgress(value);
}

bool readProbeLine(const ControllerProbeContext& context, Connection_Serial& transport, QByteArray& line,
                   int baseTimeoutMs)
{
    if (!transport.ReadWithTimeout(line, context.ms(baseTimeoutMs)))
        return false;
    line = line.trimmed();
    if (!line.isEmpty())
        qDebug().noquote() << "  " << QString::fromLatin1(line);
    return true;
}

void sendProbeCommand(const ControllerProbeContext& context, Connection_Serial& transport, const char* label,
                      const QByteArray& command)
{
    qDebug() << label;
    transport.Send(command);
    context.pause(50);
}

void readProbeLines(const ControllerProbeContext& context, Connection_Serial& transport, int baseLimitMs,
                    int baseReadMs, const std::function<bool(const QByteArray& line)>& reader)
{
    const qint64 start = context.now();
    QByteArray line;
    while (!context.over(start, baseLimitMs)) {
        if (!readProbeLine(context, transport, line, baseReadMs))
            return;
        if (!line.isEmpty() && reader(line))
            return;
    }
}

bool isPrintableLine(const QByteArray& line)
{
    return std::all_of(line.cbegin(), line.cend(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

int digitAt(const QByteArray& text, qsizetype position)
{
    if (position < 0 || position >= text.size())
        return 0;
    const char c = text.at(position);
    return c >= '0' && c <= '9' ? c - '0' : 0;
}
