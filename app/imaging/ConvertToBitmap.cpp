#include "imaging/ConvertToBitmap.h"

#include "context/AppContext.h"
#include "dialogs/ConvertToBitmapDialog.h"
#include "files/AutosaveKeeper.h"
#include "prefs/Preferences.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "render/ShapeImageRenderer.h"
#include "shapes/BitmapShape.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"
#include "undo/UndoUnlockShapes.h"

#include <QCoreApplication>
#include <QDebug>

#include <memory>

namespace {
constexpr int StartDpi = 254;
}

void convertToBitmap(AppContext& context)
{
    ProjectDocument* document = context.document();
    const QList<Shape*> shapes = context.selection().selectedShapes();
    if (!document || shapes.isEmpty())
        return;
    // A virtual array is drawn with its sources.
    const QList<Shape*> rendered = context.selection().list.withArrays();
    ShapeImageRenderer settings;
    settings.dpi = StartDpi;
    settings.colour = QColor(127, 127, 127, 255);
    const Preferences* prefs = context.preferences();
    settings.renderMode =
        prefs && prefs->FilledView ? ConvertToBitmapDialog::UseCutSettings : ConvertToBitmapDialog::Outlines;

    const AutosavePause noAutosave(context.autosave());
    ConvertToBitmapDialog dialog(context.dialogParent());
    dialog.setup(&settings, rendered);
    if (dialog.exec() != QDialog::Accepted)
        return;
    BitmapShape* image = shapesToBitmapShape(settings, rendered, currentLayerIndex());
    if (!image) {
        qDebug() << "Error generating bitmap, see log.";
        return;
    }
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QCoreApplication::translate("MainWindow", "Convert shapes to bitmap"));
    auto unlock = std::make_unique<UndoGroup>();
    addUnlockSteps(shapes, *unlock);
    if (unlock->newestChild())
        history.push(unlock.release());
    history.push(new UndoAddNewShapes(document, image, nullptr, true));
    history.push(new UndoDeleteShapes(document, shapes, false));
    history.endGroup();
}
