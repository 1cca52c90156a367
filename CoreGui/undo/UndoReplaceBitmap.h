#pragma once

#include "geometry/Point2.h"
#include "undo/UndoNode.h"

#include <QImage>
#include <QString>

class BitmapShape;

// Replaces an image shape's picture (fitted to the shape's size, and with
// applyFit the fitting scale written into its transform) or refreshes it
// (keeping the scale). Undo puts back the old picture, file name, display
// size and scale.
class UndoReplaceBitmap : public UndoNode
{
public:
    UndoReplaceBitmap(BitmapShape* bitmap, const QImage& image, const QString& fileName, const QString& displayName,
                      bool replace, bool applyFit);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    struct DisplaySize {
        float width;
        float height;
        float halfWidth;
        float halfHeight;
    };

    bool replace;
    bool applyFit;
    BitmapShape* bitmap;
    DisplaySize oldSize;
    QString oldFileName;
    QImage oldImage;
    Point2 oldScale;
    QImage newImage;
    QString newFileName;
    QString displayName;
};
