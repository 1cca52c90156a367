#include "undo/UndoEditVerts.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoClock.h"

UndoEditVerts::UndoEditVerts(const QList<UndoVertRecord>& records) : records(records), stamp(undoClockMs())
{
    exchange();
}

void UndoEditVerts::exchange()
{
    for (UndoVertRecord& r : records) {
        std::swap(r.value, r.path->verts.edit()[r.index]);
        r.path->invalidate();
    }
    sendLaserEvent(LE_ShapesChanged);
}

bool UndoEditVerts::mergeWith(UndoNode* previous)
{
    auto* p = dynamic_cast<UndoEditVerts*>(previous);
    if (!p || !withinUndoMergeWindow(p->stamp, stamp) || p->records.size() != records.size())
        return false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].index != p->records[i].index || records[i].path != p->records[i].path)
            return false;
    }
    records = p->records; // the values from before the previous edit
    return true;
}

UndoEditPrims::UndoEditPrims(const QList<UndoPrimRecord>& records) : records(records)
{
    exchange();
}

void UndoEditPrims::exchange()
{
    for (UndoPrimRecord& r : records) {
        std::swap(r.value, r.path->prims.edit()[r.index]);
        r.path->invalidate();
    }
    sendLaserEvent(LE_ShapesChanged);
}
