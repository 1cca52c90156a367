// The job data: the file header with the feeder, the job header, one block of
// records per layer with its moves and cuts, the cut count and byte sum, two
// palette previews and the layer table.
#include "laser/dsp/Protocol_Trocen.h"

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/dsp/XorDspJobWalk.h"
#include "render/ThumbnailRenderer.h"
#include "shapes/path/PathShape.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr int kCutCountAt = 8;
constexpr int kByteSumFrom = 4;
constexpr int kLargePreview = 208;
constexpr int kSmallPreview = 136;
// Palette indexes stay below the opcodes' high bit.
constexpr int kPreviewColours = 127;
constexpr int kGrayscaleDither = 9;

// Red, green and blue in five, six and five bits.
void appendColour565(RuidaJobStream& out, QRgb c)
{
    out.put({quint8((c >> 19) & 0x1F), quint8((c >> 10) & 0x3F), quint8((c >> 3) & 0x1F)});
}

// Trocen's records at the walk's hooks; the moves of a further parameter set
// are marked with D6.
class TrocenJobWalk : public XorDspJobWalk
{
public:
    TrocenJobWalk(QByteArray& buffer, float originX, float originY, bool laser2)
        : XorDspJobWalk(buffer, originX, originY, false), laser2Enabled(laser2)
    {
    }

    static void writeLayerPowers(RuidaJobStream& out, const SubLayer& p, bool laser2Enabled)
    {
        if (p.enableLaser1) {
            out.put({0xC9, 0x01}).packed14(ruida::layerPowerValue(p.minPower));
            out.put({0xC9, 0x02}).packed14(ruida::layerPowerValue(p.maxPower));
        } else {
            out.put({0xC9, 0x00, 0x00, 0x00});
        }
        if (p.enableLaser2 && laser2Enabled) {
            out.put({0xCD, 0x01}).packed14(ruida::layerPowerValue(p.minPower2));
            out.put({0xCD, 0x02}).packed14(ruida::layerPowerValue(p.maxPower2));
        } else {
            out.put({0xCD, 0x00, 0x00, 0x00});
        }
    }

protected:
    void layerStart(bool afterAnother, const CutSetting& setting, int layerIndex, const PathShape& path) override
    {
        if (afterAnother)
            out.put({0xE8, 0x00});
        const SubLayer& p = setting.ConstParams();
        out.put({0xCB, 0x01, ruida::scanCode(setting, path.scanAngle)});
        out.put({0xCB, 0x02}).packed14(layerIndex + 1);
        out.put({0xCB, 0x01, 0x10, 0xCB, 0x01, quint8(p.runBlower ? 0x13 : 0x12)});
        out.put({0xC8, 0x02}).packed32(ruida::thousandths(p.speed));
        out.put({0xC8, 0x03});
        if (p.enablePPI)
            out.packed32(qint32(p.PPI));
        else
            out.zeros(5);
        writeLayerPowers(out, p, laser2Enabled);
        out.put({0xCC, 0x12}).packed32(p.enableCutThroughStart ? ruida::thousandths(p.startDelay) : 0);
        out.put({0xCC, 0x13}).packed32(p.enableCutThroughEnd ? ruida::thousandths(p.endDelay) : 0);
    }

    void travel(double x, double y, float factor, bool, bool overcut) override
    {
        if (!overcut && varying && scanLine)
            segmentPower(factor);
        if (cutInPath && secondary)
            out.put({0xD6});
        moveTo(x, y);
        if (secondary)
            out.put({0xD6});
    }

    void segmentPower(float factor) override
    {
        const int v = ruida::factorPower(factor) & 0xFFFF;
        if (v != lastVertexPower)
            out.put({0xC6}).packed14(v);
        out.put({0xC7}).packed14(v);
        lastVertexPower = v;
    }

    void pathEnd() override
    {
        if (secondary && cutInPath)
            out.put({0xD6});
    }

private:
    const bool laser2Enabled;
};

} // namespace

QStringList Protocol_Trocen::GetJobFileExtensions()
{
    return {QStringLiteral("ud5")};
}

bool Protocol_Trocen::GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile)
{
    LoadDeviceSettings();
    const XorDspJobOrigin origin = xorDspJobOrigin(job, device.load());
    const qsizetype start = out.size();
    RuidaJobStream stream(out);
    stream.put({0xD8, 0x12, 0xD8, 0x00, 0xD4, 0x01, 0xE8, 0x05}).zeros(5);
    const bool feeder = job.feederEnabled;
    const qint32 repeats = feeder ? job.feedRepeatCount : 0;
    const qint32 distance = feeder ? qint32(double(job.feedDistance) * 1000.0 + 0.5) : 0;
    const qint32 delay = feeder ? qint32(double(job.feedDelay) * 1000.0 + 0.5) : 0;
    stream.put({0xE8, 0x06}).packed32(repeats).packed32(distance);
    stream.put({0xE8, 0x10}).packed32(delay);
    stream.put({0xE8, 0x16}).zeros(5);
    WriteJobHeader(cuts, job, origin, out);

    TrocenJobWalk body(out, origin.x, origin.y, Laser2Enabled);
    body.walk(cuts, job);
    stream.put({0xE8, 0x00});
    QByteArray count;
    appendPacked32(count, body.cutCount());
    out.replace(start + kCutCountAt, count.size(), count);
    quint32 sum = 0;
    for (qsizetype i = start + kByteSumFrom; i < out.size(); ++i)
        sum += quint8(out[i]);
    stream.put({0xD8, 0x10}).packed32(qint32(sum));

    WritePreviewImages(cuts, out);
    WriteLayerTable(cuts, out);
    stream.put({0xD0});
    if (toFile) {
        QByteArray file = out.mid(start);
        xorDspBytes(file, key);
        out.replace(start, file.size(), file);
    }
    return true;
}

// The origin, the job's corners as the mirroring puts them, its size and
// extent (a job without paths has none: zeros), and the anchor and mirror byte.
void Protocol_Trocen::WriteJobHeader(CutBuilder& cuts, const JobSettings& job, const XorDspJobOrigin& origin,
                                     QByteArray& out)
{
    const auto [x0, y0, w, h] = xorDspJobBounds(cuts, origin);
    const qint32 x1 = x0 + w, y1 = y0 + h;
    RuidaJobStream stream(out);
    stream.put({0xE8, 0x09}).xy(ruida::micrometres(origin.x), ruida::micrometres(origin.y));
    stream.put({0xE8, 0x03}).xy(job.mirrorX ? x1 : x0, job.mirrorY ? y0 : y1);
    stream.put({0xE8, 0x07}).xy(job.mirrorX ? x0 : x1, job.mirrorY ? y1 : y0);
    stream.put({0xE8, 0x11}).xy(x0, y0).put({0xE8, 0x12}).xy(x1, y1);
    stream.put({0xE8, 0x04, 0x00, 0x01, 0x00, 0x01}).xy(w, h).put({0xE8, 0x18}).xy(w, h);
    stream.put({0xE8, 0x13}).zeros(10).put({0xE8, 0x14, 0x00, 0xE8, 0x19, 0x00});
    stream.put({0xE8, 0x15}).xy(x0, x1);
    const quint8 anchor =
        quint8((job.alignH + 3 * job.alignV) * 8 + 9 + (job.mirrorX ? 1 : 0) + (job.mirrorY ? 0 : 2));
    stream.put({0xE8, 0x17, anchor}).zeros(5);
}

// Two pictures of the job over one palette of at most 127 colours: 208 and
// 136 pixels square, palette indexes row by row from the top.
void Protocol_Trocen::WritePreviewImages(CutBuilder& cuts, QByteArray& out)
{
    ThumbnailRenderer large;
    large.setSize(kLargePreview, kLargePreview);
    large.setShapes(cuts.output);
    large.render(false, false);
    const int colours = std::min(large.reduceColors(-1), kPreviewColours);
    qDebug() << "NumColors:" << colours;
    const QList<QRgb> palette = large.image.colorTable().mid(0, colours);
    ThumbnailRenderer small;
    small.setSize(kSmallPreview, kSmallPreview);
    small.setShapes(cuts.output);
    small.render(false, false);
    small.mapToPalette(palette, -1);

    RuidaJobStream stream(out);
    stream.put({0xD9, 0xD1});
    for (const QRgb c : palette)
        appendColour565(stream, c);
    const int highest = std::max(0, colours - 1);
    for (const auto& [record, image] : {std::pair{quint8(0xD2), &large.image}, {quint8(0xD3), &small.image}}) {
        stream.put({record});
        for (int y = 0; y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x)
                out.append(char(std::min(image->pixelIndex(x, y), highest)));
        }
    }
    stream.put({0xDE});
}

// One entry per output setting (two for the retired scan-and-cut type): its
// kind, colour, speed in tenths of mm/s and powers in truncated tenths.
void Protocol_Trocen::WriteLayerTable(CutBuilder& cuts, QByteArray& out)
{
    RuidaJobStream stream(out);
    for (int i = 0; i < cuts.layerCopies.size(); ++i) {
        const CutSetting* setting = cuts.layerCopies.at(i);
        if (!setting)
            continue;
        const SubLayer& p = setting->ConstParams();
        const int entries = p.type == CutType_ScanCut ? 2 : 1;
        for (int j = 0; j < entries; ++j) {
            stream.put({0xDD, 0x00}).packed14(i + 1);
            bool raster = p.type == CutType_Scan || p.type == CutType_Image || (p.type == CutType_ScanCut && j == 1);
            const bool grayscale = p.type == CutType_Image && setting->ditherMode == kGrayscaleDither;
            if (grayscale)
                raster = false;
            stream.put({0xDD, 0x07, quint8(raster ? 1 : 0)});
            stream.put({0xDD, 0x01});
            appendColour565(stream, setting->layer ? setting->layer->color.rgb() : 0);
            stream.put({0xDD, 0x02}).packed14(int(std::lround(double(p.speed) * 10.0)));
            if (grayscale)
                stream.put({0xDD, 0x18, 0x00});
            const bool laser1 = p.enableLaser1, laser2 = p.enableLaser2 && Laser2Enabled;
            stream.put({0xDD, 0x03}).packed14(laser1 ? ruida::tenthsOfPercent(p.maxPower) : 0);
            stream.put({0xDD, 0x04}).packed14(laser1 ? ruida::tenthsOfPercent(p.minPower) : 0);
            stream.put({0xDD, 0x05}).packed14(laser2 ? ruida::tenthsOfPercent(p.maxPower2) : 0);
            stream.put({0xDD, 0x06}).packed14(laser2 ? ruida::tenthsOfPercent(p.minPower2) : 0);
            for (const quint8 record : {0x13, 0x14, 0x15, 0x16})
                stream.put({0xDD, record, 0x00, 0x00});
            if (grayscale)
                stream.put({0xDD, 0x17, 0x00, 0x00});
            stream.put({0xDD, 0x7F});
        }
    }
}
