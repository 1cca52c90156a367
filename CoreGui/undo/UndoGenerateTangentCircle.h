#pragma once

#include "undo/UndoNode.h"

// The mark the tangent-circle tool leaves while it runs: redo brings the tool
// back, undo returns to the selection tool. The tool takes the mark away again
// (removeTopOfType) when it finishes.
class UndoGenerateTangentCircle : public UndoNode
{
public:
    UndoGenerateTangentCircle() = default;

    QString name() const override { return QStringLiteral("Generate Tangent Circles"); }
    void undo() override;
    void redo() override;
    int typeId() const override { return UndoType_GenerateTangentCircle; }
    bool changesDocument() const override { return false; }

    static constexpr int TangentCircleTool = 26;
    static constexpr int SelectionTool = 1;
};
