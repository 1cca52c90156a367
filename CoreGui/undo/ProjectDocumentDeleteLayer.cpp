// ProjectDocument::DeleteLayer lives here, beside the undo commands it is built from.
#include "document/ProjectDocument.h"

#include "cutsettings/LayerTables.h"
#include "undo/UndoChangeCutPriority.h"
#include "undo/UndoDeleteListOfShapes.h"
#include "undo/UndoHistory.h"

#include <QDebug>

void ProjectDocument::DeleteLayer(const LayerRecord* layer)
{
    if (currentDocument() != this) {
        qWarning() << "ProjectDocument: a layer can be deleted only from the open project";
        return;
    }
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Delete Layer"));
    // The emptied layer moves to the end of the cut order first.
    const QList<CutSetting*>& table = layerSettings();
    const qsizetype index = layerColors().indexOf(const_cast<LayerRecord*>(layer));
    if (index >= 0 && index < table.size())
        history.push(new UndoChangeCutPriority(table.at(index), int(table.size())));
    history.push(new UndoDeleteListOfShapes(this, ShapesForLayerDeletion(layer)));
    history.endGroup();
}
