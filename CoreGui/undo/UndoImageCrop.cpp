#include "undo/UndoImageCrop.h"

#include "shapes/BitmapShape.h"
#include "base/LaserEvent.h"
#include "render/MaskedImageRenderer.h"
#include "document/ProjectDocument.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoDeleteShapes.h"

#include <QCoreApplication>

namespace {

// The image's outline and previews follow its new crop (or image).
void refreshImage(BitmapShape* bitmap)
{
    bitmap->invalidateOwner();
    bitmap->RebuildPreview();
}

void announce()
{
    sendLaserEvent(LE_TransformsChanged);
    sendLaserEvent(LE_ShapesChanged);
}

void dropFileBytes(BitmapShape* bitmap)
{
    bitmap->hasFileData = false;
    bitmap->fileData.clear();
}

Point2 centreOf(Shape* s)
{
    const Rect2& b = s->Bounds();
    return {b.x + b.w * 0.5f, b.y + b.h * 0.5f};
}

} // namespace

UndoImageCropLink::UndoImageCropLink(ProjectDocument* document, BitmapShape* bitmap, Shape* crop)
    : document(document), bitmap(bitmap), transform(bitmap->transform), crop(crop)
{
}

void UndoImageCropLink::attach() const
{
    attachShape(document, bitmap, crop);
    crop->invalidate();
    refreshImage(bitmap);
    announce();
}

void UndoImageCropLink::detach() const
{
    detachShape(document, bitmap, crop);
    bitmap->ClearCrop();
    bitmap->SetTransform(transform);
    crop->invalidate();
    refreshImage(bitmap);
    announce();
}

UndoApplyCropToImage::UndoApplyCropToImage(ProjectDocument* document, BitmapShape* bitmap, Shape* crop)
    : UndoImageCropLink(document, bitmap, crop)
{
    redo();
}

QString UndoApplyCropToImage::name() const
{
    return QCoreApplication::translate("UndoApplyCropToImage", "Apply Crop to Image",
                                       "undo name for 'Apply Crop to Image'");
}

UndoRemoveCropFromImage::UndoRemoveCropFromImage(ProjectDocument* document, BitmapShape* bitmap, Shape* crop)
    : UndoImageCropLink(document, bitmap, crop)
{
    redo();
}

QString UndoRemoveCropFromImage::name() const
{
    return QCoreApplication::translate("UndoRemoveCropFromImage", "Remove Crop from Image",
                                       "undo name for 'Remove Crop from Image'");
}

UndoFlattenImageCrop::UndoFlattenImageCrop(ProjectDocument* document, BitmapShape* bitmap)
    : document(document), bitmap(bitmap), crop(attachedShapeOf(bitmap)), transform(bitmap->transform)
{
    redo();
}

UndoFlattenImageCrop::~UndoFlattenImageCrop() = default;

QString UndoFlattenImageCrop::name() const
{
    return QCoreApplication::translate("UndoFlattenImageCrop", "Flatten Image Mask",
                                       "undo name for 'Flatten Image Mask'");
}

void UndoFlattenImageCrop::redo()
{
    if (!crop)
        return;
    const Point2 cropCentre = centreOf(crop);
    const Point2 imageCentre = centreOf(bitmap);
    MaskRenderContext context;
    context.image = bitmap->sourceImage;
    context.cropShape = crop;
    context.bitmap = bitmap;
    QImage rendered = renderMaskedImage(context, true);
    if (rendered.isNull() || rendered.width() == 0 || rendered.height() == 0)
        return; // keep everything as it was rather than drop the crop alone
    image = bitmap->sourceImage;
    rendered.setDotsPerMeterX(image.dotsPerMeterX());
    rendered.setDotsPerMeterY(image.dotsPerMeterY());

    bitmap->ClearCrop();
    bitmap->ReplaceImage(rendered, {1.0f, 1.0f}, true, false, false, false);
    XForm moved = bitmap->transform;
    moved.translate({cropCentre.x - imageCentre.x, cropCentre.y - imageCentre.y});
    bitmap->SetTransform(moved);
    deletion = std::make_unique<UndoDeleteShapes>(document, crop);

    refreshImage(bitmap);
    dropFileBytes(bitmap);
    announce();
}

void UndoFlattenImageCrop::undo()
{
    if (!deletion)
        return; // the flatten changed nothing
    deletion->undo();
    deletion.reset();
    bitmap->ReplaceImage(image, {1.0f, 1.0f}, true, false, false, false);
    bitmap->SetTransform(transform);
    attachShape(document, bitmap, crop);
    crop->invalidate();
    refreshImage(bitmap);
    dropFileBytes(bitmap);
    announce();
}
