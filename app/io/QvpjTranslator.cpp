#include "io/QvpjTranslator.h"

#include "document/ProjectDocument.h"
#include "shapes/GroupShape.h"

#include <QBuffer>

Shape* QVPJTranslator::Import(const char* data, qint64 size)
{
    QBuffer buffer;
    if (!openInput(buffer, data, size))
        return nullptr;
    // The shapes are not part of the open project yet: no layer use counts.
    ProjectDocument document;
    document.ReadShapes(buffer, false);
    if (document.ShapeCount() == 0)
        return nullptr;
    document.ApplyDeviceMirror();
    auto* group = new GroupShape;
    while (Shape* shape = document.FirstShape()) {
        document.RemoveShape(shape, false);
        group->AddChild(shape, false);
    }
    return group;
}
