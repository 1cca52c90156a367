#include "undo/UndoAddNewShapes.h"

#include "shapes/ArrayShape.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"

#include <QCoreApplication>

UndoAddNewShapes::UndoAddNewShapes(ProjectDocument* document, const QList<Shape*>& shapes, ArrayShape* array,
                                   bool announceLayers)
    : document(document), announceLayers(announceLayers), shapes(shapes), array(array)
{
    redo();
}

UndoAddNewShapes::UndoAddNewShapes(ProjectDocument* document, Shape* shape, ArrayShape* array, bool announceLayers)
    : UndoAddNewShapes(document, QList<Shape*>{shape}, array, announceLayers)
{
}

UndoAddNewShapes::~UndoAddNewShapes()
{
    if (ownsShapes)
        qDeleteAll(shapes);
}

QString UndoAddNewShapes::name() const
{
    return QCoreApplication::translate("UndoAddNewShapes", "Add new shapes", "undo name for 'Add new shapes'");
}

void UndoAddNewShapes::redo()
{
    QList<ArrayShape*> namedArrays;
    for (Shape* s : std::as_const(shapes)) {
        if (!array && s->arrayUser) {
            s->arrayUser->AddSource(s, true, false);
            if (!namedArrays.contains(s->arrayUser))
                namedArrays.append(s->arrayUser);
        }
        if (document)
            document->AddShape(s, true);
    }
    if (array)
        array->AddSources(shapes);
    for (ArrayShape* a : std::as_const(namedArrays))
        a->AttachSources();
    ownsShapes = false;
    sendLaserEvent(LE_ShapesAddedRemoved);
    if (announceLayers)
        sendLaserEvent(LE_LayerListChanged);
}

void UndoAddNewShapes::undo()
{
    for (Shape* s : std::as_const(shapes)) {
        if (array) {
            array->RemoveSource(s, true);
            s->arrayUser = nullptr;
        } else if (s->arrayUser) {
            s->arrayUser->RemoveSource(s, true); // the link stays, so redo finds the array
        }
        if (document)
            document->RemoveShape(s, true);
    }
    ownsShapes = true;
    sendLaserEvent(LE_ShapesAddedRemoved);
    if (announceLayers)
        sendLaserEvent(LE_LayerListChanged);
}
