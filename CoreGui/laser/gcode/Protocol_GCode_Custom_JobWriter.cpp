// The custom G-code job writer: the family's walk over the built job
// (Protocol_GCode::WriteJobBody) with this driver's comments, blocks and
// moves, the scripted preamble and end, and the print-progress block.
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "job/JobTimeEstimator.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cmath>

namespace {

using Vars = CustomGCodeVariables;

constexpr qsizetype ReserveBytes = 1 << 20;

// Every block a job may expand.
const char* const JobBlocks[] = {"header",  "work_offset", "move_rapid",     "move_cut", "raster",
                                 "tool_on", "alt_tool_on", "tool_off",       "air_on",   "air_off",
                                 "op_start", "dwell",      "print_progress", "fire_on",  "start_user",
                                 "end_user", "end_cmd",    "metric_modal",   "imperial_modal"};

QString originText(int mode)
{
    switch (mode) {
    case JobSettings::CurrentPosition: return QStringLiteral("current position");
    case JobSettings::UserOrigin: return QStringLiteral("user origin");
    case JobSettings::AbsoluteCoords: return QStringLiteral("absolute coords");
    }
    return QStringLiteral("origin type unset (error)");
}

bool metricDesign() { return designUnits().mode == 0 || designUnits().mode == 1; }

} // namespace

QString Protocol_GCode_Custom::brokenJobBlock() const
{
    const QMap<QString, QString>& errors = script->errors();
    for (const char* name : JobBlocks) {
        const QString block = QString::fromLatin1(name);
        if (errors.contains(block))
            return QCoreApplication::translate("Protocol_GCode_Custom", "The G-code block \"%1\" has an error: %2")
                .arg(block, errors.value(block));
    }
    return {};
}

void Protocol_GCode_Custom::appendUnitsRestore(QByteArray& out, CustomGCodeVariables& vars)
{
    script->restoreModalState(metricDesign() ? CustomGCodeScript::RestoreMetric : CustomGCodeScript::RestoreImperial,
                              out, vars);
}

bool Protocol_GCode_Custom::GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool)
{
    jobError.clear();
    // Settings and blocks are read again for every job.
    LoadDeviceSettings();
    jobError = brokenJobBlock();
    if (!jobError.isEmpty()) {
        reportMessage(MsgError, jobError);
        return false;
    }
    ws.currentSpeed = 0.0f;
    ws.currentPower = 0.0f;
    toolLitAtRest = false;
    jobVars.reset();
    jobVars.verbose = verboseOutput;
    out.reserve(out.size() + ReserveBytes);
    setUpJob(job);

    Rect2 bounds = cuts.bounds();
    const auto originMode = JobSettings::OriginMode(job.originMode);
    if (originMode == JobSettings::CurrentPosition) {
        bounds.x -= ws.originX;
        bounds.y -= ws.originY;
    } else if (originMode == JobSettings::AbsoluteCoords) {
        bounds.x -= job.absoluteX;
        bounds.y -= job.absoluteY;
    }
    out += script->commentLine(QGuiApplication::applicationDisplayName());
    out += script->commentLine(GetDeviceName() + QStringLiteral(" device profile, ") + originText(job.originMode));
    const int decimals = metricDesign() ? 3 : 4;
    const float factor = ws.distanceFactor;
    QByteArray line = "Bounds: X";
    AppendNumber(bounds.x * factor, decimals, line);
    line += " Y";
    AppendNumber(bounds.y * factor, decimals, line);
    line += " to X";
    AppendNumber((bounds.x + bounds.w) * factor, decimals, line);
    line += " Y";
    AppendNumber((bounds.y + bounds.h) * factor, decimals, line);
    out += script->commentLineBytes(line);

    PreambleCommands(cuts, originMode, out);
    const auto userScript = [&](const char* block, const char* title) {
        QByteArray text;
        if (expand(QString::fromLatin1(block), text, jobVars) && !text.isEmpty())
            out += '\n' + script->commentLine(QString::fromLatin1(title)) + text + '\n'
                + script->commentLine(QString::fromLatin1(title));
    };
    userScript("start_user", "USER START SCRIPT");

    // The body: this driver's set-up, then the family's walk.
    jobVars.reset();
    jobVars.verbose = verboseOutput;
    jobVars.set(Vars::Z, 0.0f);
    jobVars.setLastEmitted(Vars::Z, 0.0f);
    if (rotaryOn)
        jobVars.set(Vars::RotaryDiameter, job.rotaryDiameter);
    estimateEntryTimes(cuts);
    WriteJobBody(cuts, job, out);
    toolLitAtRest = false;

    if (out.isEmpty())
        return false;
    OutputJobEnd(cuts, originMode, out);
    userScript("end_user", "USER END SCRIPT");
    expand(QStringLiteral("end_cmd"), out, jobVars);
    return !out.isEmpty();
}

void Protocol_GCode_Custom::PreambleCommands(CutBuilder&, JobSettings::OriginMode originMode, QByteArray& out)
{
    QByteArray text;
    if (hasBlock(QStringLiteral("header"))) {
        jobVars.reset();
        QByteArray header;
        expand(QStringLiteral("header"), header, jobVars);
        if (!header.trimmed().isEmpty()) {
            appendUnitsRestore(text, jobVars);
            jobVars.reset();
            out += text + header;
            return;
        }
    }
    text += "G00 G17 G40\n";
    ws.motionMode = 0;
    appendUnitsRestore(text, jobVars);
    expand(QStringLiteral("work_offset"), text, jobVars);
    if (!text.endsWith('\n'))
        text += '\n';
    switch (originMode) {
    case JobSettings::CurrentPosition:
        script->restoreModalState(CustomGCodeScript::RestoreRelative, text, jobVars);
        ws.relative = true;
        break;
    case JobSettings::UserOrigin:
        script->restoreModalState(CustomGCodeScript::RestoreAbsolute, text, jobVars);
        jobVars.reset();
        jobVars.set(Vars::X, userOrigin[0]);
        jobVars.set(Vars::Y, userOrigin[1]);
        expand(QStringLiteral("move_rapid"), text, jobVars);
        script->restoreModalState(CustomGCodeScript::RestoreRelative, text, jobVars);
        ws.relative = true;
        break;
    case JobSettings::AbsoluteCoords:
        script->restoreModalState(CustomGCodeScript::RestoreAbsolute, text, jobVars);
        ws.relative = false;
        break;
    default:
        break;
    }
    if (toolStateAutomatic)
        expand(toolOnBlock(), text, jobVars);
    out += text;
}

void Protocol_GCode_Custom::OutputJobEnd(CutBuilder&, JobSettings::OriginMode originMode, QByteArray& out)
{
    out += JobEndCommands(originMode);
}

QByteArray Protocol_GCode_Custom::JobEndCommands(JobSettings::OriginMode originMode)
{
    QByteArray text;
    if (variablePower.load() == 1)
        text += LaserOnOffCommand(false, true);
    const QJsonObject* s = deviceSettings();
    const bool zEnabled = s && HasZAxis() && s->value(QStringLiteral("EnableZ")).toBool(false);
    if (originMode == JobSettings::CurrentPosition || originMode == JobSettings::UserOrigin) {
        if (zEnabled)
            outputZMove(0.0, text);
    }
    if (originMode == JobSettings::CurrentPosition) {
        text += script->commentLine(QStringLiteral("return to starting pos"));
        jobVars.set(Vars::X, -jobVars.value(Vars::X), ws.relative);
        jobVars.set(Vars::Y, -jobVars.value(Vars::Y) * rotaryScale, ws.relative);
        expand(QStringLiteral("move_rapid"), text, jobVars);
    } else if (originMode == JobSettings::UserOrigin || originMode == JobSettings::AbsoluteCoords) {
        script->restoreModalState(CustomGCodeScript::RestoreAbsolute, text, jobVars);
        if (enableUserFinish) {
            text += script->commentLine(QStringLiteral("return to user-defined finish pos"));
            jobVars.set(Vars::X, userFinish[0]);
            jobVars.set(Vars::Y, userFinish[1]);
            expand(QStringLiteral("move_rapid"), text, jobVars);
        }
    } else if (zEnabled) {
        outputZMove(0.0, text);
    }
    return text;
}

// --- Seams of the family's walk ---

void Protocol_GCode_Custom::writeLayerStart(const CutSetting* layer, QByteArray& out)
{
    const SubLayer& params = layer->ConstParams();
    const DisplayUnits& units = designUnits();
    QByteArray line = layer->TypeName().toLatin1() + " @ ";
    AppendNumber(params.speed * units.speedFactor, script->coordinateDecimals(), line);
    line += ' ' + units.speedUnit.toLatin1() + ", ";
    AppendNumber(params.maxPower, 1, line);
    line += "% power";
    out += script->commentLineBytes(line);
    out += AirAssistCommand(params.runBlower);
    if (enableQPulse) {
        jobVars.set(Vars::PulseWidth, params.QPulseWidth);
        jobVars.set(Vars::Frequency, float(params.frequency));
    }
    const bool twoLasers = GetLaserCount() >= 2 && GetLaserOutputMask() >= 2;
    alternateTool.store(twoLasers && params.enableLaser2);
    expand(QStringLiteral("op_start"), out, jobVars);
}

void Protocol_GCode_Custom::writePassStart(const CutSetting* layer, int pass, int passes, float firstPower,
                                           QByteArray& out)
{
    QByteArray line = "Layer " + layer->name.toLatin1();
    if (passes > 1)
        line += " Pass " + QByteArray::number(pass + 1) + " of " + QByteArray::number(passes);
    out += script->commentLineBytes(line);
    const bool twoLasers = GetLaserCount() > 1 && GetLaserOutputMask() > 1;
    if (!toolStateAutomatic || twoLasers) {
        // A tool block that sets the beam's power opens the pass at its first
        // cut's power, not at whatever the previous pass or layer left; such
        // a beam is then lit, so a travel before the first cut switches it off.
        const bool setsPower = toolOnSetsPower();
        if (setsPower)
            jobVars.setPower(firstPower / 100.0f * sScale);
        const bool wasOn = ws.motionMode == 1;
        expand(toolOnBlock(), out, jobVars);
        toolLitAtRest = setsPower && !wasOn;
    }
}

void Protocol_GCode_Custom::beginRasterRows(QByteArray& out)
{
    if (!ws.relative)
        out += "G91\n";
    script->setPositionSuppressed(true);
}

void Protocol_GCode_Custom::endRasterRows(QByteArray& out)
{
    script->setPositionSuppressed(false);
    if (!ws.relative)
        script->restoreModalState(CustomGCodeScript::RestoreAbsolute, out, jobVars);
}

bool Protocol_GCode_Custom::forcesPathStart() const { return true; }
bool Protocol_GCode_Custom::endsPathWithPowerOff() const { return false; }
bool Protocol_GCode_Custom::clustersRaster(const CutSetting*) const { return false; }

// --- Progress output ---

void Protocol_GCode_Custom::estimateEntryTimes(CutBuilder& cuts)
{
    entryTimes.clear();
    progressTotal = 0.0f;
    lastPercent = -100.0f;
    lastRemaining = 9.0e9f;
    if (!SupportsProgressOutput())
        return;
    // The job's time line: the motion model's estimate of every path, with
    // the controller's own rates where it reported them.
    JobTimeEstimator estimator;
    estimator.loadMachine(device.load(), this);
    QList<int> estimated; // output entry of each estimated path
    for (int i = 0; i < cuts.output.size(); ++i) {
        Shape* shape = cuts.output.at(i);
        if (shape->GetType() == ShapeKind::Path && shape->cutSetting) {
            estimator.addPath(static_cast<PathShape*>(shape), shape->cutSetting);
            estimated << i;
        }
    }
    estimator.estimate();
    entryTimes.fill({0.0f, 0.0f}, cuts.output.size());
    float end = 0.0f;
    for (int i = 0, next = 0; i < cuts.output.size(); ++i) {
        if (next < estimated.size() && estimated.at(next) == i) {
            const JobTimeEstimator::PathTimes times = estimator.pathTimes(next++);
            entryTimes[i] = {times.start, times.end};
            end = times.end;
        } else {
            entryTimes[i] = {end, end};
        }
    }
    progressTotal = end;
}

void Protocol_GCode_Custom::beforePrimitive(int entry, int primitive, int primitiveCount, QByteArray& out)
{
    // A job without an estimate has no progress to tell.
    if (!SupportsProgressOutput() || progressTotal <= 0.0f || entry < 0 || entry >= entryTimes.size()
        || primitiveCount <= 0)
        return;
    const auto [start, end] = entryTimes.at(entry);
    const float percent =
        std::floor((float(primitive) * (end - start) / float(primitiveCount) + start) * 100.0f / progressTotal);
    const float remaining = (1.0f - percent / 100.0f) * progressTotal;
    const float interval = GetProgressInterval();
    const bool due = GetProgressMode() == 1 ? percent >= lastPercent + interval : remaining <= lastRemaining - interval;
    if (!due)
        return;
    jobVars.setProgressPercent(percent);
    jobVars.setRemainingMinutes(remaining / 60.0f);
    expand(QStringLiteral("print_progress"), out, jobVars);
    lastPercent = percent;
    lastRemaining = remaining;
}
