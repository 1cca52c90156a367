#include "document/ArtGraphicContent.h"

#include "document/DocumentLinks.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "shapes/ShapeDuplicator.h"
#include "shapes/ShapeList.h"

#include <QBuffer>

namespace {

constexpr qsizetype shapesBufferReserve = 32 * 1024;

} // namespace

ArtEntryContent artEntryContentOf(const QList<Shape*>& shapes)
{
    if (shapes.isEmpty())
        return {};
    // A document of its own, so the copies bring their attachments and the
    // thumbnail shows nothing but the graphic.
    ProjectDocument graphic;
    DocumentLinks links(&graphic);
    ShapeDuplicator duplicator;
    duplicator.document = &links;
    QList<Shape*> sources = shapes;
    duplicator.duplicate(sources, 0);
    duplicator.relinkAttachments();
    const QList<Shape*> copies = duplicator.copies;
    duplicator.copies.clear(); // the document owns them from here on
    for (Shape* copy : copies)
        graphic.AddShape(copy, false);
    duplicator.registerAttachments();
    const Rect2 bounds = shapeListBounds(copies);

    graphic.FormatVersion = 1;
    QByteArray xml;
    xml.reserve(shapesBufferReserve);
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    graphic.WriteShapes(buffer, copies);
    buffer.close();
    graphic.UpdateThumbnail();
    return {graphic.Thumbnail, xml, bounds.w, bounds.h};
}
