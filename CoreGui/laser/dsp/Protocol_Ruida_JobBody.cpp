// The job body: its prologue (extents, feeder, previews), one block per
// output path with its layer start, Z and U moves, delays, passes and
// overcut, and its end.
#include "laser/dsp/Protocol_Ruida.h"

#include "base/JsonValueHelpers.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "job/JobResumePoint.h"
#include "laser/dsp/RuidaJobStream.h"
#include "shapes/path/PathShape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

using ruida::micrometres10;
namespace op = ruida::op;

namespace {

constexpr int kLayerCount = 32;
constexpr qint32 kZSpeed = 15000;
constexpr float kUmbrixReturnZ = 17.0f;
constexpr qint32 kUnnamed[2] = {0x554E4E41, 0x4D454420}; // "UNNAMED "
constexpr quint8 kAxisX = 0x00; // the axis byte of the laser-2 offsets
constexpr quint8 kAxisY = 0x01;
bool isScanLine(const PathShape& path)
{
    return (path.outputFlags & PathShape::ScanOutput) != 0;
}

bool isLineLayer(const CutSetting& setting)
{
    return setting.HasLine() || setting.ConstParams().type == CutType_Offset;
}

} // namespace

void Protocol_Ruida::WriteJobBody(CutBuilder& cuts, const JobSettings& jobSettings, RuidaJobStream& out)
{
    WriteBodyPrologue(cuts, jobSettings, out);
    for (int i = JobResumePoint(jobSettings).firstPath(); i < cuts.output.size(); ++i)
        WritePath(cuts, jobSettings, i, out);
    if (JobEndDelay > 0.0f)
        out.dwell(std::llround(double(JobEndDelay) * 1e6));
    if (IsRdcClass())
        out.put(op::BodyEnd);
}

void Protocol_Ruida::WriteBodyPrologue(CutBuilder& cuts, const JobSettings& jobSettings, RuidaJobStream& out)
{
    enc.travelX = enc.travelY = 0;
    int maxLayer = 0;
    for (const CutSetting* setting : std::as_const(cuts.layerCopies)) {
        if (setting && setting->subLayerIndex == 0)
            maxLayer = std::max(maxLayer, int(quint8(setting->priority)));
    }
    maxLayer = std::min(maxLayer, kLayerCount - 1);
    UserDevice* record = device.load();
    if (record) {
        readJsonBool(record->Settings, QLatin1StringView("EnableZ"), EnableZ);
        readJsonBool(record->Settings, QLatin1StringView("OptimizeZ"), OptimizeZ);
        readJsonBool(record->Settings, QLatin1StringView("EnableU"), EnableU);
    }
    if (IsRdcClass() || model == int(RuidaModel::RDLC220))
        out.put(op::MaxLayer).byte(quint8(maxLayer));
    if (IsRdcClass()) {
        const qint32 x0 = micrometres10(enc.bounds.x);
        const qint32 y0 = micrometres10(enc.bounds.y);
        const qint32 w = micrometres10(enc.bounds.w);
        const qint32 h = micrometres10(enc.bounds.h);
        out.put(op::Laser2OriginOffset).byte(kAxisX).zeros(5).put(op::Laser2OriginOffset).byte(kAxisY).zeros(5);
        out.put(op::Laser2Offset).byte(kAxisX).packed32(micrometres10(enc.laser2OffsetX));
        out.put(op::Laser2Offset).byte(kAxisY).packed32(micrometres10(enc.laser2OffsetY));
        out.put(op::ExtentsStart).zeros(10).put(op::ExtentsFlag0).byte(0).put(op::ExtentsFlag1).byte(0);
        out.put(op::ExtentsFlag2).byte(0).put(op::ExtentsFlag3).byte(0);
        if (!remapsZToU())
            out.put(op::JobName).packed32(kUnnamed[0]).packed32(kUnnamed[1]);
        out.put(op::ExtentsTopLeft).xy(x0, y0).put(op::ExtentsBottomRight).xy(x0 + w, y0 + h);
        out.put(op::ExtentsCopies).bytes(op::kOneCopy).xy(w, h);
        out.put(op::ExtentsSpacing).zeros(10).put(op::ExtentsEnd).byte(0);
        if (feedsFirst(jobSettings)) {
            out.put(op::FeederSpeed).byte(op::kAxisU).zeros(5);
            out.put(op::AxisMove).byte(op::kAxisU).packed32(qint32(jobSettings.feedDistance * 1000.0f));
        }
        if (model == int(RuidaModel::RDC644XG_LY_1Gb) || model == int(RuidaModel::RDC644XG_Korun))
            WritePreviewImages(cuts, out);
        out.put(op::BodyStart).put(op::BodyFlag).byte(0);
        out.put(op::BodyTopLeft).xy(x0, y0).put(op::BodyBottomRight).xy(x0 + w, y0 + h);
        out.put(op::BodyArrayTopLeft).xy(x0, y0).put(op::BodyArrayFlag).byte(0);
        out.put(op::BodyArrayBottomRight).xy(x0 + w, y0 + h);
        out.put(op::BodyCopies).bytes(op::kOneCopy).xy(w, h);
    }
    if (record && record->EnableProcessOffset) {
        enc.originX += record->ProcessOffsetX;
        enc.originY += record->ProcessOffsetY;
    }
    enc.originUmX = ruida::micrometres(enc.originX);
    enc.originUmY = ruida::micrometres(enc.originY);
    enc.last = JobState::Position{};
    enc.previousSetting = nullptr;
    enc.previousSecondary = enc.previousScanLine = false;
    enc.previousAngle = 0.0f;
    enc.pathDx = enc.pathDy = 0.0f;
    enc.firstPath = true;
}

void Protocol_Ruida::WritePath(CutBuilder& cuts, const JobSettings& jobSettings, int index, RuidaJobStream& out)
{
    Shape* shape = cuts.output.at(index);
    if (!shape || shape->GetType() != ShapeKind::Path) {
        qDebug() << "hit a non-path shape during output";
        return;
    }
    auto& path = static_cast<PathShape&>(*shape);
    if (path.prims.isEmpty() || path.verts.isEmpty() || !path.cutSetting)
        return;
    CutSetting& setting = *path.cutSetting;
    const SubLayer& p = setting.ConstParams();
    const bool lastPath = index == cuts.output.size() - 1;

    if (EnableZ && model != int(RuidaModel::RDC6640_YCloud) && !UmbrixPolar) {
        const float z = enc.startZ - p.zOffset;
        if (ruida::micrometres(z) != enc.currentZ) {
            WriteAxisPreface(jobSettings, out);
            WriteZMove(z, out);
            enc.previousSetting = nullptr;
        }
    }
    if (EnableU && ruida::micrometres(p.uOffset) != enc.currentU) {
        WriteAxisPreface(jobSettings, out);
        WriteUMove(p.uOffset, out);
        enc.previousSetting = nullptr;
    }
    const bool secondary = setting.subLayerIndex > 0;
    if (&setting != enc.previousSetting || secondary || secondary != enc.previousSecondary
        || path.scanAngle != enc.previousAngle || isScanLine(path) != enc.previousScanLine) {
        enc.layerNumber = WriteLayerStart(jobSettings, setting, enc.previousSetting, path, out);
        enc.previousSetting = &setting;
        enc.previousSecondary = secondary;
        enc.previousScanLine = isScanLine(path);
        enc.previousAngle = path.scanAngle;
    }

    const bool dotMode = p.dotMode && setting.HasLine();
    const qint32 dotTime = std::max<qint32>(1, ruida::thousandths(p.dotTime));
    const int lasers = std::min(GetLaserCount(), 2);
    int mask = 0;
    if (lasers >= 1 && p.enableLaser1)
        mask |= 1;
    if (lasers >= 2 && p.enableLaser2 && Laser2Enabled)
        mask |= 2;
    const bool varying = !dotMode && std::any_of(path.verts.begin(), path.verts.end(),
                                                 [](const PathVert& v) { return v.c0x != 1.0f; });
    float lastFactor = 0.0f;
    const PathPrim first = path.prims.at(0);

    if (enc.firstPath) {
        enc.last.reset();
        writeMove(vertexUmX(path, first.p0), vertexUmY(path, first.p0), true, out);
        if (JobStartDelay > 0.0f)
            out.dwell(std::llround(double(JobStartDelay) * 1e6));
        enc.firstPath = false;
    }
    const qint32 sd = p.enableCutThroughStart ? 0 : ruida::thousandths(p.startDelay);
    const qint32 ed = p.enableCutThroughEnd ? 0 : ruida::thousandths(p.endDelay);
    if (sd > 0) {
        writeMove(vertexUmX(path, first.p0), vertexUmY(path, first.p0), true, out);
        out.put(op::Dwell).packed32(sd);
    }

    int previousVertex = -1;
    const int primCount = int(path.prims.size());
    const JobResumePoint resume(jobSettings);
    for (int pass = resume.firstPass(index); pass < p.numPasses; ++pass) {
        for (int j = resume.firstPrimitive(index, pass); j < primCount; ++j) {
            const PathPrim prim = path.prims.at(j);
            if (dotMode) {
                if (prim.p0 != previousVertex)
                    writeMove(vertexUmX(path, prim.p0), vertexUmY(path, prim.p0), j == 0, out);
                out.put(op::DotTime).packed32(dotTime);
                previousVertex = prim.p0;
                continue;
            }
            if (j == 0 && EnableZ) {
                const float z = enc.startZ - (float(pass) * p.zPerPass + p.zOffset);
                if (ruida::micrometres(z) != enc.currentZ) {
                    WriteAxisPreface(jobSettings, out);
                    WriteZMove(z, out);
                    enc.layerNumber = WriteLayerStart(jobSettings, setting, enc.previousSetting, path, out);
                }
            }
            if (prim.p0 != previousVertex)
                writeMove(vertexUmX(path, prim.p0), vertexUmY(path, prim.p0), j == 0, out);
            if (varying)
                WriteSegmentPower(prim, enc.layerNumber, mask, path, lastFactor, out);
            writeCut(vertexUmX(path, prim.p1), vertexUmY(path, prim.p1), out);
            previousVertex = prim.p1;
        }
        if (pass == p.numPasses - 1 && p.overcut > 0.0f && !dotMode && path.IsClosed())
            WriteOvercut(path, p, enc.layerNumber, mask, varying, lastFactor, previousVertex, out);
    }
    if (ed > 0)
        out.put(op::Dwell).packed32(ed);
    if (p.type == CutType_Image || p.type == CutType_Scan)
        out.put(op::BlockEnd);

    if (EnableZ && (!OptimizeZ || lastPath)) {
        if (UmbrixPolar && !RelativeZOnly && lastPath) {
            WriteAxisPreface(jobSettings, out);
            WriteZMove(kUmbrixReturnZ, out);
            enc.previousSetting = nullptr;
        } else if (ruida::micrometres(enc.startZ) != enc.currentZ && model != int(RuidaModel::RDC6640_YCloud)) {
            WriteAxisPreface(jobSettings, out);
            WriteZMove(enc.startZ, out);
            enc.previousSetting = nullptr;
        }
    }
    if (EnableU && lastPath && enc.currentU != 0) {
        WriteAxisPreface(jobSettings, out);
        if (!remapsZToU()) {
            out.put(op::AxisMove).byte(op::kAxisU).packed32(0 - enc.currentU);
            enc.currentU = 0;
        }
        enc.previousSetting = nullptr;
    }
}

// Cuts on around the closed path for the overcut length, from primitive 0
// again when it is longer than the path. A round that covers no length (all
// points coincide) ends the walk, which would otherwise never finish.
void Protocol_Ruida::WriteOvercut(PathShape& path, const SubLayer& p, int layer, int mask, bool varying,
                                  float& lastFactor, int previousVertex, RuidaJobStream& out)
{
    double rest = double(p.overcut) * 1000.0;
    const int primCount = int(path.prims.size());
    double roundLength = 0.0;
    for (int k = 0; rest > 0.0;) {
        const PathPrim prim = path.prims.at(k);
        if (prim.p0 != previousVertex)
            writeMove(vertexUmX(path, prim.p0), vertexUmY(path, prim.p0), k == 0, out);
        double tx = vertexUmX(path, prim.p1);
        double ty = vertexUmY(path, prim.p1);
        if (varying)
            WriteSegmentPower(prim, layer, mask, path, lastFactor, out);
        const double length = std::hypot(tx - enc.currentUmX, ty - enc.currentUmY);
        if (rest < length) {
            tx = enc.currentUmX + (tx - enc.currentUmX) * rest / length;
            ty = enc.currentUmY + (ty - enc.currentUmY) * rest / length;
            rest = 0.0;
        } else {
            rest -= length;
        }
        roundLength += length;
        writeCut(tx, ty, out);
        previousVertex = prim.p1;
        if (++k == primCount) {
            k = 0;
            if (roundLength <= 0.0)
                break;
            roundLength = 0.0;
        }
    }
}

int Protocol_Ruida::WriteLayerStart(const JobSettings& jobSettings, CutSetting& setting, const CutSetting* previous,
                                    PathShape& path, RuidaJobStream& out)
{
    int n = quint8(setting.priority);
    const SubLayer& p = setting.ConstParams();
    const quint8 s = ruida::scanCode(setting, path.scanAngle);
    const bool sameSource = previous && previous->sourceSetting && previous->sourceSetting == setting.sourceSetting;
    if (n >= kLayerCount || (sameSource && (setting.subLayerIndex > 0 || path.scanAngle != p.angle))) {
        out.put(op::LayerMode).byte(op::kModeNewBlock);
        n = 0;
    }
    if (EnableZ && !feedsFirst(jobSettings))
        out.put(op::AxisSpeed).packed32(kZSpeed);
    out.put(op::LayerMode).byte(s).put(op::LayerNumber).byte(quint8(n));

    enc.pathDx = enc.pathDy = 0.0f;
    if (IsRdcClass()) {
        quint8 head = op::kModeHeadLaser1;
        if (!p.enableLaser1 && p.enableLaser2 && (enc.laser2OffsetX != 0.0f || enc.laser2OffsetY != 0.0f)) {
            head = op::kModeHeadLaser2;
            enc.pathDx = enc.laser2OffsetX;
            enc.pathDy = enc.laser2OffsetY;
        }
        out.put(op::LayerMode).byte(head);
    }
    out.put(op::LayerMode).byte(op::kModePlain);
    out.put(op::LayerMode).byte(p.runBlower ? op::kModeBlowerOn : op::kModeBlowerOff);
    out.put(op::Speed).packed32(p.defaultSpeed ? 0 : ruida::thousandths(p.speed));

    const bool lineLayer = isLineLayer(setting);
    if (lineLayer && model <= int(RuidaModel::RDC644XG_Korun)) {
        out.put(op::ThroughStartDelay).packed32(p.enableCutThroughStart ? ruida::thousandths(p.startDelay) : 0);
        out.put(op::ThroughEndDelay).packed32(p.enableCutThroughEnd ? ruida::thousandths(p.endDelay) : 0);
        if (IsRdcClass()) {
            int t = ruida::powerValue(p.throughPower);
            if ((t & 0xFFFF) == 0 || !(p.enableCutThroughStart || p.enableCutThroughEnd))
                t = 1;
            out.put(op::Laser1ThroughPower).packed14(t).put(op::Laser2ThroughPower).packed14(t);
        }
    }
    WriteLayerPowers(p, 1.0f, out);
    if (!lineLayer)
        out.put(op::ThroughStartDelay).packed32(0).put(op::ThroughEndDelay).packed32(0);
    if (model != int(RuidaModel::RDLC420)) {
        int k = 0;
        if (GetLaserCount() == 1)
            k = p.enableLaser1 ? 1 : 0;
        else if (!Laser2Enabled)
            k = 1;
        else
            k = (p.enableLaser1 ? 1 : 0) + (p.enableLaser2 ? 2 : 0);
        out.put(op::LaserSelection).byte(quint8(k));
    }
    return n;
}
