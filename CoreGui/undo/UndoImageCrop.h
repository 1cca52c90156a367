#pragma once

#include "undo/UndoNode.h"
#include "geometry/XForm.h"

#include <QImage>

#include <memory>

class BitmapShape;
class ProjectDocument;
class Shape;
class UndoDeleteShapes;

// Attaching a crop outline to an image and detaching it. Both keep the
// image's transform from when they were made; detaching sets it.
class UndoImageCropLink : public UndoNode
{
protected:
    UndoImageCropLink(ProjectDocument* document, BitmapShape* bitmap, Shape* crop);
    void attach() const;
    void detach() const;

    ProjectDocument* document;
    BitmapShape* bitmap;
    XForm transform;
    Shape* crop;
};

class UndoApplyCropToImage : public UndoImageCropLink
{
public:
    UndoApplyCropToImage(ProjectDocument* document, BitmapShape* bitmap, Shape* crop);

    QString name() const override;
    void undo() override { detach(); }
    void redo() override { attach(); }
};

class UndoRemoveCropFromImage : public UndoImageCropLink
{
public:
    // The crop outline must be the image's own.
    UndoRemoveCropFromImage(ProjectDocument* document, BitmapShape* bitmap, Shape* crop);

    QString name() const override;
    void undo() override { attach(); }
    void redo() override { detach(); }
};

// Burns the crop into the image: the image becomes the cropped part, centred
// where the crop outline was, and the outline leaves the document (through a
// delete command this command owns). Undo brings the outline back, attached,
// and the image and place the bitmap had.
class UndoFlattenImageCrop : public UndoNode
{
public:
    UndoFlattenImageCrop(ProjectDocument* document, BitmapShape* bitmap);
    ~UndoFlattenImageCrop() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    ProjectDocument* document;
    BitmapShape* bitmap;
    Shape* crop;
    std::unique_ptr<UndoDeleteShapes> deletion;
    XForm transform;
    QImage image; // the source from before the latest flatten
};
