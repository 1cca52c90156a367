#include "laser/gcode/GrblLaserMode.h"

#include <QCoreApplication>

namespace {

QString text(const char* source) { return QCoreApplication::translate("Protocol_GRBL", source); }

// GRBL drops blanks and control bytes and upper-cases letters before it reads a line.
QByteArray asGrblReadsIt(const QByteArray& line)
{
    QByteArray out;
    out.reserve(line.size());
    for (const char c : line) {
        if (quint8(c) > ' ')
            out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return out;
}

bool startsLine(const QByteArray& text, qsizetype at)
{
    qsizetype before = at - 1;
    while (before >= 0 && (text.at(before) == ' ' || text.at(before) == '\t'))
        --before;
    return before < 0 || text.at(before) == '\n' || text.at(before) == '\r';
}

} // namespace

GrblLaserMode grblLaserModeOf(const std::optional<QByteArray>& valueText)
{
    if (!valueText)
        return GrblLaserMode::Unknown;
    bool ok = false;
    const double value = valueText->toDouble(&ok);
    if (ok && value == 0.0)
        return GrblLaserMode::Off;
    if (ok && value == 1.0)
        return GrblLaserMode::On;
    return GrblLaserMode::Unknown;
}

bool grblPredatesLaserMode(const QByteArray& firmwareName)
{
    if (!firmwareName.startsWith("Grbl "))
        return false;
    const QByteArray version = firmwareName.mid(5);
    const qsizetype dot = version.indexOf('.');
    if (dot <= 0)
        return false;
    bool majorOk = false;
    const int major = version.left(dot).toInt(&majorOk);
    qsizetype end = dot + 1;
    while (end < version.size() && version.at(end) >= '0' && version.at(end) <= '9')
        ++end;
    bool minorOk = false;
    const int minor = version.mid(dot + 1, end - dot - 1).toInt(&minorOk);
    if (!majorOk || !minorOk)
        return false;
    return major < 1 || (major == 1 && minor < 1);
}

bool mayChangeGrblLaserMode(const QByteArray& text)
{
    for (qsizetype at = text.indexOf('$'); at >= 0; at = text.indexOf('$', at + 1)) {
        if (!startsLine(text, at))
            continue;
        const qsizetype end = text.indexOf('\n', at);
        const QByteArray line = asGrblReadsIt(text.mid(at, end < 0 ? -1 : end - at));
        if (line.startsWith("$32=") || line.startsWith("$RST="))
            return true;
    }
    return false;
}

QString grblLaserModeTitle() { return text("Laser mode off"); }

QString grblLaserModeOffWarning()
{
    return text("Laser mode is off on this GRBL controller ($32=0): the laser would stay on during rapid moves.");
}

QString grblLaserModeOffQuestion()
{
    return text("%1 Turn laser mode on ($32=1) and start?").arg(grblLaserModeOffWarning());
}

QString grblLaserModeUnknownWarning()
{
    return text("Could not read laser mode ($32) from this GRBL controller. If it is off, the laser stays on "
                "during rapid moves: check that $32=1.");
}

QString grblLaserModeNotTurnedOn()
{
    return text("Laser mode could not be turned on ($32=1). The job was not started.");
}

QString grblLaserModeNoAnswer()
{
    return text("No answer from the controller: laser mode ($32) could not be checked. The job was not started.");
}
