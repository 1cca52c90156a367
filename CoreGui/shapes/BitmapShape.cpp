#include "shapes/BitmapShape.h"

#include "base/CriticalMessage.h"
#include "base/FileContents.h"
#include "cutsettings/CutSetting.h"
#include "image/ImageAllocationLimit.h"
#include "image/ImageDocument.h"
#include "image/ImageResolution.h"
#include "image/MonochromeBmp.h"
#include "shapes/path/PathShape.h"
#include "base/RenderPreferences.h"
#include "shapes/ShapePropertyInfo.h"
#include "device/WorkspaceExtents.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <array>
#include <cfloat>
#include <cmath>

namespace {

// Below this many dots per metre a resolution counts as missing.
constexpr int minDotsPerMetre = 50;
constexpr int defaultDotsPerMetre = 2834; // 72 dots per inch

QString tr(const char* text)
{
    return QCoreApplication::translate("BitmapShape", text);
}

void fixResolution(QImage& image)
{
    if (image.dotsPerMeterX() < minDotsPerMetre || image.dotsPerMeterY() < minDotsPerMetre) {
        image.setDotsPerMeterX(defaultDotsPerMetre);
        image.setDotsPerMeterY(defaultDotsPerMetre);
    }
}

// Width and height in millimetres from pixels and resolution.
Point2 physicalSize(const QImage& image)
{
    const int dx = std::max(image.dotsPerMeterX(), minDotsPerMetre);
    const int dy = std::max(image.dotsPerMeterY(), minDotsPerMetre);
    return {float(double(image.width()) / dx * 1000.0), float(double(image.height()) / dy * 1000.0)};
}

// A picture as it must be stored to show as itself on the device's canvas,
// which draws image row 0 at the top of the shape (document y up) and turns
// with the machine's origin corner: mirrored horizontally when the device
// mirrors X, vertically when it mirrors Y.
QImage mirroredForDevice(const QImage& image)
{
    return image.mirrored(deviceMirrorX(), deviceMirrorY());
}

// The bitmap formats the program imports. The toolkit's plug-ins read more
// (animations, icons, vector images) and guess the format from the content;
// those decoders are not needed here and some spend seconds on a few crafted
// bytes, so only these are tried.
bool importedImageFormat(const QByteArray& format)
{
    static const QList<QByteArray> formats{"bmp", "jpeg", "jpg", "png", "gif", "tif", "tiff", "tga", "webp"};
    return formats.contains(format.toLower());
}

QImage readImportedImage(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!importedImageFormat(reader.format()))
        return {};
    const QSize size = reader.size(); // not every format states it before reading
    if (size.isValid() && !imageAllocationAllowed(size.width(), size.height(), 1))
        return {};
    return reader.read();
}

} // namespace

// The decoded image at the resolution its metadata states. The decoder gives
// an image without one the toolkit's default, so that case is told apart
// and becomes 72 dots per inch, like a missing resolution anywhere.
QImage decodeImportedImage(const QByteArray& data)
{
    QImage image = readImportedImage(data);
    // One-bit BMPs that the toolkit's reader refuses (odd header fields) are
    // still read when their pixels are plain.
    if (image.isNull() && data.size() > 2 && data.startsWith("BM") && readMonochromeBmp(data, image) != 0)
        image = QImage();
    if (image.isNull() || image.width() > maxImageSide || image.height() > maxImageSide)
        return {};
    float dpiX = 0.0f;
    float dpiY = 0.0f;
    int dpmX = image.dotsPerMeterX();
    int dpmY = image.dotsPerMeterY();
    if (readImageResolution(data, dpiX, dpiY)) {
        dpmX = int(dpiX / 25.4f * 1000.0f + 0.5f);
        dpmY = int(dpiY / 25.4f * 1000.0f + 0.5f);
    } else if (!imageDataHasResolution(data)) {
        dpmX = dpmY = 0;
    }
    if (dpmX < minDotsPerMetre || dpmY < minDotsPerMetre)
        dpmX = dpmY = defaultDotsPerMetre;
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    return image;
}

int imageChannelDepth(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return image.depth();
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return image.depth() / 4;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return image.depth() / 3;
    default:
        return -1;
    }
}

BitmapShape::BitmapShape()
{
    privateImage = !imageSharingEnabled();
}

BitmapShape::~BitmapShape()
{
    releaseSource();
}

void BitmapShape::SetPrivateImage(bool isPrivate, bool force)
{
    privateImage = force ? isPrivate : (isPrivate || !imageSharingEnabled());
}

QImage BitmapShape::prepareSource(const QImage& image, bool mirrorForDevice, bool keepColour)
{
    QImage out;
    if (keepColour) {
        out = mirrorForDevice ? mirroredForDevice(image) : image;
    } else {
        QImage alpha = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_Alpha8) : QImage();
        const QImage::Format f = image.format();
        QImage grey = (f == QImage::Format_Grayscale8 || f == QImage::Format_Grayscale16)
            ? image
            : image.convertToFormat(imageChannelDepth(image) == 16 ? QImage::Format_Grayscale16
                                                                   : QImage::Format_Grayscale8);
        if (mirrorForDevice) {
            grey = mirroredForDevice(grey);
            if (!alpha.isNull())
                alpha = mirroredForDevice(alpha);
        }
        if (alpha.isNull()) {
            out = grey;
        } else if (grey.format() == QImage::Format_Grayscale16) {
            // Grey with transparency: four channels, equal colour channels.
            out = grey.convertToFormat(QImage::Format_RGBA64);
            for (int y = 0; y < out.height(); ++y) {
                auto* px = reinterpret_cast<QRgba64*>(out.scanLine(y));
                const uchar* a = alpha.constScanLine(y);
                for (int x = 0; x < out.width(); ++x)
                    px[x].setAlpha(quint16(a[x] * 257));
            }
        } else {
            out = grey.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < out.height(); ++y) {
                auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
                const uchar* a = alpha.constScanLine(y);
                for (int x = 0; x < out.width(); ++x)
                    px[x] = (px[x] & 0x00FFFFFFu) | (QRgb(a[x]) << 24);
            }
        }
    }
    // Fixed before the image can be shared, so that no holder detaches it later.
    fixResolution(out);
    return out;
}

void BitmapShape::releaseSource()
{
    if (!sourceHash.isEmpty()) {
        if (ImageCache* cache = sourceCache.get())
            cache->Release(sourceHash);
    }
    sourceImage = QImage();
    sourceHash.clear();
    sourceCache = ImageCacheLink();
}

void BitmapShape::installSource(const QImage& image, bool compensateResolution)
{
    ImageDocument* document = currentImageDocument();
    if (privateImage || !document) {
        sourceImage = image;
        return;
    }
    ImageCache& cache = document->documentImageCache();
    QString hash;
    sourceImage = cache.Add(image, hash, false);
    if (!hash.isEmpty()) {
        sourceHash = hash;
        sourceCache = &cache;
    }
    // An equal image at another resolution keeps the new image's physical size.
    if (compensateResolution
        && (sourceImage.dotsPerMeterX() != image.dotsPerMeterX()
            || sourceImage.dotsPerMeterY() != image.dotsPerMeterY()))
        transform.scale(float(sourceImage.dotsPerMeterX()) / float(image.dotsPerMeterX()),
                        float(sourceImage.dotsPerMeterY()) / float(image.dotsPerMeterY()));
}

bool BitmapShape::SetImage(const QImage& image, bool mirrorForDevice, bool keepColour)
{
    if (image.isNull())
        return false;
    const QImage source = prepareSource(image, mirrorForDevice, keepColour);
    releaseSource();
    installSource(source, true);
    FitToImage();
    return true;
}

bool BitmapShape::LoadImageData(const QByteArray& data, bool mirrorForDevice)
{
    const QImage image = decodeImportedImage(data);
    if (image.isNull())
        return false;
    if (!SetImage(image, mirrorForDevice, false))
        return false;
    if (!mirrorForDevice)
        setEncodedImage(data);
    return true;
}

void BitmapShape::setEncodedImage(const QByteArray& bytes)
{
    fileData = bytes;
    hasFileData = !bytes.isEmpty();
}

bool BitmapShape::LoadFile(const QString& path, ImageDocument* document)
{
    fileName = path;
    QString actual = path;
    if (!QFileInfo::exists(actual)) {
        if (!document)
            document = currentImageDocument();
        if (document && !document->filePath().isEmpty()) {
            const QDir folder = QFileInfo(document->filePath()).absoluteDir();
            // Paths written on Windows separate with backslashes.
            const QString name = path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
            actual = folder.absoluteFilePath(name);
            fileName = actual;
        }
    }
    // Only regular files: a device or pipe named like an image would block or never end.
    QFile file(actual);
    if (!openRegularFile(file)) {
        showCriticalMessage(tr("Image not found"), tr("The image file '") + path + tr("' could not be found"));
        return false;
    }
    if (file.size() > maxImageFileBytes) {
        showCriticalMessage(tr("Image too large"),
                            tr("The image file '%1' is larger than %2 MB").arg(path).arg(maxImageFileBytes >> 20));
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    const QImage image = decodeImportedImage(data);
    if (image.isNull())
        return false;
    return SetImage(image, true, false);
}

bool BitmapShape::LoadFromCache(const QString& hash)
{
    releaseSource();
    ImageDocument* document = currentImageDocument();
    if (!document)
        return false;
    const QImage image = document->documentImageCache().Get(hash);
    if (image.isNull())
        return false;
    sourceImage = image;
    sourceHash = hash;
    sourceCache = &document->documentImageCache();
    FitToImage();
    return true;
}

void BitmapShape::ShareSourceImage()
{
    ImageDocument* document = currentImageDocument();
    if (!document || !sourceHash.isEmpty() || sourceImage.isNull())
        return;
    QString hash;
    sourceImage = document->documentImageCache().Add(sourceImage, hash, false);
    if (!hash.isEmpty()) {
        sourceHash = hash;
        sourceCache = &document->documentImageCache();
    }
}

bool BitmapShape::ReplaceImage(const QImage& image, const Point2& scale, bool fitToOldSize, bool mirrorForDevice,
                               bool applyFitScale, bool restoreScale)
{
    if (image.isNull())
        return false;
    const QImage source = prepareSource(image, mirrorForDevice, false);
    releaseSource();
    installSource(source, false);
    fixResolution(sourceImage);

    updateBounds();
    const float oldW = bounds.w;
    const float oldH = bounds.h;
    const Point2 size = physicalSize(sourceImage);
    if (!fitToOldSize || restoreScale) {
        XForm t = transform;
        t.m11 = scale.x;
        t.m22 = scale.y;
        SetTransform(t);
    } else if (applyFitScale) {
        const float fit = size.y / size.x > oldH / oldW ? oldH / size.y : oldW / size.x;
        XForm t = transform;
        t.m11 = fit;
        t.m22 = fit;
        SetTransform(t);
    }
    width = size.x;
    height = size.y;
    halfWidth = width * 0.5f;
    halfHeight = height * 0.5f;

    RebuildPreview();
    adjustStale = true;
    blurStale = true;
    invalidate();
    invalidateOwner();
    hasFileData = false;
    fileData.clear();
    return true;
}

void BitmapShape::FitToImage()
{
    if (halfWidth != 0.0f) {
        width = 2.0f * halfWidth;
        height = 2.0f * halfHeight;
    } else {
        fixResolution(sourceImage);
        const Point2 size = physicalSize(sourceImage);
        width = size.x;
        height = size.y;
        halfWidth = width * 0.5f;
        halfHeight = height * 0.5f;
    }
    Translate(workspaceExtents().activeSize * 0.5f);
    RebuildPreview();
    invalidate();
    invalidateOwner();
    adjustStale = true;
    blurStale = true;
}

void BitmapShape::SetAttachedShape(Shape* shape)
{
    cropShape = shape;
    adjustStale = true;
    maskStale = true;
    blurStale = true;
    previewsStale = true;
}

void BitmapShape::ClearCrop()
{
    stateFlags &= quint8(~HasAttachment);
    cropShape = nullptr;
    adjustStale = true;
    maskStale = true;
    blurStale = true;
    previewsStale = true;
}

bool BitmapShape::IsSixteenBit()
{
    return imageChannelDepth(ProcessedImage()) == 16;
}

PathShape* BitmapShape::GetPath()
{
    if (!outlinePath || (cacheFlags & OutlineStale)) {
        RebuildOutlinePath();
        cacheFlags &= quint8(~OutlineStale);
    }
    return outlinePath.get();
}

void BitmapShape::RebuildOutlinePath()
{
    if (!outlinePath) {
        outlinePath = std::make_unique<PathShape>();
        outlinePath->transform = transform;
        outlinePath->cutSetting = cutSetting;
    }
    PathShape& path = *outlinePath;
    path.ClearGeometry();
    const Point2 corners[4] = {{halfWidth, -halfHeight}, {-halfWidth, -halfHeight}, {-halfWidth, halfHeight},
                               {halfWidth, halfHeight}};
    for (int i = 0; i < 4; ++i) {
        path.verts.append(PathVert(corners[i]));
        path.prims.append(PathPrim(PathPrim::Line, i, (i + 1) % 4));
    }
    path.cacheFlags &= quint8(~OutlineStale);
    updateBounds();
    path.bounds = bounds;
    path.cacheFlags &= quint8(~BoundsStale);
}

void BitmapShape::Update()
{
    const XForm m = GetWorldTransform();
    Rect2 box(m.map({-halfWidth, -halfHeight}));
    box.include(m.map({halfWidth, -halfHeight}));
    box.include(m.map({-halfWidth, halfHeight}));
    box.include(m.map({halfWidth, halfHeight}));
    bounds = box;
    controlBounds = box;
}

Shape* BitmapShape::Clone(CloneObserver* observer) const
{
    auto* copy = new BitmapShape;
    copy->CopyBase(*this);
    copy->halfWidth = halfWidth;
    copy->halfHeight = halfHeight;
    copy->width = width;
    copy->height = height;
    copy->fileName = fileName;
    // A shared image gains a use in the cache it is held in; a private one
    // is shared by value and stays private to each shape.
    ImageCache* cache = sourceCache.get();
    if (cache && !sourceHash.isEmpty()) {
        QString hash;
        copy->sourceImage = cache->Add(sourceImage, hash, true);
        if (!hash.isEmpty()) {
            copy->sourceHash = hash;
            copy->sourceCache = cache;
        }
    } else {
        copy->sourceImage = sourceImage;
    }
    copy->previewFull = previewFull;
    copy->previewQuarter = previewQuarter;
    copy->previewEighth = previewEighth;
    copy->blurredImage = blurredImage;
    copy->processedImage = processedImage;
    copy->contrast = contrast;
    copy->brightness = brightness;
    copy->gamma = gamma;
    copy->enhanceAmount = enhanceAmount;
    copy->enhanceRadius = enhanceRadius;
    copy->enhanceDenoise = enhanceDenoise;
    copy->cropShape = cropShape;
    copy->maskStale = maskStale;
    copy->adjustStale = adjustStale;
    copy->blurStale = blurStale;
    copy->previewsStale = previewsStale;
    copy->fileData = fileData;
    copy->hasFileData = hasFileData;
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

void BitmapShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                  bool ignoreFrameFlag)
{
    if (!cutSetting || (!ignoreFrameFlag && !cutSetting->frame) || (!ignoreOutputFlag && !cutSetting->doOutput))
        return;
    // A cropped image is output only inside its crop outline.
    if (cropShape) {
        cropShape->AddOutputBounds(extra, acc, started, true, true);
        return;
    }
    const XForm m = GetWorldTransform() * extra;
    const Point2 corners[4] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {-halfWidth, halfHeight},
                               {halfWidth, halfHeight}};
    for (const Point2& c : corners) {
        const Point2 p = m.map(c);
        if (!started) {
            acc = Rect2(p);
            started = true;
        } else {
            acc.include(p);
        }
    }
}

bool BitmapShape::HitTest(const Point2& pt, float tolerance, Shape** hit, bool includeHidden)
{
    if (!includeHidden && IsLayerHidden())
        return false;
    PathShape* path = GetPath();
    const XForm m = GetWorldTransform();
    // Inside when the point lies on one side of all four edges (on an edge counts for both).
    int negative = 0;
    int positive = 0;
    for (const PathPrim& p : path->prims) {
        const Point2 a = m.map(path->verts[p.p0].pos());
        const Point2 b = m.map(path->verts[p.p1].pos());
        const float c = cross(b - a, pt - a);
        negative += c <= 0.0f;
        positive += c >= 0.0f;
    }
    if (negative == 4 || positive == 4) {
        if (hit)
            *hit = this;
        return true;
    }
    path->SetTransform(m);
    if (!path->HitTest(pt, tolerance, hit, false))
        return false;
    // The image is what was hit, not its outline helper.
    if (hit)
        *hit = this;
    return true;
}

void BitmapShape::FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options)
{
    if ((stateFlags & Locked) && (options & SnapPoint::SkipLocked))
        return;
    const XForm m = GetWorldTransform();
    const float r2 = radius * radius;
    auto near = [&](const Point2& p) { return dot(p - pt, p - pt) < r2; };
    if (!(options & SnapPoint::NoCentre)) {
        const Point2 c(m.dx, m.dy);
        if (near(c))
            snaps.append(SnapPoint{c.x, c.y, SnapPoint::Centre, -1, nullptr, 1e26f});
    }
    bool cornerFound = false;
    if (!(options & SnapPoint::NoVertices)) {
        const Point2 corners[4] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {-halfWidth, halfHeight},
                                   {halfWidth, halfHeight}};
        for (int i = 0; i < 4; ++i) {
            const Point2 p = m.map(corners[i]);
            if (near(p)) {
                snaps.append(SnapPoint{p.x, p.y, SnapPoint::Vertex, i, this, 1e26f});
                cornerFound = true;
            }
        }
    }
    if (!outlinePath || cornerFound || (options & SnapPoint::NoNearest))
        return;
    for (qsizetype i = 0; i < outlinePath->prims.size(); ++i) {
        const PathPrim& p = outlinePath->prims[i];
        const Point2 a = m.map(outlinePath->verts[p.p0].pos());
        const Point2 b = m.map(outlinePath->verts[p.p1].pos());
        float t = 0.0f;
        const float d = pt.lineDistance(a, b, t);
        if (t >= 0.0f && t <= 1.0f && d < radius) {
            const Point2 q = lerpPoint(a, b, t);
            snaps.append(SnapPoint{q.x, q.y, SnapPoint::Nearest, qint32(i), this, 1e26f});
        }
    }
}

void BitmapShape::NotifyDependents()
{
    if (outlinePath)
        outlinePath->transform = transform;
    if (cropShape) {
        maskStale = true;
        previewsStale = true;
    }
    Shape::NotifyDependents();
}

bool BitmapShape::PropertyInfo(int row, ShapePropertyInfo& info) const
{
    if (row < GammaRow)
        return Shape::PropertyInfo(row, info);
    struct Text {
        const char* source;
        const char* comment;
    };
    struct RowText {
        Text name;
        Text toolTip;
        int kind;
        float minimum, maximum, step;
    };
    static const RowText rows[] = {
        {QT_TRANSLATE_NOOP3("BitmapShape", "Gamma", "Gamma curve control"),
         QT_TRANSLATE_NOOP3("BitmapShape",
                            "Adjusts the mid-tone curve for images. 1.0 is normal.\nlower values brighten the mid "
                            "tones, and higher values will darken them",
                            "Gamma curve control description"),
         PropertyFloat, 0.0f, FLT_MAX, 0.05f},
        {{QT_TRANSLATE_NOOP("BitmapShape", "Contrast"), nullptr},
         QT_TRANSLATE_NOOP3("BitmapShape", "Increases or decreases image contrast", "Contrast control description"),
         PropertyFloat, -100.0f, 100.0f, 1.0f},
        {{QT_TRANSLATE_NOOP("BitmapShape", "Brightness"), nullptr},
         QT_TRANSLATE_NOOP3("BitmapShape", "Increases or decreases image brightness",
                            "Brightness control description"),
         PropertyFloat, -100.0f, 100.0f, 1.0f},
        {{QT_TRANSLATE_NOOP("BitmapShape", "Enhance Radius"), nullptr},
         QT_TRANSLATE_NOOP3("BitmapShape", "Radius of contrast enhancement - 0 is none",
                            "Enhancement radius control description"),
         PropertyInt, 0, 100, 1},
        {{QT_TRANSLATE_NOOP("BitmapShape", "Enhance Amount"), nullptr},
         QT_TRANSLATE_NOOP3("BitmapShape", "Increases or decreases contrast enhancement",
                            "Enhancement control description"),
         PropertyFloat, 0.0f, 1500.0f, 25.0f},
        {{QT_TRANSLATE_NOOP("BitmapShape", "Enhance denoise"), nullptr},
         QT_TRANSLATE_NOOP3("BitmapShape", "Use to reduce noise in smooth areas",
                            "Enhance denoise control description"),
         PropertyInt, 0, 255, 1},
    };
    if (row > EnhanceDenoiseRow)
        return false;
    const RowText& r = rows[row - GammaRow];
    info.index = row;
    info.flag = false;
    info.name = QCoreApplication::translate("BitmapShape", r.name.source, r.name.comment);
    info.toolTip = QCoreApplication::translate("BitmapShape", r.toolTip.source, r.toolTip.comment);
    info.kind = r.kind;
    if (r.kind == PropertyInt) {
        info.minimum = int(r.minimum);
        info.maximum = int(r.maximum);
        info.step = int(r.step);
    } else {
        info.minimum = r.minimum;
        info.maximum = r.maximum;
        info.step = r.step;
    }
    return true;
}

bool BitmapShape::GetPropertyFloat(int row, float& value) const
{
    if (row < GammaRow)
        return Shape::GetPropertyFloat(row, value);
    switch (row) {
    case GammaRow:
        value = gamma;
        return true;
    case ContrastRow:
        value = contrast * 100.0f;
        return true;
    case BrightnessRow:
        value = brightness * 100.0f;
        return true;
    case EnhanceAmountRow:
        value = enhanceAmount * 100.0f;
        return true;
    default:
        return false;
    }
}

bool BitmapShape::GetPropertyInt(int row, int& value) const
{
    if (row < GammaRow)
        return Shape::GetPropertyInt(row, value);
    switch (row) {
    case EnhanceRadiusRow:
        value = enhanceRadius;
        return true;
    case EnhanceDenoiseRow:
        value = enhanceDenoise;
        return true;
    default:
        return false;
    }
}

bool BitmapShape::SetPropertyFloat(int row, float value)
{
    if (row < GammaRow)
        return Shape::SetPropertyFloat(row, value);
    if (!std::isfinite(value))
        return false;
    switch (row) {
    case GammaRow:
        gamma = value;
        break;
    case ContrastRow:
        contrast = value / 100.0f;
        break;
    case BrightnessRow:
        brightness = value / 100.0f;
        break;
    case EnhanceAmountRow:
        enhanceAmount = value / 100.0f;
        break;
    default:
        return false;
    }
    adjustStale = blurStale = previewsStale = true;
    invalidateProperty();
    return true;
}

bool BitmapShape::SetPropertyInt(int row, int value)
{
    if (row < GammaRow)
        return Shape::SetPropertyInt(row, value);
    switch (row) {
    case EnhanceRadiusRow:
        enhanceRadius = value;
        break;
    case EnhanceDenoiseRow:
        enhanceDenoise = value;
        break;
    default:
        return false;
    }
    adjustStale = blurStale = previewsStale = true;
    lastBrightness = -1.0f; // forces the tone curve, which forces the enhancement
    invalidateProperty();
    return true;
}
