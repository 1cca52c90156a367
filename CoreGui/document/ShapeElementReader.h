#pragma once

#include <QString>
#include <QXmlStreamAttributes>

class GroupShape;
class ProjectDocument;
class QXmlStreamReader;
class Shape;

// Reads shape elements ("Shape", "BackupPath", "LogoPath") into new shapes
// for a document: the common attributes and children here, the rest through
// the kind's ShapeElementKind entry. Ids, links, array membership and shared
// geometry go to the document's maps, which the read procedures resolve
// afterwards. Problems go to ProjectLoadWarnings; the reader never trusts an
// index, a count or a nesting depth of the file.
class ShapeElementReader
{
public:
    // Groups nested deeper than this are not read (their children are
    // skipped with a warning), so a hostile file cannot exhaust the stack.
    static constexpr int MaxDepth = 64;

    ShapeElementReader(ProjectDocument& document, QXmlStreamReader& reader);

    // Reads the element the reader stands on, to its end. Returns the new
    // shape (owned by the caller), or none for an unknown type or a shape
    // that is discarded (then nothing of it stays in the document's maps).
    Shape* readShape(GroupShape* parent);
    // The "Shape" elements inside the current "Children" element, appended
    // to the group.
    void readChildren(GroupShape& group);

    ProjectDocument& document;
    QXmlStreamReader& xml;
    // What the element being read carries; a nested element (a group's
    // child, a text's backup path) has its own and the outer one's returns.
    struct ElementState {
        QXmlStreamAttributes attributes;
        qint32 vertId = -1; // pool ids of a path ("VertID", "PrimID")
        qint32 primId = -1;
        bool hasStartV = false;
        bool hasDirection = false;
        qint32 startV = -1;
        qint32 direction = 0;
        bool discard = false; // the kind refused the shape while reading it
        bool listCut = false; // a path's list reached its cap (warned once)
    };
    ElementState element;

    // Attribute helpers: 0 for a missing or malformed value.
    qint32 intAttribute(const char* name) const;
    float floatAttribute(const char* name) const;
    bool hasAttribute(const char* name) const;
    QString stringAttribute(const char* name) const;
    // Flags read only when present: a non-zero integer sets, anything else clears.
    void readFlag(const char* name, bool& flag) const;
    // Adds "text (line N)" style warnings: %1 takes the reader's line.
    void warnAtLine(const QString& pattern) const;

private:
    void readCommonAttributes(Shape& shape, GroupShape* parent);
    void pairLegacyLink(Shape& shape, qint32 link);
    void selectLayer(Shape& shape, qint32 index);
    void readChildElements(Shape& shape);
    bool readCommonChild(Shape& shape);
    void applyPathStart(Shape& shape);
    // Removes every trace of a shape that is dropped while reading.
    void forget(Shape& shape);

    int depth = 0;
};
