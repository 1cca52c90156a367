#include "laser/gcode/SmoothieIdentification.h"

#include "laser/framework/DiscoveredDevice.h"
#include "laser/gcode/ControllerProbeContext.h"
#include "laser/transport/Connection_Serial.h"

#include <QDebug>

#include <cmath>

namespace {
constexpr float kDefaultLength = 10.0f;
const QByteArray kMachineTypeTag("MTYP:");
} // namespace

void SmoothieFindings::readStatusLine(const QByteArray& line)
{
    QByteArray report = line;
    if (report.startsWith('<'))
        report.remove(0, 1);
    if (report.endsWith('>'))
        report.chop(1);
    for (const QByteArray& field : report.split('|')) {
        if (field.startsWith(kMachineTypeTag))
            machineType = QString::fromLatin1(field.mid(kMachineTypeTag.size()));
    }
}

void SmoothieFindings::readConfigLine(const QByteArray& raw)
{
    QByteArray line = raw;
    if (const qsizetype comment = line.indexOf('#'); comment >= 0)
        line.truncate(comment);
    line = line.trimmed().replace('\t', ' ');
    if (line.isEmpty())
        return;
    const bool alpha = line.startsWith("alpha_max ");
    if (!alpha && !line.startsWith("beta_max "))
        return;
    QList<QByteArray> parts = line.split(' ');
    parts.removeAll(QByteArray());
    if (parts.size() != 2)
        return;
    bool ok = false;
    const float value = parts.at(1).toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return;
    (alpha ? alphaMax : betaMax) = value;
}

namespace {

// Sends one question and hands every answer line to the reader; any line counts as an answer.
void ask(const ControllerProbeContext& context, Connection_Serial& transport, const char* label,
         const QByteArray& command, int limitMs, int readMs, SmoothieFindings& f,
         void (SmoothieFindings::*read)(const QByteArray&))
{
    context.pause(50);
    sendProbeCommand(context, transport, label, command);
    readProbeLines(context, transport, limitMs, readMs, [&f, read](const QByteArray& line) {
        f.answered = true;
        (f.*read)(line);
        return false;
    });
}

} // namespace

bool identifySmoothieware(const ControllerProbeContext& context, Connection_Serial& transport,
                          const QString& portName)
{
    SmoothieFindings f;
    ask(context, transport, "? response", "?\n", 1000, 200, f, &SmoothieFindings::readStatusLine);
    ask(context, transport, "cat sd/config.txt response", "cat sd/config.txt\n", 3000, 100, f,
        &SmoothieFindings::readConfigLine);
    // A port that stayed silent is no machine, whatever the scan expected there.
    if (!f.answered)
        return false;
    DiscoveredDevice record;
    if (f.machineType == QLatin1String("VXLP")) {
        record.kindName = record.description = QStringLiteral("Vexlar Pro");
        record.workWidth = 510.0f;
        record.workHeight = 320.0f;
    } else {
        record.kindName = record.description = QStringLiteral("Smoothieware");
        record.workWidth = f.alphaMax > 0.0f ? f.alphaMax : kDefaultLength;
        record.workHeight = f.betaMax > 0.0f ? f.betaMax : kDefaultLength;
    }
    record.portName = portName;
    record.connectionKind = 0;
    record.baudRate = 0;
    qDebug().noquote() << "Found" << record.kindName << "on" << portName;
    context.results.append(record);
    return true;
}
