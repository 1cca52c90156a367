#include "laser/gcode/Protocol_GCode_Thread_Vexlar3.h"

#include "machinehead/ToolState.h"

#include <QList>

namespace {

const QList<QByteArray> networkFields = {"NETINF:",  "NETSCAN:",     "NETLIST:", "NETJOIN:",
                                         "NETDEL:",  "NETCHANGEIP:", "NETPREF:"};

bool startsWithCaseless(const QByteArray& field, const char* prefix)
{
    return field.left(qsizetype(qstrlen(prefix))).toUpper() == prefix;
}

// "MPOS:x,y[,z]": nothing when fewer than two coordinates are given.
std::optional<ToolPosition> readPosition(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(',');
    if (parts.size() < 2)
        return std::nullopt;
    ToolPosition position;
    for (int axis = 0; axis < std::min<qsizetype>(parts.size(), 3); ++axis) {
        QByteArray part = parts[axis];
        if (part.startsWith(','))
            part.remove(0, 1);
        else if (part.endsWith('>'))
            part.chop(1);
        bool ok = false;
        const float value = part.trimmed().toFloat(&ok);
        if (ok)
            position.set(axis, value);
    }
    return position;
}

template <typename T>
void storeNumber(const QByteArray& text, T& field)
{
    bool ok = false;
    if constexpr (std::is_same_v<T, float>) {
        const float value = text.toFloat(&ok);
        if (ok)
            field = value;
    } else {
        const int value = text.toInt(&ok, 10);
        if (ok)
            field = value;
    }
}

} // namespace

Protocol_GCode_Thread_Vexlar3::~Protocol_GCode_Thread_Vexlar3() = default;

Vexlar3Status Protocol_GCode_Thread_Vexlar3::status() const
{
    QMutexLocker lock(&statusMutex);
    return values;
}

void Protocol_GCode_Thread_Vexlar3::clearNetworkReply()
{
    QMutexLocker lock(&statusMutex);
    values.networkReply.clear();
}

void Protocol_GCode_Thread_Vexlar3::ParseStatusReport(const QByteArray& line)
{
    QByteArray text = line;
    if (text.startsWith('<'))
        text.remove(0, 1);
    if (text.endsWith('>'))
        text.chop(1);
    QMutexLocker lock(&statusMutex);
    for (const QByteArray& field : text.split('|')) {
        const bool machine = startsWithCaseless(field, "MPOS:");
        if (machine || startsWithCaseless(field, "WPOS:")) {
            const std::optional<ToolPosition> position = readPosition(field.mid(5));
            if (!position)
                return;
            tools->updateFrameFromStatus(*position, machine ? OriginMachine : OriginWork, this);
        } else if (field.startsWith("LTMP:")) {
            storeNumber(field.mid(5), values.ltmp);
        } else if (field.startsWith("LNOZ:")) {
            storeNumber(field.mid(5), values.lnoz);
        } else if (field.startsWith("MSTA:")) {
            values.machineState = field.mid(5);
        } else if (field.startsWith("MTYP:")) {
            values.machineType = field.mid(5);
        } else if (field.startsWith("MLID:")) {
            storeNumber(field.mid(5), values.mlid);
        } else if (field.startsWith("SSDF:")) {
            storeNumber(field.mid(5), values.ssdf);
        } else if (std::any_of(networkFields.cbegin(), networkFields.cend(),
                               [&](const QByteArray& prefix) { return field.startsWith(prefix); })) {
            values.networkReply = text;
        }
    }
}
