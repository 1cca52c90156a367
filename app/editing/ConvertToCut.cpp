#include "editing/ConvertToCut.h"

#include "canvas/EditWindow.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "job/JobRoad.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerRecord.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoSelection.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteListOfShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"

#include <QAction>
#include <QCoreApplication>

ConvertToCut::ConvertToCut(AppContext& context, JobRoad& road, QAction* action, QObject* parent)
    : QObject(parent), context(context), road(road)
{
    connect(action, &QAction::triggered, this, &ConvertToCut::run);
}

void ConvertToCut::run()
{
    ProjectDocument* document = editableDocument(context);
    if (!document)
        return;
    const QList<Shape*> shapes = unlockedScope(context.selection().selectedShapes(), *document);
    if (shapes.isEmpty())
        return;
    // The paths depend on the machine's driver and settings.
    if (!context.machine().driver() || !context.currentDevice()) {
        context.showStatusMessage(
            QCoreApplication::translate("MainWindow", "Choose a machine first: the cut paths depend on it"), false);
        return;
    }
    Rect2 bounds(shapes.first()->Bounds());
    for (Shape* shape : shapes)
        bounds.unite(shape->Bounds());
    CutBuilder cuts;
    JobRequest job = road.request(JobType::BuildOnly);
    job.startMode = JobSettings::AbsoluteCoords;
    job.builder = &cuts;
    if (!road.processJob(shapes, bounds, job) || cuts.output.isEmpty())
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
    UndoHistory& history = context.undo();
    const QString name = QCoreApplication::translate("MainWindow", "Convert to Cut");
    history.beginGroup();
    history.setGroupName(name);
    history.push(new UndoImportShape(document, result, name, false, nullptr));
    history.push(new UndoDeleteListOfShapes(document, shapes));
    history.push(new UndoChangeSelection({result}));
    history.endGroup();
    if (EditWindow* canvas = context.canvas())
        canvas->forgetShapes();
}
