// The job language: what GenerateCuts writes around the header, layer table,
// body and trailer (each in a file of its own), the moves and cuts, the power
// records and the Z and U axis records.
#include "laser/dsp/Protocol_Ruida.h"

#include "base/JsonValueHelpers.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "laser/dsp/RuidaJobStream.h"
#include "laser/transport/ConnectionLock.h"
#include "shapes/path/PathShape.h"

#include <cstdlib>

namespace op = ruida::op;

namespace {

constexpr int kSettleMs = 150;
constexpr quint16 kLaser1FrequencyRegister = 0x0011;
constexpr quint16 kLaser2FrequencyRegister = 0x0017;
// Relative moves carry steps below 8 mm; longer ones go absolute.
constexpr qint32 kRelativeLimitUm = 8000;
constexpr qint32 kUmbrixZeroUm = 17000;
constexpr qint32 kAxisSpeed = 15000; // the Z speed of an axis move's preface
constexpr quint8 kBothLasers = 0x03;

} // namespace

bool Protocol_Ruida::GenerateCuts(CutBuilder& cuts, JobSettings& jobSettings, QByteArray& out, bool toFile)
{
    enc = JobState{};
    enc.originX = jobSettings.originX;
    enc.originY = jobSettings.originY;
    enc.startZ = jobSettings.startZ;
    Laser2Enabled = false;
    UserDevice* record = device.load();
    if (record && GetLaserCount() > 1) {
        readJsonBool(record->Settings, QLatin1StringView("Laser2Enabled"), Laser2Enabled);
        bool offsetEnabled = false;
        readJsonBool(record->Settings, QLatin1StringView("Laser2OffsetEnabled"), offsetEnabled);
        if (offsetEnabled) {
            readJsonFloat(record->Settings, QLatin1StringView("Laser2OffsetX"), enc.laser2OffsetX);
            readJsonFloat(record->Settings, QLatin1StringView("Laser2OffsetY"), enc.laser2OffsetY);
        }
    }
    for (const CutSetting* setting : std::as_const(cuts.layerCopies)) {
        if (setting && setting->ConstParams().overrideFrequency)
            enc.frequencyOverride = true;
    }
    if (enc.frequencyOverride)
        readLaserFrequencies();

    const qsizetype start = out.size();
    RuidaJobStream stream(out);
    WritePreamble(jobSettings, stream);
    WriteJobHeader(cuts, jobSettings, stream);
    WriteLayerTable(cuts, stream);
    WriteJobBody(cuts, jobSettings, stream);
    WriteJobTrailer(stream);
    if (toFile) {
        for (qsizetype i = start; i < out.size(); ++i)
            out[i] = char(codec.encodeByte(quint8(out[i])));
    }
    return true;
}

// The only controller traffic of a job: a failed read keeps 20 kHz.
void Protocol_Ruida::readLaserFrequencies()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!probeMagic())
        return;
    qint32 value = 0;
    if (!readRegister(kLaser1FrequencyRegister, &value))
        return;
    enc.laser1Frequency = value;
    if (readRegister(kLaser2FrequencyRegister, &value))
        enc.laser2Frequency = value;
}

void Protocol_Ruida::WritePreamble(const JobSettings& jobSettings, RuidaJobStream& out)
{
    switch (jobSettings.originMode) {
    case JobSettings::CurrentPosition: out.put(op::OriginCurrent); break;
    case JobSettings::UserOrigin: out.put(op::OriginUser); break;
    default: out.put(op::OriginAbsolute); break; // absolute coordinates
    }
    if (IsRdcClass()) {
        if (jobSettings.originMode == JobSettings::AbsoluteCoords)
            out.put(op::AbsoluteCoordinates);
        out.put(op::ClassRStart).put(op::ClassRFlag).byte(0);
        if (jobSettings.feederEnabled)
            out.put(op::FeederFlag).byte(0);
    }
    if (model == int(RuidaModel::RDC658XG))
        out.put(op::Rdc658XgSetUp);
    if (IsRdcNewClass())
        out.put(op::NewClassSetUp);
    out.put(op::PreambleEnd);
}

double Protocol_Ruida::vertexUmX(const PathShape& path, int vertex) const
{
    return (double(path.verts.at(vertex).vx) + enc.pathDx) * 1000.0;
}

double Protocol_Ruida::vertexUmY(const PathShape& path, int vertex) const
{
    return (double(path.verts.at(vertex).vy) + enc.pathDy) * 1000.0;
}

void Protocol_Ruida::writeMove(double umX, double umY, bool absolute, RuidaJobStream& out)
{
    writeStep(op::kMoveAbsolute, umX, umY, absolute, false, out);
    enc.currentUmX = umX;
    enc.currentUmY = umY;
}

void Protocol_Ruida::writeCut(double umX, double umY, RuidaJobStream& out)
{
    writeStep(op::kCutAbsolute, umX, umY, false, true, out);
    enc.currentUmX = umX;
    enc.currentUmY = umY;
}

// 88/A8 absolute, +1 both deltas, +2 X only, +3 Y only; nothing for no step.
// Absolute also when no position was written before it.
void Protocol_Ruida::writeStep(quint8 absolute, double umX, double umY, bool forceAbsolute, bool isCut,
                               RuidaJobStream& out)
{
    const qint32 x = qint32(std::llround(umX)) - enc.originUmX;
    const qint32 y = qint32(std::llround(umY)) - enc.originUmY;
    const bool known = enc.last.has_value();
    const qint32 dx = known ? x - enc.last->x : 0;
    const qint32 dy = known ? y - enc.last->y : 0;
    if (known && dx == 0 && dy == 0)
        return;
    if (!known || forceAbsolute || std::abs(dx) >= kRelativeLimitUm || std::abs(dy) >= kRelativeLimitUm) {
        out.byte(absolute).xy(x, y);
    } else if (dy == 0) {
        out.byte(quint8(absolute + op::kRelativeX)).packed14(dx);
    } else if (dx == 0) {
        out.byte(quint8(absolute + op::kRelativeY)).packed14(dy);
    } else {
        out.byte(quint8(absolute + op::kRelativeXY)).packed14(dx).packed14(dy);
    }
    if (isCut) {
        enc.travelX += std::abs(dx);
        enc.travelY += std::abs(dy);
    }
    enc.last = JobState::Position{x, y};
}

void Protocol_Ruida::WriteLayerPowers(const SubLayer& p, float factor, RuidaJobStream& out)
{
    const auto low = [](float min, bool byController) { return byController ? 0 : ruida::layerPowerValue(min); };
    const auto high = [factor](float min, float max, bool byController) {
        return byController ? 0 : ruida::layerPowerValue(min + (max - min) * factor);
    };
    const int lo1 = low(p.minPower, p.defaultPower1);
    const int hi1 = high(p.minPower, p.maxPower, p.defaultPower1);
    const int lo2 = low(p.minPower2, p.defaultPower2);
    const int hi2 = high(p.minPower2, p.maxPower2, p.defaultPower2);
    if (model == int(RuidaModel::RDLC220) || model == int(RuidaModel::RDC6332G)) {
        out.put(op::Laser1MinPower).packed14(lo1).put(op::Laser2MinPower).packed14(lo2);
        out.put(op::Laser1MaxPower).packed14(hi1).put(op::Laser2MaxPower).packed14(hi2);
        return;
    }
    if (model == int(RuidaModel::RDC658XG)) {
        for (quint8 i = 0; i < 6; ++i) {
            out.put(op::LaserBankPower).byte(i).packed14(i == 0 ? lo1 : i == 1 ? lo2 : ruida::kMinimumPower);
            out.put(op::LaserBankPower).byte(quint8(op::kMaximum | i));
            out.packed14(i == 0 ? hi1 : i == 1 ? hi2 : ruida::kMinimumPower);
        }
        return;
    }
    const int lasers = GetLaserCount();
    if (lasers >= 1)
        out.put(op::Laser1MinPower).packed14(lo1).put(op::Laser1MaxPower).packed14(hi1);
    if (lasers >= 2)
        out.put(op::Laser2MinPower).packed14(lo2).put(op::Laser2MaxPower).packed14(hi2);
}

void Protocol_Ruida::WriteSegmentPower(const PathPrim& prim, int layer, int mask, PathShape& path, float& lastFactor,
                                       RuidaJobStream& out)
{
    if (prim.p1 == prim.p0)
        return;
    const float factor = path.verts.at(prim.p1).c0x;
    if (path.outputFlags & PathShape::ScanOutput) {
        WriteImmediatePower(mask, factor, out);
        return;
    }
    if (factor == lastFactor)
        return;
    lastFactor = factor;
    out.put(op::LayerMode).byte(op::kModeNewBlock).put(op::LayerNumber).byte(quint8(layer));
    WriteLayerPowers(path.cutSetting->ConstParams(), factor, out);
    if (IsRdcClass() || model == int(RuidaModel::RDLC220))
        out.put(op::PowerChangeEnd).byte(0);
}

void Protocol_Ruida::WriteImmediatePower(int mask, float factor, RuidaJobStream& out)
{
    const int v = ruida::factorPower(factor);
    if (model == int(RuidaModel::RDC658XG)) {
        for (quint8 i = 0; i < 2; ++i) {
            if (mask & (1 << i)) {
                const int value = std::max(ruida::kMinimumPower, v);
                out.put(op::LaserBankImmediatePower).byte(i).packed14(value);
                out.put(op::LaserBankImmediatePower).byte(quint8(op::kMaximum | i)).packed14(value);
            }
        }
        return;
    }
    const int lasers = std::min(GetLaserCount(), 2);
    if (lasers >= 1 && (mask & 1))
        out.put(op::Laser1ImmediateMin).packed14(v).put(op::Laser1ImmediateMax).packed14(v);
    if (lasers >= 2 && (mask & 2))
        out.put(op::Laser2ImmediateMin).packed14(v).put(op::Laser2ImmediateMax).packed14(v);
}

bool Protocol_Ruida::remapsZToU() const
{
    return model == int(RuidaModel::KT332N) && KT332NZ_Remap;
}

void Protocol_Ruida::WriteAxisPreface(const JobSettings& jobSettings, RuidaJobStream& out)
{
    out.put(op::LayerMode).byte(op::kModeNewBlock);
    if (EnableZ && !feedsFirst(jobSettings))
        out.put(op::AxisSpeed).packed32(kAxisSpeed);
    out.put(op::LayerMode).byte(op::kModeLine).put(op::LayerNumber).byte(0);
    if (IsRdcClass())
        out.put(op::LayerMode).byte(op::kModeHeadLaser1);
    out.put(op::LayerMode).byte(op::kModePlain);
    if (model != int(RuidaModel::RDLC420))
        out.put(op::LaserSelection).byte(kBothLasers);
}

bool Protocol_Ruida::WriteZMove(float z, RuidaJobStream& out)
{
    const qint32 c = ruida::micrometres(z);
    if (c == enc.currentZ)
        return true;
    const quint8 axis = remapsZToU() ? op::kAxisU : op::kAxisZ;
    if (RelativeZOnly) {
        out.put(op::AxisMove).byte(axis).packed32(c - enc.currentZ);
        enc.currentZ = c;
    } else if (model == int(RuidaModel::RDC6640_YCloud) || UmbrixPolar) {
        out.put(op::AxisMove).byte(quint8(axis | op::kAxisAbsolute)).packed32(std::max(0, kUmbrixZeroUm - c));
        enc.currentZ = c;
    } else {
        out.put(op::AxisMove).byte(quint8(axis | op::kAxisAbsolute)).packed32(std::max(0, c));
        enc.currentZ = std::max(0, c);
    }
    return true;
}

bool Protocol_Ruida::WriteUMove(float u, RuidaJobStream& out)
{
    const qint32 c = ruida::micrometres(u);
    if (c == enc.currentU || remapsZToU())
        return true;
    out.put(op::AxisMove).byte(op::kAxisU).packed32(c - enc.currentU);
    enc.currentU = c;
    return true;
}
