#pragma once

#include "app/MainWindowFixture.h"
#include "app/canvas/CanvasFixture.h"

#include "DocumentSnapshot.h"

#include "base/RenderPreferences.h"
#include "document/ProjectDocument.h"
#include "shapes/RectShape.h"
#include "undo/UndoHistory.h"

#include <gtest/gtest.h>


// The main window with rectangles placed in its project: selects them as a
// user would (the selection announces itself), takes snapshots for undo
// checks and compares bounds.
class ShapeWindowFixture : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        setDeviceMirror(false, false);
        MainWindowFixture::TearDown();
    }

    ProjectDocument& doc() { return *currentDocument(); }

    // A rectangle with its lower-left corner at (x, y).
    RectShape* addRect(float x, float y, float w, float h)
    {
        auto* rect = new RectShape;
        rect->SetSize({w / 2.0f, h / 2.0f});
        rect->transform.translate({x + w / 2.0f, y + h / 2.0f});
        doc().AddShape(rect, true);
        return rect;
    }
    void select(const QList<Shape*>& shapes) { window->selection().setSelection(shapes); }
    DocumentSnapshot snap() { return DocumentSnapshot::take(doc(), &window->selection()); }

    // Undoes the newest entry and checks that it restored the state.
    void expectUndoRestores(const DocumentSnapshot& before)
    {
        undoHistory().undo();
        EXPECT_EQ(snap(), before);
    }
};

// The shape's bounds compared to a tolerance.
inline ::testing::AssertionResult boundsAre(Shape* shape, const Rect2& expected, float tol = 1e-3f)
{
    return boundsNear(shape->Bounds(), expected, tol);
}
