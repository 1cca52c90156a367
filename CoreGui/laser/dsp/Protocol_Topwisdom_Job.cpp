// The job data: a length record, the signature, the header, one block of
// records per layer with its moves and cuts, and a checksum.
#include "laser/dsp/Protocol_Topwisdom.h"

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/dsp/XorDspJobWalk.h"
#include "shapes/path/PathShape.h"

namespace {

constexpr int kTopwisdomLengthBias = 20; // the length record counts what follows offset 20
constexpr int kTopwisdomChecksumFrom = 17;
constexpr quint8 kTopwisdomChecksumSeed = 0xEF;

// TopWisdom's records at the walk's hooks.
class TopwisdomJobWalk : public XorDspJobWalk
{
public:
    using XorDspJobWalk::XorDspJobWalk;

protected:
    void layerStart(bool afterAnother, const CutSetting& setting, int layerIndex, const PathShape& path) override
    {
        if (afterAnother)
            out.put({0xE0, 0x00});
        out.put({0xCD, 0x01, ruida::scanCode(setting, path.scanAngle)});
        // The layer number as a signed byte: 7F 7F for a setting outside the list.
        out.put({0xE0, 0x11}).packed14(layerIndex >= 0 && layerIndex < 128 ? layerIndex : -1);
        const QColor colour = setting.layer ? setting.layer->color : QColor();
        for (const int component : {colour.blue(), colour.green(), colour.red()})
            out.put({0x00, quint8(qMax(0, component) / 4)});
        const SubLayer& p = setting.ConstParams();
        out.put({0xC5, 0x02}).signed32(ruida::thousandths(p.speed));
        out.put({0xC5, 0x04, 0x00, 0x00, 0x18, 0x35, 0x00});
        out.put({0xC0, 0x01}).packed14(ruida::layerPowerValue(p.minPower));
        out.put({0xC0, 0x02}).packed14(ruida::layerPowerValue(p.maxPower));
        const quint8 blower = quint8((p.runBlower ? 1 : 0) + (p.autoBlower ? 2 : 0));
        out.put({0xC0, 0x08, 0x00, 0x00, 0xC0, 0x03, 0x00, 0x00, 0xC0, 0x04, blower, 0x00});
        out.put({0xC0, 0x05, 0x00, 0x00, 0xC0, 0x06, 0x00, 0x00, 0xC0, 0x09, 0x00, 0x00});
    }

    // Scan lines keep the laser's state between their segments: only the
    // first travel of a path (and every travel of other paths) is marked.
    void travel(double x, double y, float, bool firstOfPath, bool overcut) override
    {
        moveTo(x, y);
        if (!overcut && (!scanLine || firstOfPath))
            out.put({0x82, 0x00, 0x00});
    }

    void segmentPower(float factor) override
    {
        const int v = ruida::factorPower(factor) & 0xFFFF;
        if (v == lastVertexPower)
            return;
        out.put({0xC1}).packed14(v).put({0xC2}).packed14(v);
        lastVertexPower = v;
    }
};

} // namespace

QStringList Protocol_Topwisdom::GetJobFileExtensions()
{
    return {QStringLiteral("out")};
}

bool Protocol_Topwisdom::GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile)
{
    LoadDeviceSettings();
    const XorDspJobOrigin origin = xorDspJobOrigin(job, device.load());
    const qsizetype start = out.size();
    out.append(QByteArray::fromHex("e20000000000e201")).append("Corvanex").append('\0');
    out.append(QByteArray::fromHex("c50000"));
    WriteJobHeader(cuts, job, origin, out);
    TopwisdomJobWalk body(out, origin.x, origin.y, true);
    body.walk(cuts, job);
    out.append(QByteArray::fromHex("e000d0"));

    quint8 sum = kTopwisdomChecksumSeed;
    if (out.size() - start > kTopwisdomLengthBias) {
        for (qsizetype i = start + kTopwisdomChecksumFrom; i < out.size(); ++i)
            sum ^= quint8(out[i]);
    }
    out.append(char(0xE3)).append(char(0x02)).append(char(sum >> 7)).append(char(sum & 0x7F));
    QByteArray length;
    appendPacked32Signed(length, qint32(out.size() - start - kTopwisdomLengthBias));
    out.replace(start + 1, length.size(), length);
    if (toFile) {
        QByteArray file = out.mid(start);
        xorDspBytes(file, key);
        out.replace(start, file.size(), file);
    }
    return true;
}

// The job's size and bounds (a job without paths has none: zeros), the
// origin mode, the mirroring and the anchor.
void Protocol_Topwisdom::WriteJobHeader(CutBuilder& cuts, const JobSettings& job, const XorDspJobOrigin& origin,
                                        QByteArray& out)
{
    const auto [x0, y0, w, h] = xorDspJobBounds(cuts, origin);
    const qint32 wm = job.mirrorX ? -w : w, hm = job.mirrorY ? -h : h;
    RuidaJobStream stream(out);
    stream.put({0xE3, 0x01, 0x00, 0x02}).signed32(-wm);
    stream.put({0xE3, 0x01, 0x01, 0x02}).signed32(-hm);
    stream.put({0xE3, 0x01, 0x00, 0x02}).signed32(wm);
    stream.put({0xE3, 0x01, 0x01, 0x02}).signed32(hm);
    stream.zeros(9).put({0xE3, 0x03, quint8(MachineSignature >> 8), quint8(MachineSignature & 0xFF)});
    stream.put({0xE0, 0x12, 0x00, 0x22, 0x0E}).zeros(19).put({0x0E}).zeros(38);
    stream.put({0xDD, 0x00, 0x00});
    switch (job.originMode) {
    case JobSettings::CurrentPosition: stream.put({0xD1, 0x12}); break;
    case JobSettings::UserOrigin: stream.put({0xD1, 0x11}); break;
    case JobSettings::AbsoluteCoords: stream.put({0xD1, 0x19}); break;
    default: break;
    }
    stream.put({0xD1, 0x00}).put({0xE0, 0x05}).zeros(10).put({0xE0, 0x0C}).zeros(5).put({0xE0, 0x0E, 0x00});
    stream.put({0xE0, 0x04, 0x00, 0x01, 0x00, 0x01}).signed32(w).signed32(h);
    stream.put({0xE0, 0x06}).signed32(x0);
    stream.put({0xE0, 0x07}).signed32(x0 + w);
    stream.put({0xE0, 0x08}).signed32(y0);
    stream.put({0xE0, 0x09}).signed32(y0 + h);
    stream.put({0xE0, 0x0A, quint8((job.mirrorX ? 0 : 1) + (job.mirrorY ? 0 : 2))});
    stream.put({0xE0, 0x0B, quint8(job.alignH + 3 * job.alignV)});
}
