#pragma once

#include <QString>

class ProjectDocument;
class QXmlStreamWriter;
class Shape;

// Writes shapes as shape elements for a document: the common attributes and
// children here, the rest through the kind's ShapeElementKind entry. Ids come
// from the document's maps (filled before a save); paths may refer to the
// document's geometry pools when the caller allows it.
class ShapeElementWriter
{
public:
    ShapeElementWriter(ProjectDocument& document, QXmlStreamWriter& writer, qint32 formatVersion, bool usePools);

    // One element of the given name, or nothing when the shape is left out.
    void writeShape(Shape& shape, const QString& elementName = QStringLiteral("Shape"));
    // A shape list as "Shape" elements: also leaves out paths without
    // primitives and virtual arrays without sources.
    void writeShapeListEntry(Shape& shape);

    // Attribute helpers: floats in the short general form (8 significant
    // digits unless given), flags as "1" only when set.
    void writeFloat(const char* name, float value, int precision = 8);
    void writeInt(const char* name, qint32 value);
    void writeFlagIfSet(const char* name, bool value);

    ProjectDocument& document;
    QXmlStreamWriter& xml;
    const qint32 formatVersion;
    const bool usePools;

private:
    void writeCommonAttributes(Shape& shape);
};
