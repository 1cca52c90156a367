// Convert to Cut: the selection becomes the paths the laser would follow, one
// undo step. It builds the job through the job panel's road; the other
// shape clean-ups are rows of commands/ShapeCleanupCommands.cpp.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "commands/CommandConditions.h"

#include "canvas/EditWindow.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerRecord.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteListOfShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"

#include <memory>

void MainWindow::on_actionConvert_to_cut_triggered()
{
    ProjectDocument* document = editableDocument(*this);
    if (!document)
        return;
    const QList<Shape*> shapes = unlockedScope(selection().selectedShapes(), *document);
    if (shapes.isEmpty())
        return;
    // The paths depend on the machine's driver and settings.
    if (!currentProtocol() || !currentDevice()) {
        showStatusMessage(tr("Choose a machine first: the cut paths depend on it"), false);
        return;
    }
    Rect2 bounds(shapes.first()->Bounds());
    for (Shape* shape : shapes)
        bounds.unite(shape->Bounds());
    CutBuilder cuts;
    if (!jobPanel->road().processJob(shapes, bounds, JobRoad::BuildOnly, JobSettings::AbsoluteCoords, &cuts,
                                     QString(), nullptr) ||
        cuts.output.isEmpty())
        return;
    // The plan's paths are in document coordinates on the plan's layer
    // copies; the converted shapes go back onto the document's layers.
    auto* result = new GroupShape;
    for (Shape* planned : std::as_const(cuts.output)) {
        Shape* copy = planned->Clone();
        copy->countFlags &= quint8(~Shape::OutputCopy);
        if (auto* path = dynamic_cast<PathShape*>(copy))
            path->sourceGroup = nullptr;
        const CutSetting* setting = planned->cutSetting;
        copy->cutSetting = setting && setting->layer ? layerSettingAt(setting->layer->index, false) : nullptr;
        result->AddChild(copy, false);
    }
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Convert to Cut"));
    history.push(new UndoImportShape(document, result, tr("Convert to Cut"), false, nullptr));
    history.push(new UndoDeleteListOfShapes(document, shapes));
    history.push(new UndoChangeSelection({result}));
    history.endGroup();
    ui->ewEdit->forgetShapes();
}
