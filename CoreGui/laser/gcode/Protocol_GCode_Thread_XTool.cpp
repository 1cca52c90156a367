#include "laser/gcode/Protocol_GCode_Thread_XTool.h"

#include "machinehead/ToolState.h"

namespace {
constexpr qsizetype PrefixLength = 5; // "mpos:" or "wpos:"
} // namespace

Protocol_GCode_Thread_XTool::Protocol_GCode_Thread_XTool(Protocol_GCode_Base* driver) : Protocol_GCode_Thread(driver)
{
    // xTool firmware numbers its errors as GRBL does; device texts do not apply.
    customErrorCodes.clear();
    customAlarmCodes.clear();
}

std::optional<XToolStatusPosition> Protocol_GCode_Thread_XTool::parseStatusLine(const QByteArray& line)
{
    QByteArray text = line;
    if (text.startsWith('<'))
        text.remove(0, 1);
    if (text.endsWith('>'))
        text.chop(1);
    QList<QByteArray> fields;
    if (text.contains('|')) {
        fields = text.split('|');
    } else {
        const QByteArray lower = text.toLower();
        qsizetype at = lower.indexOf("mpos:");
        if (at < 0)
            at = lower.indexOf("wpos:");
        if (at < 0)
            return std::nullopt;
        fields = {text.mid(at)};
    }
    for (const QByteArray& field : std::as_const(fields)) {
        const QByteArray prefix = field.left(PrefixLength).toLower();
        if (prefix != "mpos:" && prefix != "wpos:")
            continue;
        QList<QByteArray> parts = field.mid(PrefixLength).split(',');
        if (parts.size() < 2)
            return std::nullopt;
        XToolStatusPosition result;
        result.frame = prefix == "mpos:" ? OriginMachine : OriginWork;
        for (int axis = 0; axis < ToolPosition::AxisCount && axis < parts.size(); ++axis) {
            QByteArray part = parts.at(axis).trimmed();
            if (part.endsWith('>'))
                part.chop(1);
            bool ok = false;
            const float value = part.toFloat(&ok);
            if (ok)
                result.position.set(axis, value);
        }
        return result;
    }
    return std::nullopt;
}

void Protocol_GCode_Thread_XTool::ParseStatusReport(const QByteArray& line)
{
    const std::optional<XToolStatusPosition> status = parseStatusLine(line);
    if (!status)
        return;
    tools->updateFrameFromStatus(status->position, status->frame, this);
    if (status->frame == OriginMachine) // the controller has no work offset
        tools->updateFrameFromStatus(status->position, OriginWork, this);
}

void Protocol_GCode_Thread_XTool::ExplainErrorReply(const QByteArray& line) { reportNumberedError(line); }
