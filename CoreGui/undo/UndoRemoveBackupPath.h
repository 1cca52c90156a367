#pragma once

#include "undo/UndoNode.h"

#include <QString>

#include <memory>

class PathShape;
class TextShape;

// Draws a text whose font was missing from its string again: the outline
// stored in the file and the remembered font name and flags are dropped.
// While applied the command keeps the stored outline; undo gives it back.
class UndoRemoveBackupPath : public UndoNode
{
public:
    explicit UndoRemoveBackupPath(TextShape* text);
    ~UndoRemoveBackupPath() override;

    QString name() const override { return QStringLiteral("Convert to Text"); }
    void undo() override;
    void redo() override;

private:
    TextShape* text;
    std::unique_ptr<PathShape> backupPath; // held while applied
    QString fontName;
    qint32 fontFlags;
};
