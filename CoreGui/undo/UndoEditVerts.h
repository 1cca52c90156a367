#pragma once

#include "shapes/path/PathVert.h"
#include "undo/UndoNode.h"

#include <QList>

class PathShape;

// Sets single vertices or primitives of paths (the node-edit tool). Each
// record holds the value to put in; applying exchanges it with the path's, so
// the same step serves as undo and redo.
struct UndoVertRecord {
    PathVert value;
    qint32 index;
    PathShape* path;
};
struct UndoPrimRecord {
    PathPrim value;
    qint32 index;
    PathShape* path;
};

// Vertex edits; a drag that pushes an edit of the same vertices at least every
// 300 ms stays one entry.
class UndoEditVerts : public UndoNode
{
public:
    explicit UndoEditVerts(const QList<UndoVertRecord>& records);

    QString name() const override { return QStringLiteral("Edit Vertices"); }
    void undo() override { exchange(); }
    void redo() override { exchange(); }
    int typeId() const override { return UndoType_EditVerts; }
    bool mergeWith(UndoNode* previous) override;

private:
    void exchange();

    QList<UndoVertRecord> records;
    qint64 stamp;
};

class UndoEditPrims : public UndoNode
{
public:
    explicit UndoEditPrims(const QList<UndoPrimRecord>& records);

    QString name() const override { return QStringLiteral("Edit Prims"); }
    void undo() override { exchange(); }
    void redo() override { exchange(); }

private:
    void exchange();

    QList<UndoPrimRecord> records;
};
