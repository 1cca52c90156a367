// The G-code job writer: turns the built job into the program text of the
// built-in flavours (comments, preamble, layers and paths, job end).
#include "laser/gcode/Protocol_GCode.h"
#include "base/DisplayUnits.h"

#include "job/CutBuilder.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "laser/framework/DeviceSettingReads.h"
#include "job/JobResumePoint.h"
#include "shapes/path/PathShape.h"
#include "laser/gcode/GCodeCommentText.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "render/ThumbnailRenderer.h"
#include "device/UserDevice.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {

// The longer side of an embedded thumbnail: a whole bed at one pixel per
// millimetre could otherwise reach hundreds of megabytes.
constexpr int MaxThumbnailSide = 1024;
// Below any bed: the first Z move is written whatever it is.
constexpr double UnknownZ = -10000.0;

// A vertex in workspace coordinates (output paths are normally untransformed).
Point2 vertexAt(const PathShape* path, const XForm& world, bool identity, int index)
{
    const Point2 p = path->verts.at(index).pos();
    return identity ? p : world.map(p);
}

} // namespace

QString Protocol_GCode::originModeText(JobSettings::OriginMode mode)
{
    switch (mode) {
    case JobSettings::CurrentPosition: return QStringLiteral("current position");
    case JobSettings::UserOrigin: return QStringLiteral("user origin");
    case JobSettings::AbsoluteCoords: return QStringLiteral("absolute coords");
    default: break;
    }
    return QStringLiteral("origin type unset (error)");
}

void Protocol_GCode::readJobDeviceKeys()
{
    ws.enableZ = false;
    ws.relativeZOnly = true;
    negativeZ = false;
    if (const QJsonObject* s = deviceSettings()) {
        ws.enableZ = readSettingBool(*s, QStringLiteral("EnableZ"), false);
        ws.relativeZOnly = readSettingBool(*s, QStringLiteral("RelativeZOnly"), true);
        negativeZ = readSettingBool(*s, QStringLiteral("NegativeZ"), false);
    }
}

void Protocol_GCode::setUpRotary(const JobSettings& job)
{
    if (job.rotaryEnabled) {
        rotaryOn = true;
        rotaryLetter = (job.rotaryAxis >= 0 && job.rotaryAxis < axisLetters.size()) ? axisLetters.at(job.rotaryAxis)
                                                                                      : 'Y';
        rotaryCircumference = job.rotaryDiameter * 3.1415927f;
        rotaryScale = rotaryCircumference > 0.0f ? job.rotaryUnitsPerTurn / rotaryCircumference : 1.0f;
    } else {
        rotaryOn = false;
        rotaryLetter = 'Y';
        rotaryScale = 1.0f;
    }
}

void Protocol_GCode::setUpJob(const JobSettings& job)
{
    setUpRotary(job);
    ws.originX = job.originX;
    ws.originY = job.originY;
    if (const QJsonObject* s = deviceSettings(); s && readSettingBool(*s, QStringLiteral("EnableProcessOffset"), false)) {
        ws.originX -= readSettingFloat(*s, QStringLiteral("ProcessOffsetX"), 0.0f);
        ws.originY -= readSettingFloat(*s, QStringLiteral("ProcessOffsetY"), 0.0f);
    }
    const DisplayUnits& units = designUnits();
    ws.unitsMode = units.mode;
    ws.distanceFactor = units.distanceFactor > 0.0f ? units.distanceFactor : 1.0f;
    ws.relative = false;
    ws.lastS = -1.0f; // the power in force before the program is not known
}

bool Protocol_GCode::GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool)
{
    // A job saved without connecting must still use the device's settings.
    LoadDeviceSettings();
    UserScripts scripts;
    if (!readUserScripts(scripts))
        return false;
    const QScopedValueRollback<bool> writing(writingJob, true);
    if (clustering) {
        if (Protocol_GCode_Thread* t = streamThread(); t && t->clusterSize() > 0)
            maxClusterSize = t->clusterSize();
    }
    const qsizetype begin = out.size();
    setUpJob(job);

    Rect2 bounds;
    bool started = false;
    for (Shape* s : std::as_const(cuts.output)) {
        const Rect2& b = s->Bounds();
        if (started)
            bounds.unite(b);
        else
            bounds = b;
        started = true;
    }
    const auto originMode = JobSettings::OriginMode(job.originMode);
    if (originMode == JobSettings::CurrentPosition) {
        bounds.x -= ws.originX;
        bounds.y -= ws.originY;
    }
    const GCodeDialectFlags flavour = dialect();
    qsizetype countAt = -1;
    if (flavour.fileHeader)
        writeFileHeader(cuts, bounds, out, countAt);
    out += "; " + QGuiApplication::applicationDisplayName().toUtf8() + '\n';
    out += "; " + GetDeviceName().toUtf8() + " device profile, " + originModeText(originMode).toUtf8() + '\n';
    appendBoundsComment(bounds, out);
    out += scripts.start;
    if (flavour.lineCountCommand) {
        out += "M101 P";
        countAt = out.size();
        out += '\n';
    }
    PreambleCommands(cuts, originMode, out);
    WriteJobBody(cuts, job, out);
    OutputJobEnd(cuts, originMode, out);
    out += scripts.end;
    if (AppendsProgramEnd())
        out += "M2\n";
    if (countAt >= 0) {
        const qsizetype lines = std::count(out.constBegin() + begin, out.constEnd(), '\n');
        out.insert(countAt, QByteArray::number(lines));
    }
    return true;
}

bool Protocol_GCode::readUserScripts(UserScripts& scripts) const
{
    const QJsonObject* settings = deviceSettings();
    const ControllerTextRule rule = textRule();
    const auto read = [&](const char* key, const char* marker, const char* trailer, const QString& title,
                          QByteArray& into) {
        const QString text = settings ? settings->value(QString::fromLatin1(key)).toString() : QString();
        if (text.isEmpty())
            return true;
        QString error;
        const QByteArray checked = rule.script(text, error);
        if (!error.isEmpty()) {
            reportMessage(MsgError, title.arg(error));
            return false;
        }
        into = QByteArray("\n;") + marker + '\n' + checked + "\n;" + marker + trailer;
        return true;
    };
    return read("StartGCode", "USER START SCRIPT", "\n\n",
                QCoreApplication::translate("Protocol_GCode",
                                            "The job was not written: the start G-code cannot be sent. %1"),
                scripts.start)
        && read("EndGCode", "USER END SCRIPT", "\n",
                QCoreApplication::translate("Protocol_GCode",
                                            "The job was not written: the end G-code cannot be sent. %1"),
                scripts.end);
}

void Protocol_GCode::writeFileHeader(CutBuilder& cuts, const Rect2& bounds, QByteArray& out, qsizetype& countAt)
{
    out += ";Header Start\n;header_type: laser\n;file_total_lines:";
    countAt = out.size();
    out += "\n;max_x(mm): ";
    AppendNumber(bounds.x + bounds.w, 2, out);
    out += "\n;max_y(mm): ";
    AppendNumber(bounds.y + bounds.h, 2, out);
    out += "\n;max_z(mm): 0\n;min_x(mm): ";
    AppendNumber(bounds.x, 2, out);
    out += "\n;min_y(mm): ";
    AppendNumber(bounds.y, 2, out);
    out += "\n;min_z(mm): 0\n";
    const QByteArray png = thumbnailPng(cuts);
    if (!png.isEmpty())
        out += ";thumbnail: data:image/png;base64," + png.toBase64() + '\n';
    out += ";Header End\n";
}

QByteArray Protocol_GCode::thumbnailPng(CutBuilder& cuts)
{
    UserDevice* record = device.load();
    if (!record)
        return {};
    int w = int(record->Width);
    int h = int(record->Height);
    if (w <= 0 || h <= 0)
        return {};
    if (const int longer = std::max(w, h); longer > MaxThumbnailSide) {
        w = std::max(1, int(qint64(w) * MaxThumbnailSide / longer));
        h = std::max(1, int(qint64(h) * MaxThumbnailSide / longer));
    }
    QByteArray png;
    {
        ThumbnailRenderer renderer;
        renderer.setSize(w, h);
        renderer.setShapes(cuts.output);
        renderer.render(true, false);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        renderer.image.save(&buffer, "PNG");
    }
    return png;
}

void Protocol_GCode::PreambleCommands(CutBuilder&, JobSettings::OriginMode originMode, QByteArray& out)
{
    out += "G00 G17 G40 ";
    ws.motionMode = 0;
    out += unitsWord();
    out += "G54\n";
    if (originMode == JobSettings::CurrentPosition) {
        out += "G91\n";
        ws.relative = true;
    } else if (originMode == JobSettings::UserOrigin) {
        out += "G90\nG0 ";
        out += xLetter;
        AppendNumber(userOrigin[0] * ws.distanceFactor * axisSign, coordinateDecimals, out);
        out += ' ';
        out += yLetter;
        AppendNumber(userOrigin[1] * ws.distanceFactor * axisSign, coordinateDecimals, out);
        if (takeRapidPowerOff())
            out += " S0";
        out += "\nG91\n";
        ws.relative = true;
    } else if (originMode == JobSettings::AbsoluteCoords) {
        out += "G90\n";
        ws.relative = false;
    }
    if (clustering) {
        out += "; GCode clustering enabled (max ";
        AppendNumber(float(maxClusterSize), 0, out);
        out += ")\nG4 P1\n";
    }
    if (variablePower.load() == 1)
        out += LaserOnOffCommand(true, true);
}

QByteArray Protocol_GCode::unitsWord()
{
    const DisplayUnits& units = designUnits();
    ws.unitsMode = units.mode;
    ws.distanceFactor = units.distanceFactor > 0.0f ? units.distanceFactor : 1.0f;
    const bool inches = units.mode >= 2 && units.mode <= 5;
    coordinateDecimals = inches ? 4 : 3;
    return inches ? QByteArrayLiteral("G20 ") : QByteArrayLiteral("G21 ");
}

void Protocol_GCode::OutputJobEnd(CutBuilder&, JobSettings::OriginMode originMode, QByteArray& out)
{
    out += JobEndCommands(originMode);
}

QByteArray Protocol_GCode::JobEndCommands(JobSettings::OriginMode originMode)
{
    QByteArray out = "G1 S0\n";
    if (variablePower.load() == 1)
        out += LaserOnOffCommand(false, true);
    if (originMode != JobSettings::AbsoluteCoords && ws.enableZ && HasZAxis())
        OutputZMove(0.0f, out);
    if (originMode == JobSettings::CurrentPosition) {
        out += "; return to starting pos\nG0 ";
        AppendFirstAxis(-ws.lastX, out);
        AppendSecondAxis(-ws.lastY, out);
        out += '\n';
    } else if (originMode == JobSettings::UserOrigin || originMode == JobSettings::AbsoluteCoords) {
        out += "G90\n";
        if (enableUserFinish) {
            out += "; return to user-defined finish pos\nG0 ";
            out += xLetter;
            AppendNumber(userFinish[0] * ws.distanceFactor * axisSign, coordinateDecimals, out);
            out += yLetter;
            AppendNumber(userFinish[1] * ws.distanceFactor * axisSign, coordinateDecimals, out);
            out += '\n';
        }
    }
    return out;
}

// Where JobEndCommands sends the head: back to the start, or to the user's
// finish position in absolute coordinates. With a user origin that position
// lies in the controller's work coordinates, which the job does not know.
std::optional<Point2> Protocol_GCode::JobFinishPosition(int originMode, const Point2& start)
{
    if (originMode == JobSettings::CurrentPosition)
        return start;
    if (originMode == JobSettings::AbsoluteCoords && enableUserFinish)
        return Point2(userFinish[0], userFinish[1]);
    return std::nullopt;
}

void Protocol_GCode::appendBoundsComment(const Rect2& bounds, QByteArray& out) const
{
    out += "; Bounds: X";
    AppendNumber(bounds.x, 2, out);
    out += " Y";
    AppendNumber(bounds.y, 2, out);
    out += " to X";
    AppendNumber(bounds.x + bounds.w, 2, out);
    out += " Y";
    AppendNumber(bounds.y + bounds.h, 2, out);
    out += '\n';
}

bool Protocol_GCode::beginJobWalk()
{
    ws.lastX = 0.0;
    ws.lastY = 0.0;
    ws.lastZ = 0.0;
    readJobDeviceKeys();
    if (ws.relative)
        ws.relativeZOnly = true;
    if (!ws.relativeZOnly)
        ws.lastZ = UnknownZ;
    ws.zReference = float(ws.lastZ);
    ws.lastF = -1.0f;
    ws.motionMode = -1;
    ws.zSign = negativeZ ? -1.0f : 1.0f;
    lastLayerPass = {nullptr, -1};
    return HasZAxis() && ws.enableZ;
}

CutSetting* Protocol_GCode::walkedLayer(Shape* shape)
{
    CutSetting* layer = shape->cutSetting;
    if (layer)
        currentCutSetting.store(layer);
    return layer;
}

PathShape* Protocol_GCode::walkedPath(Shape* shape) const
{
    if (shape->GetType() != ShapeKind::Path) {
        qDebug() << "Hit a non-PathShape entry in the group??";
        return nullptr;
    }
    auto* path = static_cast<PathShape*>(shape);
    if (path->prims.isEmpty() || path->verts.isEmpty() || !primitivesValid(path))
        return nullptr;
    return path;
}

float Protocol_GCode::powerBase(const CutSetting& layer)
{
    return (layer.IsImage() && layer.ditherMode == Dither_Grayscale) ? layer.ConstParams().minPower : 0.0f;
}

void Protocol_GCode::WriteJobBody(CutBuilder& cuts, JobSettings& job, QByteArray& out)
{
    constantPowerLayer = false;
    const bool zAxis = beginJobWalk();
    const GCodeDialectFlags flavour = dialect();

    const CutSetting* previousLayer = nullptr;
    const int count = int(cuts.output.size());
    for (int entry = JobResumePoint(job).firstPath(); entry < count; ++entry) {
        Shape* shape = cuts.output.at(entry);
        CutSetting* layer = walkedLayer(shape);
        if (!layer)
            continue;
        writerEntry = entry;
        const SubLayer& params = layer->ConstParams();
        if (layer != previousLayer)
            writeLayerStart(layer, out);
        previousLayer = layer;
        ws.currentSpeed = params.speed;
        const float base = powerBase(*layer);
        const float span = shape->powerScale * (params.maxPower - base);
        const bool hasLine = layer->HasLine();
        const float startDelay = hasLine ? params.startDelay : 0.0f;
        const float endDelay = hasLine ? params.endDelay : 0.0f;
        PathShape* path = walkedPath(shape);
        if (!path)
            continue;
        ws.currentPower = base;
        beginPath(path);
        OutputMove(Travel, vertexAt(path, pathWorld, pathIdentity, path->prims.at(0).p0), out, false, 0.0f,
                   forcesPathStart());
        if (variablePower.load() == 1 && constantPowerLayer != params.forceConstantPower) {
            constantPowerLayer = params.forceConstantPower;
            out += LaserOnOffCommand(true, true);
        }
        if (flavour.dccPerPath) {
            constantPowerLayer = params.forceConstantPower;
            out += (params.forceConstantPower ? "M902S" : "M901S") + QByteArray::number(params.dccValue, 'g', 6)
                + '\n';
        }
        if (zAxis)
            OutputZMove((job.startZ - params.zOffset) * ws.zSign, out);
        if (startDelay > 0.0f)
            writeDelay(params.enableCutThroughStart, params.throughPower, startDelay, out);
        writePasses(path, layer, entry, job, base, span, out);
        if (endDelay > 0.0f)
            writeDelay(params.enableCutThroughEnd, params.throughPower, endDelay, out);
        if (endsPathWithPowerOff() && (variablePower.load() == 0 || constantPowerLayer)) {
            ws.currentPower = 0.0f;
            OutputMove(Cut, Point2(float(ws.lastX + ws.originX), float(ws.lastY + ws.originY)), out, false, 0.0f,
                       false);
        }
        if (zAxis && (!optimizeZ || (entry == count - 1 && !flavour.zStaysAfterJob)))
            OutputZMove(job.startZ * ws.zSign, out);
    }
    if (variablePower.load() == 0)
        out += LaserOnOffCommand(false, true);
    out += AirAssistCommand(false);
    constantPowerLayer = false;
}

void Protocol_GCode::writeLayerStart(const CutSetting* layer, QByteArray& out)
{
    writeLayerHeader(*layer, out);
}

void Protocol_GCode::writeLayerHeader(const CutSetting& layer, QByteArray& out)
{
    const SubLayer& params = layer.ConstParams();
    const DisplayUnits& units = designUnits();
    out += "; " + layer.TypeName().toUtf8() + " @ ";
    AppendNumber(params.speed * units.speedFactor, coordinateDecimals, out);
    out += ' ' + units.speedUnit.toUtf8() + ", ";
    AppendNumber(params.maxPower, 1, out);
    out += "% power\n";
    out += AirAssistCommand(params.runBlower);
}

void Protocol_GCode::writePassStart(const CutSetting* layer, int pass, int passes, float, QByteArray& out)
{
    out += "; Layer " + gcodeCommentText(layer->name, commentSyntax()).toUtf8();
    if (passes > 1)
        out += " Pass " + QByteArray::number(pass + 1) + " of " + QByteArray::number(passes);
    out += '\n';
}

GCodeCommentSyntax Protocol_GCode::commentSyntax() const
{
    GCodeCommentSyntax syntax;
    syntax.realtime = realtimeFamily();
    return syntax;
}
bool Protocol_GCode::rapidsCarryPowerOff() const { return false; }

bool Protocol_GCode::takeRapidPowerOff()
{
    if (!writingJob || !rapidsCarryPowerOff() || ws.lastS == 0.0f)
        return false;
    ws.lastS = 0.0f;
    return true;
}

void Protocol_GCode::writeDwell(float delayMs, QByteArray& out)
{
    out += "G4 P";
    appendDwellTime(delayMs, out);
    out += '\n';
}

void Protocol_GCode::beginRasterRows(QByteArray& out)
{
    if (!ws.relative)
        out += "G91\n";
}

void Protocol_GCode::endRasterRows(QByteArray& out)
{
    if (!ws.relative)
        out += "G90\n";
}

void Protocol_GCode::beforePrimitive(int, int, int, QByteArray&) {}
bool Protocol_GCode::forcesPathStart() const { return false; }
bool Protocol_GCode::endsPathWithPowerOff() const { return true; }

bool Protocol_GCode::clustersRaster(const CutSetting* layer) const
{
    return clustering && layer->IsImage() && !layer->usePen;
}

bool Protocol_GCode::primitivesValid(const PathShape* path) const
{
    const qsizetype n = path->verts.size();
    for (qsizetype i = 0; i < path->prims.size(); ++i) {
        const PathPrim& p = path->prims.at(i);
        if (p.p0 < 0 || p.p1 < 0 || p.p0 >= n || p.p1 >= n)
            return false;
    }
    return true;
}

void Protocol_GCode::beginPath(PathShape* path)
{
    pathWorld = path->GetWorldTransform();
    pathIdentity = pathWorld.isIdentity();
    currentPath = path;
}

Point2 Protocol_GCode::pathVertex(int index) const
{
    return vertexAt(currentPath, pathWorld, pathIdentity, index);
}

void Protocol_GCode::writeDelay(bool cutThrough, float throughPower, float delayMs, QByteArray& out)
{
    if (cutThrough && SupportsCutThrough()) {
        OutputDwellPulse(throughPower, delayMs, out);
        return;
    }
    if (ws.motionMode == 1) {
        if (variablePower.load() == 0)
            out += LaserOnOffCommand(false, true);
        out += "G0";
        if (takeRapidPowerOff())
            out += " S0";
        out += '\n';
        ws.motionMode = 0;
    }
    writeDwell(delayMs, out);
}

void Protocol_GCode::writePasses(PathShape* path, const CutSetting* layer, int entry, const JobSettings& job,
                                 float base, float span, QByteArray& out)
{
    const SubLayer& params = layer->ConstParams();
    const int passes = params.numPasses;
    const JobResumePoint resume(job);
    int lastEnd = -1;
    const bool raster = layer->IsImage() || layer->HasScan();
    for (int pass = resume.firstPass(entry); pass < passes; ++pass) {
        const int first = resume.firstPrimitive(entry, pass);
        if (lastLayerPass.first != layer || lastLayerPass.second != pass) {
            const bool backwards = !raster && runsBackwards(path, pass, passes);
            writePassStart(layer, pass, passes, firstCutPower(path, backwards, first, base, span), out);
            lastLayerPass = {layer, pass};
        }
        if (HasZAxis() && ws.enableZ)
            OutputZMove((job.startZ - params.zOffset - pass * params.zPerPass) * ws.zSign, out);
        if (raster)
            writeRasterRows(path, layer, first, lastEnd, base, span, out);
        else
            writeVectorPass(path, pass, passes, first, lastEnd, base, span, out);
    }
    if (!raster && params.overcut > 0.0f && path->IsClosed())
        writeOvercut(path, params.overcut, lastEnd, base, span, out);
}

void Protocol_GCode::writeVectorPass(PathShape* path, int pass, int passes, int first, int& lastEnd, float base,
                                     float span, QByteArray& out)
{
    const int k = int(path->prims.size());
    const bool backwards = runsBackwards(path, pass, passes);
    for (int step = first; step < k; ++step) {
        const PathPrim& prim = path->prims.at(backwards ? k - 1 - step : step);
        const int from = backwards ? prim.p1 : prim.p0;
        const int to = backwards ? prim.p0 : prim.p1;
        beforePrimitive(writerEntry, step, k, out);
        if (from != lastEnd) {
            ws.currentPower = base;
            OutputMove(Travel, pathVertex(from), out, false, 0.0f, false);
        }
        ws.currentPower = base + span * path->verts.at(to).c0x;
        OutputMove(Cut, pathVertex(to), out, false, 0.0f, false);
        lastEnd = to;
    }
}

bool Protocol_GCode::runsBackwards(PathShape* path, int pass, int passes)
{
    return passes >= 2 && (pass % 2) == 1 && !path->IsClosedLoop();
}

float Protocol_GCode::firstCutPower(const PathShape* path, bool backwards, int first, float base, float span)
{
    const int k = int(path->prims.size());
    if (first >= k)
        return base;
    const PathPrim& prim = path->prims.at(backwards ? k - 1 - first : first);
    return base + span * path->verts.at(backwards ? prim.p0 : prim.p1).c0x;
}

void Protocol_GCode::writeOvercut(PathShape* path, float overcut, int& lastEnd, float base, float span,
                                  QByteArray& out)
{
    const int k = int(path->prims.size());
    double remaining = overcut;
    // A turn around the path that adds no length ends the walk (all
    // primitives of zero length would otherwise loop for ever).
    int idle = 0;
    for (int i = 0; remaining > 0.0 && idle < k; i = (i + 1) % k) {
        const PathPrim& prim = path->prims.at(i);
        if (prim.p0 != lastEnd) {
            ws.currentPower = base;
            OutputMove(Travel, pathVertex(prim.p0), out, false, 0.0f, false);
        }
        const Point2 from(float(ws.lastX + ws.originX), float(ws.lastY + ws.originY));
        const Point2 to = pathVertex(prim.p1);
        const double length = std::hypot(double(to.x) - from.x, double(to.y) - from.y);
        ws.currentPower = base + span * path->verts.at(prim.p1).c0x;
        if (length > remaining) {
            const double t = remaining / length;
            OutputMove(Cut, Point2(float(from.x + (to.x - from.x) * t), float(from.y + (to.y - from.y) * t)), out,
                       false, 0.0f, false);
            remaining = 0.0;
        } else {
            OutputMove(Cut, to, out, false, 0.0f, false);
            remaining -= length;
        }
        idle = length > 0.0 ? 0 : idle + 1;
        lastEnd = prim.p1;
    }
}

void Protocol_GCode::writeRasterRows(PathShape* path, const CutSetting* layer, int first, int& lastEnd, float base,
                                     float span, QByteArray& out)
{
    beginRasterRows(out);
    const int k = int(path->prims.size());
    const bool clustered = clustersRaster(layer);
    GCodeCluster cluster;
    Point2 previous(float(ws.lastX + ws.originX), float(ws.lastY + ws.originY));
    bool previousRowDot = false;
    auto flush = [&] {
        WriteClusteredMove(true, previous, cluster, out, false);
        cluster.count = 0;
    };
    auto addStep = [&](const Point2& to, float power) {
        if (!TryAddToCluster(cluster, to, previous, power)) {
            flush();
            TryAddToCluster(cluster, to, previous, power);
        }
    };
    for (int i = first; i < k; ++i) {
        const PathPrim& prim = path->prims.at(i);
        const Point2 start = pathVertex(prim.p0);
        const Point2 end = pathVertex(prim.p1);
        beforePrimitive(writerEntry, i, k, out);
        if (prim.p0 != lastEnd) {
            ws.currentPower = base;
            const bool dot = prim.p0 == prim.p1;
            if (clustered) {
                if (dot) {
                    flush();
                    OutputRasterMove(Travel, start, out, g0ForOverscan);
                } else if (g0ForOverscan && previousRowDot) {
                    flush();
                    OutputRasterMove(Travel, start, out, true);
                } else {
                    addStep(start, base);
                }
            } else {
                bool rapid = skipWhiteAsRapid;
                if (dot || (previousRowDot && g0ForOverscan))
                    rapid = g0ForOverscan || skipWhiteAsRapid;
                OutputRasterMove(Travel, start, out, rapid);
            }
            previousRowDot = dot;
            previous = start;
        }
        ws.currentPower = base + span * path->verts.at(prim.p1).c0x;
        if (clustered)
            addStep(end, ws.currentPower);
        else
            OutputRasterMove(Cut, end, out, false);
        previous = end;
        lastEnd = prim.p1;
    }
    if (clustered && cluster.count > 0)
        flush();
    endRasterRows(out);
}
