// Embedded images, and linked ones below the source folder.
#include "io/SvgTranslator.h"

#include "io/SvgClipArea.h"
#include "io/SvgPathData.h"

#include "base/RenderPreferences.h"
#include "cutsettings/LayerTables.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace {

// The layer crop outlines go on: the first tool layer after the 30 colour layers.
constexpr int kCropLayerIndex = 30;

void putOnLayer(Shape* shape, CutSetting* layer)
{
    if (shape->GetType() != ShapeKind::Group) {
        shape->cutSetting = layer;
        shape->importColorSlot = 0;
        return;
    }
    for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
        putOnLayer(static_cast<Shape*>(c), layer);
}

} // namespace

QByteArray SVGTranslator::imageBytes(const QString& reference)
{
    if (reference.startsWith(QLatin1String("data:"))) {
        const qsizetype comma = reference.indexOf(QLatin1Char(','));
        if (comma < 0 || !reference.left(comma).contains(QLatin1String(";base64")))
            return {};
        const qint64 encoded = reference.size() - comma - 1;
        // Counted before decoding, so that the limit also bounds the allocation.
        if (imageBytesDecoded + encoded / 4 * 3 > limits.maxDecodedBytes) {
            limitReached = true;
            return {};
        }
        const QByteArray bytes = QByteArray::fromBase64(QStringView(reference).mid(comma + 1).toLatin1());
        imageBytesDecoded += bytes.size();
        return bytes;
    }
    return linkedImageBytes(reference);
}

QByteArray SVGTranslator::linkedImageBytes(const QString& reference) const
{
    // Addresses are never fetched; a file is read only for a document the
    // user opened from a folder, only as a relative path that stays inside it.
    if (!sourceFolder || sourceFolder->isEmpty())
        return {};
    const QUrl url(reference);
    if (!url.isValid() || !url.scheme().isEmpty() || url.hasQuery() || url.hasFragment())
        return {};
    const QString relative = url.path();
    if (relative.isEmpty() || !QDir::isRelativePath(relative))
        return {};
    const QString folder = QFileInfo(*sourceFolder).canonicalFilePath();
    const QFileInfo file(QDir(*sourceFolder).filePath(relative));
    const QString path = file.canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty() || !path.startsWith(folder + QLatin1Char('/')))
        return {};
    const QFileInfo target(path);
    if (!target.isFile() || target.size() > limits.maxImageFileBytes)
        return {};
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.read(limits.maxImageFileBytes);
}

void SVGTranslator::parseImage(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    QString reference = element.attribute(QStringLiteral("href"));
    if (reference.isEmpty())
        reference = element.attribute(QStringLiteral("xlink:href"));
    if (reference.isEmpty())
        return;
    const QString unread = QCoreApplication::translate("SVGTranslator", "images that could not be read (addresses, files outside the file's folder, "
                                                                            "damaged pictures), not imported");
    QByteArray bytes = imageBytes(reference);
    if (bytes.isEmpty()) {
        if (!limitReached)
            warnings.note(unread);
        return;
    }
    // The picture's size is checked before its pixels are decoded.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && !limits.allowsImage(size.width(), size.height())) {
        warnings.note(QCoreApplication::translate("SVGTranslator", "images too large to decode, not imported"));
        return;
    }
    if (!allowShapes(1))
        return;
    auto bitmap = std::make_unique<BitmapShape>();
    if (!bitmap->LoadImageData(bytes, false) || bitmap->sourceImage.isNull()) {
        warnings.note(unread);
        return;
    }
    placeImage(element, parent, target, colour, bitmap.release());
}

void SVGTranslator::placeImage(const QDomElement& element, const XForm& parent, GroupShape* target,
                               const QColor& colour, BitmapShape* bitmap)
{
    std::unique_ptr<BitmapShape> owned(bitmap);
    XForm composed;
    ownTransform(element, parent, composed);
    if (bitmap->sourceImage.isNull() || bitmap->halfWidth <= 0.0f || bitmap->halfHeight <= 0.0f)
        return;
    // A missing size is the picture's own: one user unit per pixel.
    auto side = [&](const QString& name, int pixels) -> std::optional<float> {
        float value = 0.0f;
        SvgUnit unit = SvgUnit::None;
        if (!parseLength(element.attribute(name).trimmed(), value, unit))
            return float(pixels);
        const float user = unit == SvgUnit::Px ? value : userLength(value, unit);
        return user > 0.0f ? std::optional<float>(user) : std::nullopt;
    };
    const std::optional<float> width = side(QStringLiteral("width"), bitmap->sourceImage.width());
    const std::optional<float> height = side(QStringLiteral("height"), bitmap->sourceImage.height());
    if (!width || !height)
        return; // a zero size draws nothing
    const float x = svgNumber(element.attribute(QStringLiteral("x")));
    const float y = svgNumber(element.attribute(QStringLiteral("y")));
    const float sx = *width / (2.0f * bitmap->halfWidth);
    const float sy = -(*height / (2.0f * bitmap->halfHeight));

    // The picture covers (x, y)..(x + width, y + height) upright in SVG terms;
    // on a mirrored device axis its content is pre-mirrored inside that box.
    XForm place(deviceMirrorX() ? -1.0f : 1.0f, 0.0f, 0.0f, deviceMirrorY() ? -1.0f : 1.0f, 0.0f, 0.0f);
    place.dx = bitmap->halfWidth;
    place.dy = -bitmap->halfHeight;
    place = place * XForm(sx, 0.0f, 0.0f, sy, x, y);
    bitmap->SetTransform(place * composed);
    bitmap->invalidate();
    if (!withinReach(bitmap->Bounds())) {
        noteBeyondReach();
        return;
    }

    colorMap.addShape(colour, bitmap);
    attachClipPath(element, composed, target, bitmap);
    target->AddChild(owned.release(), false);
}

void SVGTranslator::attachClipPath(const QDomElement& element, const XForm& composed, GroupShape* target,
                                   BitmapShape* bitmap)
{
    const QDomElement clip = clipPathOf(element);
    if (clip.isNull())
        return;
    if (references.leadsBack(element, clip)) {
        noteLoop(clip);
        return;
    }
    // The clip's content lies in the image's user space; its area becomes the crop.
    SvgClipArea area;
    references.enter(clip, element, false);
    buildClipRegion(clip, composed, area);
    references.leave();
    std::unique_ptr<GroupShape> outlines = area.outlines();
    if (!outlines)
        return;
    Shape* crop = outlines.get();
    if (outlines->children.count == 1) {
        crop = static_cast<Shape*>(outlines->children.head);
        outlines->RemoveChild(crop, false);
    } else {
        outlines.release();
    }
    putOnLayer(crop, layerSettingAt(kCropLayerIndex, false));
    target->AddChild(crop, true);
    // Only the two shapes are linked here; the import command enters the
    // pair in the document when it adds the result.
    crop->linksChanging();
    crop->attachedOwner = bitmap;
    crop->stateFlags |= Shape::Attached;
    bitmap->stateFlags |= Shape::HasAttachment;
    bitmap->SetAttachedShape(crop);
    crop->invalidate();
    bitmap->invalidateOwner();
    bitmap->RebuildPreview();
}
