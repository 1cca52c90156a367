#pragma once

#include "MainWindowFixture.h"

#include "DocumentSnapshot.h"

#include "base/LaserEvent.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"

// The main window with helpers that put shapes into its document, select
// them and read back what the document holds.
class ShapesWindowFixture : public MainWindowFixture
{
protected:
    // A rectangle of the given size whose lower left corner is at (x, y), on layer 0.
    RectShape* addRect(float x, float y, float w, float h)
    {
        auto* rect = new RectShape;
        rect->cutSetting = layerSettingAt(0, false);
        rect->SetSize(Point2(w / 2.0f, h / 2.0f));
        rect->SetTransform(XForm(1, 0, 0, 1, x + w / 2.0f, y + h / 2.0f));
        currentDocument()->AddShape(rect, true);
        return rect;
    }
    // An open line from a to b, on layer 0.
    PathShape* addLine(const Point2& a, const Point2& b)
    {
        auto* line = new PathShape;
        line->cutSetting = layerSettingAt(0, false);
        line->addLine(a, b);
        currentDocument()->AddShape(line, true);
        return line;
    }
    // Selects the shapes after announcing them, as the commands that add shapes do,
    // so that the layer list gives their layers an output place first.
    void select(const QList<Shape*>& shapes)
    {
        sendLaserEvent(LE_LayerListChanged);
        window->selection().setSelection(shapes);
    }
    // The document's top-level shapes in drawing order.
    QList<Shape*> shapes() const
    {
        QList<Shape*> out;
        for (MinNode* node = currentDocument()->shapes.head; node; node = node->next)
            out.append(static_cast<Shape*>(node));
        return out;
    }
    // Empties the document, the selection and the history between table rows.
    void clearDrawing()
    {
        window->selection().list.clear();
        undoHistory().clear();
        for (Shape* s : shapes()) {
            currentDocument()->RemoveShape(s, true);
            delete s;
        }
    }
    // The bounds of every top-level shape together; empty without shapes.
    Rect2 drawingBounds() const
    {
        const QList<Shape*> all = shapes();
        if (all.isEmpty())
            return {};
        Rect2 bounds = all.first()->Bounds();
        for (Shape* shape : all)
            bounds.unite(shape->Bounds());
        return bounds;
    }
    DocumentSnapshot snapshot() const { return DocumentSnapshot::take(*currentDocument(), &window->selection()); }
    int undoSteps() const { return int(undoHistory().undoList().count); }
};
