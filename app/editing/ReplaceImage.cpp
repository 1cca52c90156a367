#include "editing/ReplaceImage.h"

#include "context/AppContext.h"
#include "files/FileFilters.h"

#include "shapes/BitmapShape.h"
#include "undo/UndoSelection.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

ReplaceImage::ReplaceImage(AppContext& context, QAction* replaceAction, QAction* replaceToFit, QObject* parent)
    : QObject(parent), context(context)
{
    connect(replaceAction, &QAction::triggered, this, [this] { replace(false); });
    connect(replaceToFit, &QAction::triggered, this, [this] { replace(true); });
}

void ReplaceImage::replace(bool fit)
{
    const QList<Shape*>& shapes = context.selection().list.shapes;
    if (shapes.isEmpty() || shapes.first()->GetType() != ShapeKind::Bitmap)
        return;
    auto* bitmap = static_cast<BitmapShape*>(shapes.first());
    // The texts keep the window's translation context.
    const QString filter =
        QCoreApplication::translate("MainWindow", "Image files (%1)").arg(imageFilePatterns());
    const QString path = chooseImageFile ? chooseImageFile(filter)
                                         : QFileDialog::getOpenFileName(
                                               context.dialogParent(),
                                               QCoreApplication::translate("MainWindow", "Replace Image"), QString(),
                                               filter);
    // Only a regular file is read: a FIFO or a device would block the window.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // The new image takes the old one's place; "to fit" also scales it into the old bounds.
    bitmap->ReplaceImageFromFile(path, true, fit);
}
