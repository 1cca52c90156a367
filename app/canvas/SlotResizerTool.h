#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include <QObject>
#include <QPointer>

class SlotResizer;

// Tool 29: draws the slots, tabs and rectangles the slot resizer dialog
// currently matches, over the drawing; takes no edits.
class SlotResizerTool : public UITool
{
public:
    explicit SlotResizerTool(EditWindow& canvas) : UITool(canvas) {}

    int id() const override { return Tool_SlotResizer; }
    // The dialog's resizer, which lives as long as `owner`.
    void setResizer(SlotResizer* model, QObject* owner);
    void paint(QPainter& painter) override;

private:
    SlotResizer* resizer = nullptr;
    QPointer<QObject> resizerOwner;
};
