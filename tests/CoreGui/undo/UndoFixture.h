#pragma once

#include "AppStartupRecord.h"
#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "DocumentSnapshot.h"
#include "EventRecorder.h"
#include "GlobalStateFixture.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "base/LaserEvent.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectPreferences.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <gtest/gtest.h>

#include <functional>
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
    // A real text, "Arc" in DejaVu Sans, with its bend on at (30, -4).
    TextShape* bentText(int id, int layer, bool inDocument = true)
    {
        auto* t = tagged(new TextShape, id, layer);
        t->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        t->SetText(QStringLiteral("Arc"));
        t->bendEnabled = true;
        t->bendPX = 30.0f;
        t->bendPY = -4.0f;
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
    // The document's top-level shapes in drawing order.
    QList<Shape*> documentShapes() const
    {
        QList<Shape*> out;
        for (MinNode* n = document->shapes.head; n; n = n->next)
            out.append(static_cast<Shape*>(n));
        return out;
    }
    // A preference as the commands read it (projectPreferences()).
    static void setPreference(const char* key, const QVariant& value)
    {
        projectPreferences().setValue(QString::fromLatin1(key), value);
    }

    // Pushes the command, then undoes and redoes it twice: the document must
    // alternate between exactly the states before and after. The command is
    // destroyed applied or undone, and must free exactly what it holds (the
    // sanitizers report leaks and double frees).
    void expectRoundTrip(const std::function<UndoNode*()>& make, bool changesState, bool destroyUndone)
    {
        const DocumentSnapshot before = snap();
        undoHistory().push(make());
        const DocumentSnapshot after = snap();
        if (changesState) {
            EXPECT_NE(before, after);
        }
        for (int round = 0; round < 2; ++round) {
            undoHistory().undo();
            EXPECT_EQ(snap(), before) << "undo, round " << round;
            undoHistory().redo();
            EXPECT_EQ(snap(), after) << "redo, round " << round;
        }
        if (destroyUndone)
            undoHistory().undo();
        const int shapesInDocument = doc().ShapeCount();
        undoHistory().clear();
        EXPECT_EQ(doc().ShapeCount(), shapesInDocument);
    }

    std::unique_ptr<ProjectDocument> document;
    ShapeListSelection selection;
    EventRecorder events;
};

// One row of a command table: arranges the document and answers how to make
// the command.
struct UndoCommandCase {
    using Make = std::function<UndoNode*()>;
    const char* name;
    std::function<Make(UndoFixture&)> arrange;
    bool changesState = true;
};

inline void PrintTo(const UndoCommandCase& c, std::ostream* os)
{
    *os << c.name;
}

// A table's test: every row, destroyed applied and destroyed undone.
class UndoRoundTripCase : public UndoFixture, public ::testing::WithParamInterface<std::tuple<UndoCommandCase, bool>>
{
protected:
    void run()
    {
        const auto& [command, destroyUndone] = GetParam();
        expectRoundTrip(command.arrange(*this), command.changesState, destroyUndone);
    }

public:
    static std::string caseName(const ::testing::TestParamInfo<std::tuple<UndoCommandCase, bool>>& info)
    {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_DestroyedUndone" : "_DestroyedApplied");
    }
};

