// The xTool job writer: header, preamble, paths with the xTool move forms,
// the end of job and "M18". The walk over paths, passes and raster rows is
// the generic writer's (writePasses); the emitters here give each move its
// xTool form.
#include "laser/gcode/Protocol_XTool.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "job/JobResumePoint.h"
#include "laser/framework/DeviceSettingReads.h"
#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {
constexpr qsizetype ReserveBytes = 1 << 20;
constexpr double SamePointTolerance = 0.0025; // mm: a move to within this is not written
constexpr double MinimumStep = 0.005;         // mm: smaller relative steps are not written

double roundTo2(double value) { return std::round(value * 100.0) / 100.0; }
} // namespace

void Protocol_XTool::setUpXToolRotary(const JobSettings& job)
{
    setUpRotary(job);
    if (rotaryOn && isS1Model())
        rotaryLetter = 'U';
}

void Protocol_XTool::resetRotary()
{
    rotaryOn = false;
    rotaryLetter = 'Y';
    rotaryScale = 1.0f;
}

bool Protocol_XTool::GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool)
{
    LoadDeviceSettings(); // a file written without connecting uses the device's values
    UserScripts scripts;
    if (!readUserScripts(scripts))
        return false;
    const QScopedValueRollback<bool> writing(writingJob, true);
    out.reserve(out.size() + ReserveBytes);
    setUpXToolRotary(job);
    const QJsonObject* settings = deviceSettings();
    const auto setting = [&](const char* key) {
        return settings ? readSettingFloat(*settings, QString::fromLatin1(key), 0.0f) : 0.0f;
    };
    ws.originX = job.originX;
    ws.originY = job.originY;
    if (settings && readSettingBool(*settings, QStringLiteral("EnableProcessOffset"), false)) {
        ws.originX -= setting("ProcessOffsetX");
        if (!rotaryOn)
            ws.originY -= setting("ProcessOffsetY");
    }
    const DisplayUnits& units = designUnits();
    ws.unitsMode = units.mode;
    ws.distanceFactor = 1.0f; // xTool jobs are always millimetres
    ws.relative = false;

    // A job without paths has zero bounds (not the previous job's).
    Rect2 bounds;
    for (qsizetype i = 0; i < cuts.output.size(); ++i) {
        if (i == 0)
            bounds = cuts.output.at(i)->Bounds();
        else
            bounds.unite(cuts.output.at(i)->Bounds());
    }
    const auto originMode = JobSettings::OriginMode(job.originMode);
    if (originMode == JobSettings::CurrentPosition && !cuts.output.isEmpty()) {
        bounds.x -= ws.originX;
        bounds.y -= ws.originY;
    }
    out += "; " + QGuiApplication::applicationDisplayName().toLatin1() + '\n';
    out += "; xTool device profile, " + originModeText(originMode).toLatin1() + '\n';
    appendBoundsComment(bounds, out);
    out += scripts.start;
    PreambleCommands(cuts, originMode, out);
    const bool offsetMoves = rotaryOn && rotaryLetter != 'Y';
    if (offsetMoves)
        writeProcessOffsetMove(1.0f, out);
    writePaths(cuts, job, out);
    if (offsetMoves)
        writeProcessOffsetMove(-1.0f, out);
    OutputJobEnd(cuts, originMode, out);
    out += scripts.end;
    out += "M18\n";
    resetRotary();
    return true;
}

// The rotary attachment sits beside the laser: the paths are wrapped in a
// relative move by the process offset (whether or not the offset is enabled).
void Protocol_XTool::writeProcessOffsetMove(float sign, QByteArray& out)
{
    const QJsonObject* s = deviceSettings();
    const double x = s ? readSettingFloat(*s, QStringLiteral("ProcessOffsetX"), 0.0f) : 0.0;
    const double y = s ? readSettingFloat(*s, QStringLiteral("ProcessOffsetY"), 0.0f) : 0.0;
    out += "\nG91\nG0 X" + QByteArray::number(sign * x, 'g', 6) + " Y" + QByteArray::number(sign * y, 'g', 6);
    if (takeRapidPowerOff())
        out += " S0";
    out += '\n';
}

bool Protocol_XTool::rapidsCarryPowerOff() const { return true; }

void Protocol_XTool::PreambleCommands(CutBuilder&, JobSettings::OriginMode originMode, QByteArray& out)
{
    out += "M9 S0 N0\nM101\nM17 S1\nM106 S0\nM3 S0\n";
    ws.motionMode = 0;
    ws.lastS = 0.0f;
    out += "G0 F3000\nG21\n";
    coordinateDecimals = 3;
    switch (originMode) {
    case JobSettings::CurrentPosition:
        out += "G91\n";
        ws.relative = true;
        break;
    case JobSettings::UserOrigin:
        if (isD1Model())
            out += "M28\nM17 S1\n";
        out += "G90\nG0 X";
        AppendNumber(userOrigin[0], 3, out);
        out += " Y";
        AppendNumber(userOrigin[1], 3, out);
        out += "\nG91\n";
        ws.relative = true;
        break;
    case JobSettings::AbsoluteCoords:
        if (isD1Model())
            out += "M28\nM17 S1\n";
        out += "G90\n";
        ws.relative = false;
        break;
    default:
        break;
    }
}

void Protocol_XTool::writePaths(CutBuilder& cuts, JobSettings& job, QByteArray& out)
{
    constantPowerLayer = true;
    const bool zAxis = beginJobWalk();

    const CutSetting* headerLayer = nullptr;
    const int count = int(cuts.output.size());
    for (int entry = JobResumePoint(job).firstPath(); entry < count; ++entry) {
        Shape* shape = cuts.output.at(entry);
        CutSetting* layer = walkedLayer(shape);
        if (!layer)
            continue;
        const SubLayer& params = layer->ConstParams();
        if (layer != headerLayer) {
            writeLayerHeader(*layer, out);
            headerLayer = layer;
        }
        ws.currentSpeed = params.speed;
        const float base = powerBase(*layer);
        const float span = shape->powerScale * (params.maxPower - base);
        const bool hasLine = layer->HasLine();
        PathShape* path = walkedPath(shape);
        if (!path)
            continue;
        beginPath(path);
        ws.currentPower = base;
        OutputMove(Travel, pathVertex(path->prims.at(0).p0), out, false, 0.0f, true);
        constantPowerLayer = params.forceConstantPower;
        if (zAxis)
            OutputZMove((job.startZ - params.zOffset) * ws.zSign, out);
        if (hasLine && params.startDelay > 0.0f)
            writeDelay(params.enableCutThroughStart, params.throughPower, params.startDelay, out);
        writePasses(path, layer, entry, job, base, span, out);
        if (hasLine && params.endDelay > 0.0f)
            writeDelay(params.enableCutThroughEnd, params.throughPower, params.endDelay, out);
        if (zAxis && (!optimizeZ || entry == count - 1))
            OutputZMove(job.startZ * ws.zSign, out);
    }
    out += AirAssistCommand(false);
    constantPowerLayer = false;
}

double Protocol_XTool::cutFeed(double dx, double da) const
{
    const double speed = ws.currentSpeed;
    if (!rotaryOn || rotaryLetter != 'A' || da == 0.0 || speed <= 0.0)
        return speed;
    const double surface = da * rotaryCircumference / 360.0;
    const double time = std::max(0.000001, std::hypot(surface, dx) / speed);
    return dx != 0.0 ? std::fabs(dx) / time : std::fabs(da) / time;
}

double Protocol_XTool::OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool, float, bool force)
{
    double x = double(point.x) - ws.originX;
    double y = double(point.y) - ws.originY;
    if (!force && std::fabs(x - ws.lastX) < SamePointTolerance && std::fabs(y - ws.lastY) < SamePointTolerance)
        return ws.lastX;
    if (ws.relative) {
        x -= ws.lastX;
        y -= ws.lastY;
        if (!force && std::fabs(x) < MinimumStep && std::fabs(y) < MinimumStep)
            return ws.lastX;
    }
    PowerCommand(kind, out, force);
    out += kind == Cut ? "G1 " : "G0 ";
    ws.motionMode = kind == Cut ? 1 : 0;
    // A rotary A cut tracks X at two decimals in an absolute job.
    const bool surfaceFeed = kind == Cut && rotaryOn && rotaryLetter == 'A';
    if (surfaceFeed && !ws.relative)
        x = roundTo2(x);
    out += 'X';
    const double writtenX = AppendNumber(float(x), 3, out);
    out += rotaryLetter;
    const double writtenY = AppendNumber(float(y * rotaryScale), 3, out) / rotaryScale;
    if (kind == Cut) {
        const float power = ws.currentPower;
        if (std::fabs(power - ws.lastS) >= SamePointTolerance || force || forceSValue) {
            out += 'S';
            AppendNumber(power / 100.0f * sScale, 1, out);
        }
        ws.lastS = power;
        const double dx = ws.relative ? writtenX : writtenX - ws.lastX;
        const double da = (ws.relative ? writtenY : writtenY - ws.lastY) * rotaryScale;
        const double feed = cutFeed(dx, da);
        if (std::fabs(ws.lastF - feed) > 0.01 || force) {
            out += 'F';
            AppendNumber(float(feed * 60.0), 2, out);
        }
        ws.lastF = float(feed);
    } else if (takeRapidPowerOff()) {
        out += "S0";
    }
    out += '\n';
    if (ws.relative) {
        ws.lastX += writtenX;
        ws.lastY += writtenY;
    } else {
        ws.lastX = writtenX;
        ws.lastY = writtenY;
    }
    return ws.lastX;
}

double Protocol_XTool::OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool force)
{
    const double x = double(point.x) - ws.originX;
    const double y = double(point.y) - ws.originY;
    if (std::fabs(x - ws.lastX) < SamePointTolerance && std::fabs(y - ws.lastY) < SamePointTolerance)
        return ws.lastX;
    const double dx = x - ws.lastX;
    const double dy = y - ws.lastY;
    const bool moveX = std::fabs(dx) >= MinimumStep;
    const bool moveY = std::fabs(dy) >= MinimumStep;
    if (!moveX && !moveY)
        return ws.lastX;
    const bool rapid = kind == Travel && force;
    out += rapid ? "G0 " : "G1 ";
    ws.motionMode = rapid ? 0 : 1;
    double writtenX = 0.0, writtenY = 0.0;
    if (moveX) {
        out += 'X';
        writtenX = AppendNumber(float(dx), 3, out);
    }
    if (moveY) {
        out += rotaryLetter;
        writtenY = AppendNumber(float(dy * rotaryScale), 3, out) / rotaryScale;
    }
    if (ws.motionMode == 1) {
        const bool skipWhiteMove = kind == Travel && (std::fabs(dx) > 1.0 || std::fabs(dy) > 1.0) && skipWhite &&
                                   skipWhiteSpeed > ws.currentSpeed;
        const double feed = kind == Cut ? cutFeed(writtenX, writtenY * rotaryScale) : ws.currentSpeed;
        if (!skipWhiteMove && std::fabs(feed - ws.lastF) >= SamePointTolerance) {
            out += 'F';
            AppendNumber(float(feed * 60.0), 2, out);
            ws.lastF = float(feed);
        }
        if (kind == Travel) {
            if (skipWhiteMove && skipWhiteSpeed > ws.lastF) {
                out += 'F';
                AppendNumber(skipWhiteSpeed * 60.0f, 2, out);
                ws.lastF = skipWhiteSpeed;
            }
            out += "S0";
            ws.lastS = 0.0f;
        } else if (std::fabs(ws.currentPower - ws.lastS) >= SamePointTolerance) {
            out += 'S';
            AppendNumber(ws.currentPower / 100.0f * sScale, 1, out);
            ws.lastS = ws.currentPower;
        }
    } else if (takeRapidPowerOff()) {
        out += "S0";
    }
    out += '\n';
    ws.lastX += writtenX;
    ws.lastY += writtenY;
    return ws.lastX;
}

void Protocol_XTool::PowerCommand(MoveKind kind, QByteArray& out, bool force)
{
    if (kind == Cut) {
        if (ws.motionMode != 1 || force)
            out += constantPowerLayer ? "M3\n" : "M4\n";
    } else if (ws.motionMode != 0 || force) {
        out += "M5 S0\n";
        ws.lastS = 0.0f;
    }
}

QByteArray Protocol_XTool::JobEndCommands(JobSettings::OriginMode originMode)
{
    QByteArray out = "G1 S0\n" + LaserOnOffCommand(false, true);
    const QJsonObject* s = deviceSettings();
    if (s && readSettingBool(*s, QStringLiteral("EnableZ"), false) && originMode != JobSettings::AbsoluteCoords)
        OutputZMove(0.0f, out);
    if (originMode == JobSettings::CurrentPosition) {
        out += "; return to starting pos\nG0 X";
        AppendNumber(float(-ws.lastX), 3, out);
        out += rotaryLetter;
        AppendNumber(float(-ws.lastY * rotaryScale), 3, out);
        out += '\n';
    } else if (originMode == JobSettings::UserOrigin || originMode == JobSettings::AbsoluteCoords) {
        out += "G90\n";
        if (enableUserFinish) {
            out += "; return to user-defined finish pos\nG0 X";
            AppendNumber(userFinish[0], 3, out);
            out += " Y";
            AppendNumber(userFinish[1], 3, out);
            out += '\n';
        }
    }
    return out;
}
