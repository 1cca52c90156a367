// Every shape-set command, in a table: apply, undo, redo, undo, redo must
// alternate between exactly two document states, and the command must free
// what it owns whether it is destroyed applied or undone (the sanitizers
// report leaks and double frees).

#include "CoreGui/undo/UndoFixture.h"

#include "cutsettings/LayerRecord.h"
#include "shapes/RectShape.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoCreateShape.h"
#include "undo/UndoDeleteListOfShapes.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoDuplicateArray.h"
#include "undo/UndoDuplicateShapes.h"
#include "undo/UndoEditArray.h"
#include "undo/UndoGroupShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoPasteShapes.h"
#include "undo/UndoReplaceShapes.h"
#include "undo/UndoShapeLEEvents.h"
#include "undo/UndoUngroupShapes.h"
#include "undo/UndoUngroupSingleShapes.h"

#include <functional>

namespace {

using MakeCommand = UndoCommandCase::Make;

const LayerRecord& palette(int index)
{
    return *layerColorAt(unsigned(index));
}

const UndoCommandCase cases[] = {
    {"AddNewShapes",
     [](UndoFixture& f) -> MakeCommand {
         f.path(1);
         PathShape* fresh = f.path(2, 3, false);
         return [=, doc = &f.doc()] { return new UndoAddNewShapes(doc, fresh, nullptr, true); };
     }},
    {"AddNewShapesToArray",
     [](UndoFixture& f) -> MakeCommand {
         ArrayShape* a = f.array(2, {f.path(1)});
         PathShape* fresh = f.path(3, 1, false);
         return [=, doc = &f.doc()] { return new UndoAddNewShapes(doc, QList<Shape*>{fresh}, a, false); };
     }},
    {"AddNewShapesNamingArray",
     [](UndoFixture& f) -> MakeCommand {
         ArrayShape* a = f.array(2, {f.path(1)});
         PathShape* fresh = f.path(3, 1, false);
         fresh->arrayUser = a; // e.g. a converted source coming back
         return [=, doc = &f.doc()] { return new UndoAddNewShapes(doc, fresh, nullptr, false); };
     }},
    {"PasteShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1);
         auto* t = f.textOn(p, 2);
         PathShape* locked = f.path(3, 2);
         locked->stateFlags |= Shape::Locked;
         f.select({p});
         return [=, doc = &f.doc()] { return new UndoPasteShapes(doc, {t, locked}, Point2(5.0f, 5.0f)); };
     }},
    {"DuplicateShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1);
         auto* t = f.textOn(p, 2);
         GroupShape* g = f.group(4, {f.path(3, 4)});
         f.select({t, g});
         return [=, doc = &f.doc()] { return new UndoDuplicateShapes(doc, {t, g}); };
     }},
    {"ImportShape",
     [](UndoFixture& f) -> MakeCommand {
         f.select({f.path(1)});
         PathShape* p = f.path(2, 5, false);
         auto* t = f.textOn(p, 3, 5, false);
         f.doc().UnlinkShape(p); // an importer's shapes are not in the map yet
         GroupShape* g = f.group(4, {p, t}, false);
         return [=, doc = &f.doc()] { return new UndoImportShape(doc, g, QStringLiteral("Import"), true, nullptr); };
     }},
    {"ImportShapeIntoArray",
     [](UndoFixture& f) -> MakeCommand {
         ArrayShape* a = f.array(2, {f.path(1)});
         PathShape* fresh = f.path(3, 1, false);
         return [=, doc = &f.doc()] { return new UndoImportShape(doc, fresh, QStringLiteral("Import"), false, a); };
     }},
    {"ReplaceShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* old1 = f.path(1);
         f.textOn(old1, 2);
         PathShape* old2 = f.path(3);
         f.array(4, {old2});
         f.path(5);
         f.select({old2, old1});
         PathShape* new1 = f.path(11, 0, false);
         PathShape* new2 = f.path(13, 0, false);
         return [=, doc = &f.doc()] {
             return new UndoReplaceShapes(doc, {old1, old2}, {new1, new2}, QStringLiteral("Close"));
         };
     }},
    {"DeleteShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1, 0);
         auto* t = f.textOn(p, 2, 1);
         PathShape* only = f.path(3, 2);
         f.array(4, {only});
         PathShape* locked = f.path(5, 3);
         locked->stateFlags |= Shape::Locked;
         PathShape* inner = f.path(6, 6);
         GroupShape* g = f.group(7, {inner});
         f.textOn(inner, 8, 1); // follows a shape inside the deleted group
         layerSettingAt(2, false)->priority = 4;
         f.select({t, p, only, locked, g});
         return [=, doc = &f.doc()] { return new UndoDeleteShapes(doc, {p, only, locked, g}, true); };
     }},
    {"DeleteOneShape",
     [](UndoFixture& f) -> MakeCommand {
         f.path(1, 0);
         GroupShape* g = f.group(3, {f.path(2, 7)});
         layerSettingAt(7, false)->priority = 2;
         return [=, doc = &f.doc()] { return new UndoDeleteShapes(doc, g); };
     }},
    {"DeleteArrayKeepsSources",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* s1 = f.path(1);
         PathShape* s2 = f.path(2);
         ArrayShape* a = f.array(3, {s1, s2});
         f.select({a});
         return [=, doc = &f.doc()] { return new UndoDeleteShapes(doc, QList<Shape*>{a}, false); };
     }},
    {"DeleteListOfShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* c1 = f.path(1, 2);
         PathShape* c2 = f.path(2, 2);
         GroupShape* inner = f.group(3, {c1, c2}, false);
         f.path(4);
         GroupShape* outer = f.group(5, {inner});
         PathShape* top = f.path(6, 2);
         PathShape* keep = f.path(8, 3);
         GroupShape* mixed = f.group(9, {f.path(7, 2), keep});
         f.select({outer, top});
         return [=, doc = &f.doc()] {
             return new UndoDeleteListOfShapes(doc, {c1, c2, top, static_cast<Shape*>(mixed->children.head)});
         };
     }},
    {"GroupShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1);
         auto* t = f.textOn(p, 2);
         PathShape* s1 = f.path(3);
         PathShape* s2 = f.path(4);
         f.array(5, {f.path(9), s1, s2});
         PathShape* locked = f.path(6);
         locked->stateFlags |= Shape::Locked;
         f.select({p, t, s1, s2});
         return [=, doc = &f.doc()] { return new UndoGroupShapes(doc, {t, s1, s2, locked}); };
     }},
    {"UngroupShapes",
     [](UndoFixture& f) -> MakeCommand {
         auto* rect = f.tagged(new RectShape, 1, 0);
         rect->halfSize = Point2(5.0f, 5.0f);
         f.doc().AddShape(rect, true);
         GroupShape* g = f.group(2, {rect, f.path(3)});
         g->transform.scale(2.0f, 3.0f);
         f.path(4);
         auto* crop = f.group(5, {f.path(6)});
         f.textOn(crop, 7); // stands for an image cropped by the group
         f.path(8);
         f.array(9, {g});
         f.select({g, crop});
         return [=, doc = &f.doc()] { return new UndoUngroupShapes(doc, {g, crop}, true); };
     }},
    {"UngroupSingleShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* only = f.path(1);
         GroupShape* inner = f.group(2, {only}, false);
         PathShape* lifted = f.path(3);
         GroupShape* outer = f.group(4, {f.path(5), inner, lifted});
         outer->transform.translate(Point2(7.0f, 1.0f));
         f.array(6, {outer});
         f.path(7);
         return [=, doc = &f.doc()] { return new UndoUngroupSingleShapes(doc, {only, lifted}); };
     }},
    {"CreateRect",
     [](UndoFixture& f) -> MakeCommand {
         f.path(1);
         return [doc = &f.doc()] { return new UndoCreateRect(doc, Point2(1, 2), Point2(10, 20), palette(4), 1.5f); };
     }},
    {"CreateEllipse",
     [](UndoFixture& f) -> MakeCommand {
         return [doc = &f.doc()] { return new UndoCreateEllipse(doc, Point2(1, 2), Point2(10, 20), palette(99)); };
     }},
    {"CreatePolygon",
     [](UndoFixture& f) -> MakeCommand {
         return [doc = &f.doc()] { return new UndoCreatePolygon(doc, Point2(1, 2), Point2(10, 20), palette(2), 7); };
     }},
    {"CreateStar",
     [](UndoFixture& f) -> MakeCommand {
         return [doc = &f.doc()] {
             return new UndoCreateStar(doc, Point2(1, 2), Point2(10, 20), palette(2), 5, 0.4f, 0.0f);
         };
     }},
    {"CreateDualStar",
     [](UndoFixture& f) -> MakeCommand {
         return [doc = &f.doc()] {
             return new UndoCreateDualStar(doc, Point2(1, 2), Point2(10, 20), palette(3), 5, 0.4f, 0.7f, 0.0f);
         };
     }},
    {"ShapeLEEvents", [](UndoFixture&) -> MakeCommand { return [] { return new UndoShapeLEEvents; }; }, false},
    {"CreateArray",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* s = f.path(1);
         auto* a = f.tagged(new ArrayShape, 2, -1);
         a->sources = {s};
         return [=, doc = &f.doc()] { return new UndoEditArray(doc, a); };
     }},
    {"AddArrayShapes",
     [](UndoFixture& f) -> MakeCommand {
         ArrayShape* a = f.array(2, {f.path(1)});
         PathShape* other = f.path(3);
         PathShape* elsewhere = f.path(4);
         f.array(5, {elsewhere});
         return [=, doc = &f.doc()] { return new UndoEditArray(doc, a, {other, elsewhere}, false); };
     }},
    {"RemoveSomeArrayShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* s1 = f.path(1);
         PathShape* s2 = f.path(2);
         PathShape* s3 = f.path(3);
         ArrayShape* a = f.array(4, {s1, s2, s3});
         return [=, doc = &f.doc()] { return new UndoEditArray(doc, a, {s1, s3}, true); };
     }},
    {"RemoveAllArrayShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* s1 = f.path(1);
         ArrayShape* a = f.array(2, {s1});
         f.path(3);
         return [=, doc = &f.doc()] { return new UndoEditArray(doc, a, {s1}, true); };
     }},
    {"EditArrayParameters",
     [](UndoFixture& f) -> MakeCommand {
         ArrayShape* a = f.array(2, {f.path(1)});
         ArrayParams p = a->params;
         p.numRows = 4;
         p.colSpace = 12.0f;
         return [=, doc = &f.doc()] { return new UndoEditArray(doc, a, p); };
     }},
    {"DuplicateArray",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1);
         auto* t = f.textOn(p, 2);
         ArrayShape* a = f.array(3, {t});
         // Undo selects the duplicated sources (the text brought its path in).
         f.select({t, p});
         return [=, doc = &f.doc()] { return new UndoDuplicateArray(doc, a); };
     }},
};

class UndoRoundTripTest : public UndoRoundTripCase
{
};

TEST_P(UndoRoundTripTest, UndoAndRedoAlternateBetweenTwoStates)
{
    run();
}

INSTANTIATE_TEST_SUITE_P(Commands, UndoRoundTripTest, ::testing::Combine(::testing::ValuesIn(cases), ::testing::Bool()),
                         UndoRoundTripCase::caseName);

} // namespace
