#include "document/BitmapElementKind.h"

#include "shapes/BitmapShape.h"
#include "base/DebugLogFlag.h"
#include "document/ProjectDocument.h"
#include "base/ProjectLoadWarnings.h"
#include "document/ShapeElementKind.h"
#include "document/ShapeElementReader.h"
#include "document/ShapeElementWriter.h"
#include "image/ImageAllocationLimit.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Why image bytes did not decode, for the load warning (%1 the line): the
// size their header states when that is beyond the image allocation limit.
QString undecodedImageWarning(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    int depth = reader.imageFormat() == QImage::Format_Invalid
                    ? 32
                    : QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    if (!size.isValid() && bytes.startsWith("BM") && bytes.size() >= 30) { // the toolkit states none for these
        size = QSize(qFromLittleEndian<qint32>(bytes.constData() + 18), qFromLittleEndian<qint32>(bytes.constData() + 22));
        depth = std::max<int>(qFromLittleEndian<quint16>(bytes.constData() + 28), 1);
    }
    if (size.isValid() && !imageAllocationAllowed(size.width(), size.height(), depth))
        return QStringLiteral("The image of a bitmap at line %1 is %2 x %3 pixels, more than images may have (%4 "
                              "pixels a side, %5 MB); its data is kept as it is")
            .arg(QStringLiteral("%1"), QString::number(size.width()), QString::number(size.height()),
                 QString::number(maxImageSide), QString::number(imageAllocationLimitMb()));
    return QStringLiteral("The image of a bitmap at line %1 could not be decoded; its data is kept as it is");
}

class BitmapKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new BitmapShape; }

    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        auto& bitmap = static_cast<BitmapShape&>(s);
        if (r.hasAttribute("MaskID"))
            r.document.SetUsedShapeId(&bitmap, r.intAttribute("MaskID"));
        bitmap.halfWidth = r.floatAttribute("W") / 2.0f;
        bitmap.halfHeight = r.floatAttribute("H") / 2.0f;
        readFloat(r, "Gamma", bitmap.gamma);
        readFloat(r, "Contrast", bitmap.contrast);
        readFloat(r, "Brightness", bitmap.brightness);
        readFloat(r, "EnhanceAmount", bitmap.enhanceAmount);
        if (r.hasAttribute("EnhanceRadius"))
            bitmap.enhanceRadius = r.intAttribute("EnhanceRadius");
        if (r.hasAttribute("EnhanceDenoise"))
            bitmap.enhanceDenoise = r.intAttribute("EnhanceDenoise");
        bitmap.fileName = r.stringAttribute("File");

        const bool loaded = r.hasAttribute("Data") && loadData(r, bitmap);
        if (r.hasAttribute("SourceHash"))
            takeSharedImage(r, bitmap, loaded);
        else if (!loaded && debugLogFlag())
            qDebug() << "Failed to load image from data or image cache!";
    }

    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        auto& bitmap = static_cast<BitmapShape&>(s);
        if ((bitmap.stateFlags & Shape::HasAttachment) && bitmap.cropShape) {
            const qint32 id = w.document.shapeIds.value(bitmap.cropShape, -1);
            if (id >= 0)
                w.writeInt("MaskID", id);
        }
        w.writeFloat("W", bitmap.halfWidth * 2.0f);
        w.writeFloat("H", bitmap.halfHeight * 2.0f);
        w.writeFloat("Gamma", bitmap.gamma);
        w.writeFloat("Contrast", bitmap.contrast);
        w.writeFloat("Brightness", bitmap.brightness);
        w.writeFloat("EnhanceAmount", bitmap.enhanceAmount);
        w.writeInt("EnhanceRadius", bitmap.enhanceRadius);
        w.writeInt("EnhanceDenoise", bitmap.enhanceDenoise);
        w.xml.writeAttribute(QStringLiteral("File"), bitmap.fileName);

        ImageCache& cache = w.document.imageCache;
        const bool cacheOn = imageSharingEnabled();
        const QString number = bitmap.sourceHash.isEmpty() ? QString() : cache.SaveNumber(bitmap.sourceHash);
        if (w.formatVersion >= 1 && cacheOn && !number.isEmpty()) {
            w.xml.writeAttribute(QStringLiteral("SourceHash"), number);
            if (cache.IsWritten(bitmap.sourceHash))
                return;
        }
        if (cacheOn && !bitmap.sourceHash.isEmpty())
            cache.MarkWritten(bitmap.sourceHash);
        if (!bitmap.hasFileData) {
            // Kept, so that the next save writes the same bytes.
            bitmap.setEncodedImage(pngBytes(bitmap.sourceImage));
        }
        w.xml.writeAttribute(QStringLiteral("Data"), QString::fromLatin1(bitmap.fileData.toBase64()));
    }

private:
    static void readFloat(ShapeElementReader& r, const char* name, float& value)
    {
        if (r.hasAttribute(name))
            value = r.floatAttribute(name);
    }

    // The image from "Data", or from "File" when "Data" is empty. Bytes that
    // do not decode stay with the bitmap so that a save writes them back.
    static bool loadData(ShapeElementReader& r, BitmapShape& bitmap)
    {
        const QByteArray text = r.element.attributes.value(QLatin1String("Data")).toLatin1();
        if (text.isEmpty())
            return !bitmap.fileName.isEmpty() && bitmap.LoadFile(bitmap.fileName);
        const QByteArray bytes = QByteArray::fromBase64(text);
        if (bitmap.LoadImageData(bytes, false))
            return true;
        bitmap.setEncodedImage(bytes);
        r.warnAtLine(undecodedImageWarning(bytes));
        return false;
    }

    // A later bitmap of an image takes it from the image loaded for the same
    // "SourceHash" earlier in the file.
    static void takeSharedImage(ShapeElementReader& r, BitmapShape& bitmap, bool loaded)
    {
        ImageCache& cache = r.document.imageCache;
        const QString stored = r.stringAttribute("SourceHash");
        if (loaded) {
            if (!bitmap.sourceHash.isEmpty())
                cache.setLoadedHash(stored, bitmap.sourceHash);
            return;
        }
        const QString hash = cache.loadedHash(stored);
        if (hash.isEmpty())
            return;
        if (!r.document.loadingWithImageCache) {
            if (!bitmap.LoadFromCache(hash)) {
                if (debugLogFlag())
                    qDebug().noquote() << "Failed to load image from cache: " + hash;
                r.element.discard = true;
            }
            return;
        }
        // The user keeps images private: a copy, not the cache's image.
        const QImage cached = cache.contains(hash) ? cache.Get(hash) : QImage();
        if (cached.isNull()) {
            r.element.discard = true;
            return;
        }
        cache.Release(hash);
        bitmap.SetPrivateImage(true, true);
        bitmap.SetImage(cached.copy(), false, true);
    }
};

const BitmapKind entry;

} // namespace

const ShapeElementKind& bitmapElementKind()
{
    return entry;
}
