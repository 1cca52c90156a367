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

namespace {

constexpr int kSettleMs = 150;
constexpr quint16 kLaser1FrequencyRegister = 0x0011;
constexpr quint16 kLaser2FrequencyRegister = 0x0017;
// Relative moves carry steps below 8 mm; longer ones go absolute.
constexpr qint32 kRelativeLimitUm = 8000;
constexpr qint32 kUmbrixZeroUm = 17000;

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
    case JobSettings::CurrentPosition: out.put({0xD8, 0x12}); break;
    case JobSettings::UserOrigin: out.put({0xD8, 0x11}); break;
    default: out.put({0xD8, 0x10}); break; // absolute coordinates
    }
    if (IsRdcClass()) {
        if (jobSettings.originMode == JobSettings::AbsoluteCoords)
            out.put({0xE6, 0x01});
        out.put({0xF0}).put({0xF1, 0x02, 0x00});
        if (jobSettings.feederEnabled)
            out.put({0xF1, 0x04, 0x00});
    }
    if (model == int(RuidaModel::RDC658XG))
        out.put({0xCA, 0x30, 0x67, 0x10});
    if (IsRdcNewClass())
        out.put({0xE7, 0x3B, 0x41});
    out.put({0xD8, 0x00});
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
    writeStep(0x88, umX, umY, absolute, false, out);
    enc.currentUmX = umX;
    enc.currentUmY = umY;
}

void Protocol_Ruida::writeCut(double umX, double umY, RuidaJobStream& out)
{
    writeStep(0xA8, umX, umY, false, true, out);
    enc.currentUmX = umX;
    enc.currentUmY = umY;
}

// 88/A8 absolute, +1 both deltas, +2 X only, +3 Y only; nothing for no step.
void Protocol_Ruida::writeStep(quint8 absolute, double umX, double umY, bool forceAbsolute, bool isCut,
                               RuidaJobStream& out)
{
    const qint32 x = qint32(std::llround(umX)) - enc.originUmX;
    const qint32 y = qint32(std::llround(umY)) - enc.originUmY;
    const qint32 dx = x - enc.lastX;
    const qint32 dy = y - enc.lastY;
    if (dx == 0 && dy == 0)
        return;
    if (forceAbsolute || std::abs(dx) >= kRelativeLimitUm || std::abs(dy) >= kRelativeLimitUm) {
        out.put({absolute}).xy(x, y);
    } else if (dy == 0) {
        out.put({quint8(absolute + 2)}).packed14(dx);
    } else if (dx == 0) {
        out.put({quint8(absolute + 3)}).packed14(dy);
    } else {
        out.put({quint8(absolute + 1)}).packed14(dx).packed14(dy);
    }
    if (isCut) {
        enc.travelX += std::abs(dx);
        enc.travelY += std::abs(dy);
    }
    enc.lastX = x;
    enc.lastY = y;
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
        out.put({0xC6, 0x01}).packed14(lo1).put({0xC6, 0x21}).packed14(lo2);
        out.put({0xC6, 0x02}).packed14(hi1).put({0xC6, 0x22}).packed14(hi2);
        return;
    }
    if (model == int(RuidaModel::RDC658XG)) {
        for (quint8 i = 0; i < 6; ++i) {
            out.put({0xC1, i}).packed14(i == 0 ? lo1 : i == 1 ? lo2 : ruida::kMinimumPower);
            out.put({0xC1, quint8(0x10 | i)}).packed14(i == 0 ? hi1 : i == 1 ? hi2 : ruida::kMinimumPower);
        }
        return;
    }
    const int lasers = GetLaserCount();
    if (lasers >= 1)
        out.put({0xC6, 0x01}).packed14(lo1).put({0xC6, 0x02}).packed14(hi1);
    if (lasers >= 2)
        out.put({0xC6, 0x21}).packed14(lo2).put({0xC6, 0x22}).packed14(hi2);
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
    out.put({0xCA, 0x01, 0x05}).put({0xCA, 0x02, quint8(layer)});
    WriteLayerPowers(path.cutSetting->ConstParams(), factor, out);
    if (IsRdcClass() || model == int(RuidaModel::RDLC220))
        out.put({0xCA, 0x10, 0x00});
}

void Protocol_Ruida::WriteImmediatePower(int mask, float factor, RuidaJobStream& out)
{
    const int v = ruida::factorPower(factor);
    if (model == int(RuidaModel::RDC658XG)) {
        for (quint8 i = 0; i < 2; ++i) {
            if (mask & (1 << i)) {
                const int value = std::max(ruida::kMinimumPower, v);
                out.put({0xC0, i}).packed14(value).put({0xC0, quint8(0x10 | i)}).packed14(value);
            }
        }
        return;
    }
    const int lasers = std::min(GetLaserCount(), 2);
    if (lasers >= 1 && (mask & 1))
        out.put({0xC7}).packed14(v).put({0xC2}).packed14(v);
    if (lasers >= 2 && (mask & 2))
        out.put({0xC0}).packed14(v).put({0xC3}).packed14(v);
}

bool Protocol_Ruida::remapsZToU() const
{
    return model == int(RuidaModel::KT332N) && KT332NZ_Remap;
}

void Protocol_Ruida::WriteAxisPreface(const JobSettings& jobSettings, RuidaJobStream& out)
{
    out.put({0xCA, 0x01, 0x05});
    if (EnableZ && !feedsFirst(jobSettings))
        out.put({0xC9, 0x03}).packed32(15000);
    out.put({0xCA, 0x01, 0x00}).put({0xCA, 0x02, 0x00});
    if (IsRdcClass())
        out.put({0xCA, 0x01, 0x30});
    out.put({0xCA, 0x01, 0x10});
    if (model != int(RuidaModel::RDLC420))
        out.put({0xCA, 0x03, 0x03});
}

bool Protocol_Ruida::WriteZMove(float z, RuidaJobStream& out)
{
    const qint32 c = ruida::micrometres(z);
    if (c == enc.currentZ)
        return true;
    const quint8 second = remapsZToU() ? 0x04 : 0x03;
    if (RelativeZOnly) {
        out.put({0x80, second}).packed32(c - enc.currentZ);
        enc.currentZ = c;
    } else if (model == int(RuidaModel::RDC6640_YCloud) || UmbrixPolar) {
        out.put({0x80, quint8(second | 0x08)}).packed32(std::max(0, kUmbrixZeroUm - c));
        enc.currentZ = c;
    } else {
        out.put({0x80, quint8(second | 0x08)}).packed32(std::max(0, c));
        enc.currentZ = std::max(0, c);
    }
    return true;
}

bool Protocol_Ruida::WriteUMove(float u, RuidaJobStream& out)
{
    const qint32 c = ruida::micrometres(u);
    if (c == enc.currentU || remapsZToU())
        return true;
    out.put({0x80, 0x04}).packed32(c - enc.currentU);
    enc.currentU = c;
    return true;
}
