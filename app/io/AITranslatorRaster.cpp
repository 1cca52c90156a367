// Illustrator rasters ("XI"): the pixel data follows the operator's line in
// the file itself, up to "%%EndData"; it becomes an 8-bit grey image shape.

#include "io/AITranslator.h"

#include "io/PdfColor.h"
#include "io/PdfStreamFilters.h"

#include "base/DebugLogFlag.h"
#include "base/RenderPreferences.h"
#include "cutsettings/LayerTables.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"

#include <QDebug>

#include <algorithm>
#include <memory>

namespace {

constexpr float pointsToMm = 0.35277778f;
constexpr int rasterOperandCount = 17;
constexpr QByteArrayView endDataMarker("%%EndData");

enum RasterType { Gray = 1, Rgb = 3, Cmyk = 4 };
enum RasterEncoding { HexText = 0, Binary = 1 };

struct RasterInfo {
    float matrix[6] = {};
    qint64 width = 0;
    qint64 height = 0;
    qint64 bits = 0;
    int type = 0;
    int alphaCount = 0;
    int encoding = 0;

    int channels() const
    {
        const int colour = type == Rgb ? 3 : type == Cmyk ? 4 : 1;
        return colour + (alphaCount != 0 && (type == Rgb || type == Cmyk) ? 1 : 0);
    }
    bool hasAlphaPlane() const { return (type == Rgb || type == Cmyk) && alphaCount == 1; }
    // The bytes the pixels are read from: whole bytes per row for one-bit grey,
    // one byte per channel and pixel otherwise (the alpha plane included).
    qint64 bytesRead() const
    {
        if (type == Gray)
            return bits == 1 ? (width + 7) / 8 * height : width * height;
        if (type == Rgb || type == Cmyk)
            return (qint64(type) + (hasAlphaPlane() ? 1 : 0)) * width * height;
        return 0;
    }
    // The data the operands announce.
    qint64 bytesAnnounced() const { return channels() * bits * width * height / 8; }
};

// Hexadecimal data lines lose their comment signs ("%", and "_" of wrapped lines).
QByteArray hexLineBytes(const QByteArray& line)
{
    qsizetype first = 0;
    while (first < line.size() && (line.at(first) == '%' || line.at(first) == '_'))
        ++first;
    return asciiHexDecode(QByteArrayView(line).sliced(first));
}

void fillRows(const RasterInfo& r, const uchar* data, QImage& image)
{
    // Only grey, RGB and CMYK are read: the data of another type is neither
    // sized nor laid out as theirs, and its rows stay white.
    if (r.type != Gray && r.type != Rgb && r.type != Cmyk)
        return;
    qint64 offset = 0;
    qint64 alphaOffset = qint64(r.type) * r.height * r.width;
    for (qint64 y = 0; y < r.height; ++y, alphaOffset += r.width) {
        uchar* row = image.scanLine(int(y));
        auto* argb = reinterpret_cast<QRgb*>(row);
        for (qint64 x = 0; x < r.width; ++x) {
            if (r.type == Gray) {
                if (r.bits == 1)
                    row[x] = (data[(offset + x) >> 3] & (0x80 >> ((offset + x) & 7))) ? 255 : 0;
                else
                    row[x] = data[offset + x];
                continue;
            }
            if (r.alphaCount > 1)
                continue;
            const quint8 grey = r.type == Rgb ? rgbToGray(data + offset + 3 * x) : cmykToGray(data + offset + 4 * x);
            if (r.hasAlphaPlane())
                argb[x] = qRgba(grey, grey, grey, data[alphaOffset + x]);
            else
                row[x] = grey;
        }
        if (r.type == Gray && r.bits == 1)
            offset += (r.width + 7) / 8 * 8;
        else if (r.type == Gray)
            offset += r.width;
        else
            offset += qint64(r.type) * r.width;
    }
}

} // namespace

// Reads the data that follows up to its end marker: at most `keep` bytes are
// kept, so announced sizes far beyond the file never allocate.
QByteArray AITranslator::readRasterData(int encoding, qint64 keep)
{
    QByteArray buffer;
    if (encoding == HexText) {
        QByteArray line;
        while (reader.position < reader.end) {
            reader.readLine(line);
            if (line.startsWith(endDataMarker))
                break;
            if (buffer.size() < keep)
                buffer += hexLineBytes(line);
        }
    } else if (encoding == Binary) {
        const qint64 limit = reader.end - endDataMarker.size(); // the marker must start below it
        const QByteArrayView rest(reader.data + reader.position, std::max<qint64>(0, limit - reader.position + endDataMarker.size() - 1));
        const qsizetype found = reader.position < limit ? rest.indexOf(endDataMarker) : -1;
        if (found >= 0) {
            buffer = QByteArray(reader.data + reader.position, std::min<qint64>(found, keep));
            reader.position += found + endDataMarker.size();
            inRasterData = false;
        }
    }
    return buffer.left(keep);
}

void AITranslator::placeRaster()
{
    if (operandStack.size() < rasterOperandCount)
        return;
    RasterInfo r;
    for (int i = 0; i < 6; ++i)
        r.matrix[i] = operandStack.at(i).toFloat();
    r.width = operandStack.at(10).toInt();
    r.height = operandStack.at(11).toInt();
    r.bits = operandStack.at(12).toInt();
    r.type = operandStack.at(13).toInt();
    r.alphaCount = operandStack.at(14).toInt();
    r.encoding = operandStack.at(16).toInt();

    const bool sizeAllowed = limits.allowsImage(r.width, r.height) && r.bits > 0 && r.bits <= 16;
    const qint64 needed = sizeAllowed ? std::max(r.bytesRead(), r.bytesAnnounced()) : 0;
    const QByteArray data = readRasterData(r.encoding, needed);
    if (!sizeAllowed || data.size() < needed || needed == 0)
        return;
    if (debugLogFlag()) {
        qDebug().noquote() << QStringLiteral("valid format: ct %1").arg(r.type);
        qDebug().noquote() << QStringLiteral("w %1 h %2 ch %3 bpp %4 al %5")
                                  .arg(r.width).arg(r.height).arg(r.channels()).arg(r.bits).arg(r.alphaCount);
    }
    QImage image(int(r.width), int(r.height), r.hasAlphaPlane() ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    if (image.isNull())
        return;
    image.fill(Qt::white); // rows of types that are not read stay white
    image.setDotsPerMeterX(1000);
    image.setDotsPerMeterY(1000);
    fillRows(r, reinterpret_cast<const uchar*>(data.constData()), image);

    if ((inAiLayer && !aiLayerIncluded) || !currentGroup || !allowShape())
        return;
    auto shape = std::make_unique<BitmapShape>();
    shape->cutSetting = layerSettingAt(0, true);
    // Rows go down from the raster's origin: the first row is placed at the
    // top of the image space, the shape's bottom before the (1, -1) scaling.
    if (!shape->SetImage(image.mirrored(false, true), false, false))
        return;
    const float sx = deviceMirrorX() ? -1.0f : 1.0f;
    const float sy = deviceMirrorY() ? -1.0f : 1.0f;
    const XForm place = XForm(Point2(shape->halfWidth, shape->halfHeight)) * XForm(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f)
                        * XForm(r.matrix[0], r.matrix[1], r.matrix[2], r.matrix[3], r.matrix[4], r.matrix[5])
                        * XForm(sx * pointsToMm, 0.0f, 0.0f, sy * pointsToMm, 0.0f, 0.0f) * XForm(pageOrigin);
    shape->SetTransform(place);
    shape->invalidate();
    if (!ImportLimits::withinReach(shape->Bounds()))
        return;
    currentGroup->AddChild(shape.release(), false);
}
