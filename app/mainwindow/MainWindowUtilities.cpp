// Small commands beside the job road: open-shape selection, the device box
// refresh with the notice of an imported device, and the preferences export.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"
#include "messages/MessageBoxes.h"
#include "prefs/PreferenceFiles.h"
#include "theme/BuildVersion.h"
#include "theme/SettingsFolder.h"

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoHistory.h"
#include "undo/UndoUngroupSingleShapes.h"


QList<Shape*> MainWindow::selectOpenShapes(bool fillLayersOnly)
{
    QList<Shape*> open;
    QList<Shape*> insideGroups;
    ProjectDocument* document = currentDocument();
    if (!document)
        return open;
    for (Shape* shape : document->AllShapes(false)) {
        const CutSetting* layer = shape->cutSetting;
        if (fillLayersOnly && layer && (layer->HasLine() || layer->IsImage()))
            continue;
        if (!shape->GetPath() || shape->IsClosed())
            continue;
        open.append(shape);
        if (shape->parent)
            insideGroups.append(shape);
    }
    if (open.isEmpty())
        return open;
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Select open shapes"));
    if (!insideGroups.isEmpty())
        history.push(new UndoUngroupSingleShapes(document, insideGroups));
    history.push(new UndoChangeSelection(open));
    history.endGroup();
    return open;
}

void MainWindow::on_actionSelect_open_vectors_triggered()
{
    selectOpenShapes(false);
}

void MainWindow::on_actionSelect_open_shapes_set_to_scan_triggered()
{
    selectOpenShapes(true);
}

void MainWindow::on_actionExport_Prefs_triggered()
{
    const QString path = openFilesDialog(this, tr("Export Prefences"),
                                         tr("%1 Preferences (*.%2)").arg(appProductName(), QStringLiteral("qvprefs")),
                                         documentsFolderPath(), SaveFile, QString(), QStringLiteral("qvprefs"))
                             .value(0);
    if (path.isEmpty())
        return;
    savePreferences();
    if (!exportPreferencesFile(path))
        showWarningMessage(tr("Export failed"),
                           tr("The preferences could not be written to %1").arg(path.toHtmlEscaped()), false, false,
                           this);
}
