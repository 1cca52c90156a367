#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

// Tool 19: shows the nodes of every shape's outline, so the effect of a
// dialog that changes them (the shape optimiser) can be seen; edits nothing.
class NodeHighlightTool : public UITool
{
public:
    explicit NodeHighlightTool(EditWindow& canvas) : UITool(canvas) {}

    int id() const override { return Tool_NodeHighlight; }
    void paint(QPainter& painter) override;
};
