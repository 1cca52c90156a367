#include "job/JobOutput.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "document/ProjectDocument.h"
#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "shapes/Shape.h"

namespace {

constexpr float edgeTolerance = 0.0002f;

QList<ArrayShape*> arraysFedBy(const QList<Shape*>& shapes)
{
    QList<ArrayShape*> arrays;
    for (Shape* shape : shapes)
        if (shape->arrayUser && !arrays.contains(shape->arrayUser))
            arrays.append(shape->arrayUser);
    return arrays;
}

// Every shape that is not a group, depth first, as AllShapes(false) lists
// them: walked in place, a large drawing's shapes are read once, not listed
// first and read again.
template <typename Visit>
void forEachLeaf(const MinList& list, Visit visit)
{
    for (MinNode* node = list.head; node; node = node->next) {
        auto* shape = static_cast<Shape*>(node);
        if (shape->GetType() == ShapeKind::Group)
            forEachLeaf(static_cast<GroupShape*>(shape)->children, visit);
        else
            visit(shape);
    }
}

} // namespace

QList<Shape*> JobOutput::collect() const
{
    QList<Shape*> out;
    if (!document)
        return out;
    if (cutSelected) {
        QList<Shape*> sources;
        for (Shape* shape : selection)
            if (shape->IsLayerOutput()) {
                out.append(shape);
                sources.append(shape);
            }
        for (ArrayShape* array : arraysFedBy(sources))
            if (!out.contains(array))
                out.append(array);
        return out;
    }
    for (MinNode* node = document->shapes.head; node; node = node->next) {
        auto* shape = static_cast<Shape*>(node);
        if (shape->IsLayerOutput())
            out.append(shape);
    }
    return out;
}

bool JobOutput::countsForFrame(const Shape* shape)
{
    const CutSetting* layer = shape->cutSetting;
    if (!layer)
        return true;
    if (layer->ConstParams().type == CutType_Tool)
        return layer->frame;
    return layer->doOutput;
}

void JobOutput::addSelection(Rect2& out, bool& started) const
{
    for (Shape* shape : selection)
        shape->AddOutputBounds(marker, out, started, true, false);
    for (ArrayShape* array : arraysFedBy(selection))
        array->AddOutputBounds(marker, out, started, true, false);
}

bool JobOutput::bounds(Rect2& out, bool wholeDocument, bool checkWorkArea, bool* outside) const
{
    if (outside)
        *outside = false;
    if (!document)
        return false;
    bool started = false;
    if (cutSelected && (selectionOrigin || !wholeDocument)) {
        addSelection(out, started);
        return started;
    }
    forEachLeaf(document->shapes, [&](Shape* shape) {
        if (!wholeDocument && !countsForFrame(shape))
            return;
        if (checkWorkArea && !workArea.contains(shape->Bounds(), edgeTolerance)) {
            if (outside)
                *outside = true;
            return;
        }
        // The whole document counts every shape; the job only output layers that frame.
        shape->AddOutputBounds(marker, out, started, wholeDocument, false);
    });
    return started;
}
