// The two preview pictures the 644XG-LY 1 GB and Korun controllers show of a
// stored job: one-bit images, rows bottom first, seven bits to a byte.
#include "laser/dsp/Protocol_Ruida.h"

#include "job/CutBuilder.h"
#include "laser/dsp/RuidaJobStream.h"
#include "render/ThumbnailRenderer.h"

namespace {

struct PreviewFormat {
    int renderSize;
    int size;
    int padBits;    // zero bits after each row
    int rowsPerRecord;
    quint8 record;  // E7 11 or E7 12
};

constexpr PreviewFormat kSmall{576, 144, 3, 48, 0x11};
constexpr PreviewFormat kLarge{1200, 300, 1, 20, 0x12};

void writePreview(const QList<Shape*>& shapes, const PreviewFormat& format, RuidaJobStream& out)
{
    ThumbnailRenderer renderer;
    renderer.setSize(format.renderSize, format.renderSize);
    renderer.setShapes(shapes);
    renderer.render(false, false);
    renderer.scaleImage(format.size, format.size);
    renderer.ditherToMono();
    const QImage& image = renderer.image;

    QByteArray record;
    quint8 byte = 0;
    int bits = 0;
    const auto pushBit = [&](bool on) {
        byte = quint8((byte << 1) | (on ? 1 : 0));
        if (++bits == 7) {
            record.append(char(byte));
            byte = 0;
            bits = 0;
        }
    };
    for (int i = 0; i < format.size; ++i) {
        const int y = format.size - 1 - i;
        for (int x = 0; x < format.size; ++x)
            pushBit(qGray(image.pixel(x, y)) < 128);
        for (int b = 0; b < format.padBits; ++b)
            pushBit(false);
        if ((i + 1) % format.rowsPerRecord == 0) {
            out.put(ruida::op::Preview).byte(format.record);
            out.buffer().append(record);
            record.clear();
        }
    }
}

} // namespace

void Protocol_Ruida::WritePreviewImages(CutBuilder& cuts, RuidaJobStream& out)
{
    writePreview(cuts.output, kSmall, out);
    writePreview(cuts.output, kLarge, out);
}
