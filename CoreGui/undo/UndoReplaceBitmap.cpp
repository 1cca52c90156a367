#include "undo/UndoReplaceBitmap.h"

#include "base/FileContents.h"
#include "base/LaserEvent.h"
#include "shapes/BitmapShape.h"
#include "undo/UndoHistory.h"

namespace {

void announce()
{
    sendLaserEvent(LE_TransformsChanged);
    sendLaserEvent(LE_ShapesAddedRemoved);
}

} // namespace

UndoReplaceBitmap::UndoReplaceBitmap(BitmapShape* bitmap, const QImage& image, const QString& fileName,
                                     const QString& displayName, bool replace, bool applyFit)
    : replace(replace), applyFit(applyFit), bitmap(bitmap),
      oldSize{bitmap->width, bitmap->height, bitmap->halfWidth, bitmap->halfHeight}, oldFileName(bitmap->fileName),
      oldImage(bitmap->sourceImage.isNull() ? bitmap->processedImage : bitmap->sourceImage),
      oldScale(bitmap->transform.m11, bitmap->transform.m22), newImage(image), newFileName(fileName),
      displayName(displayName)
{
    redo();
}

QString UndoReplaceBitmap::name() const
{
    return (replace ? QStringLiteral("Replace ") : QStringLiteral("Refresh ")) + displayName;
}

void UndoReplaceBitmap::redo()
{
    bitmap->ReplaceImage(newImage, oldScale, replace, true, applyFit, false);
    bitmap->fileName = newFileName;
    announce();
}

void UndoReplaceBitmap::undo()
{
    // The old picture is already in the device's orientation.
    bitmap->ReplaceImage(oldImage, oldScale, replace, false, applyFit, true);
    bitmap->fileName = oldFileName;
    bitmap->width = oldSize.width;
    bitmap->height = oldSize.height;
    bitmap->halfWidth = oldSize.halfWidth;
    bitmap->halfHeight = oldSize.halfHeight;
    bitmap->invalidate();
    announce();
}

bool BitmapShape::ReplaceImageFromFile(const QString& path, bool fitToOldSize, bool applyFitScale)
{
    const std::optional<QByteArray> data = readFileContents(path, maxImageFileBytes);
    if (!data)
        return false;
    const QImage image = decodeImportedImage(*data);
    if (image.isNull())
        return false;
    undoHistory().push(new UndoReplaceBitmap(this, image, path, QStringLiteral("Image"), fitToOldSize, applyFitScale));
    hasFileData = false;
    fileData.clear();
    return true;
}
