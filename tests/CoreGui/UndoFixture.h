#pragma once

#include "AppStartupRecord.h"
#include "ArrayShape.h"
#include "CutSetting.h"
#include "DocumentSnapshot.h"
#include "EventRecorder.h"
#include "GlobalStateFixture.h"
#include "GroupFixtures.h"
#include "LaserEvent.h"
#include "LayerTables.h"
#include "ProjectDocument.h"
#include "UndoSelection.h"

#include <memory>

// A current document with an installed selection and an event recorder, and
// builders for the shapes the undo tests arrange. Every shape gets its id as
// load serial, so snapshots print it.
class UndoFixture : public GlobalStateFixture
{
public:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        document = std::make_unique<ProjectDocument>();
        setCurrentDocument(document.get());
        setUndoSelection(&selection);
    }
    void TearDown() override
    {
        setUndoSelection(nullptr);
        selection.list.clear();
        undoHistory().clear(); // commands may hold shapes that point into the document
        setCurrentDocument(nullptr);
        document.reset();
        GlobalStateFixture::TearDown();
    }

    ProjectDocument& doc() { return *document; }
    DocumentSnapshot snap() const { return DocumentSnapshot::take(*document, &selection); }

    template <typename S>
    S* tagged(S* s, int id, int layer)
    {
        s->loadSerial = id;
        s->cutSetting = layer >= 0 ? layerSettingAt(layer, false) : nullptr;
        return s;
    }
    // A square path on the vector layer; in the document unless asked otherwise.
    PathShape* path(int id, int layer = 0, bool inDocument = true)
    {
        auto* p = tagged(groupfix::square(20.0f * id, 0.0f, 10.0f), id, layer);
        if (inDocument)
            document->AddShape(p, true);
        return p;
    }
    // A text laid on the path (both links and the link-map pair).
    groupfix::TextOnPath* textOn(Shape* onPath, int id, int layer = 0, bool inDocument = true)
    {
        auto* t = tagged(groupfix::text(20.0f * id, 0.0f, 5.0f), id, layer);
        t->attach(onPath);
        document->linkReplacedShapes(t, onPath);
        if (inDocument)
            document->AddShape(t, true);
        return t;
    }
    // A three-column virtual array over the shapes, in the document.
    ArrayShape* array(int id, const QList<Shape*>& sources)
    {
        auto* a = tagged(new ArrayShape, id, -1);
        a->params.numCols = 3;
        a->AddSources(sources);
        document->AddShape(a, true);
        return a;
    }
    // A group of the shapes (taken out of the document first when there).
    GroupShape* group(int id, const QList<Shape*>& children, bool inDocument = true)
    {
        auto* g = tagged(new GroupShape, id, -1);
        for (Shape* c : children) {
            if (!c->parent && document->shapes.contains(c))
                document->RemoveShape(c, false);
            g->AddChild(c, false);
        }
        if (inDocument)
            document->AddShape(g, false);
        return g;
    }
    void select(const QList<Shape*>& shapes) { selection.list.assign(shapes); }

    std::unique_ptr<ProjectDocument> document;
    ShapeListSelection selection;
    EventRecorder events;
};
