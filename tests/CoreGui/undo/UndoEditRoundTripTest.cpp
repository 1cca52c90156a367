// Every command that edits shapes or layers in place, in a table: apply,
// undo, redo, undo, redo must alternate between exactly two document states,
// and the command must free what it owns whether it is destroyed applied or
// undone.

#include "CoreGui/undo/UndoFixture.h"

#include "shapes/BarCodeShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/EllipseShape.h"
#include "CoreGui/image/ImageFixtures.h"
#include "shapes/ModelShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/RectShape.h"
#include "shapes/StarShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoBakeTransform.h"
#include "undo/UndoChangeBarCodeSettings.h"
#include "undo/UndoChangeCutIndex.h"
#include "undo/UndoChangeCutPriority.h"
#include "undo/UndoChangeDrawOrder.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoChangeShapeLocks.h"
#include "undo/UndoChangeShapeProperties.h"
#include "undo/UndoChangeTabs.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoDraggedValue.h"
#include "undo/UndoEditMaterialHeight.h"
#include "undo/UndoImageCrop.h"
#include "undo/UndoMirrorShapes.h"
#include "undo/UndoModelTransform.h"
#include "undo/UndoMoveShapes.h"
#include "undo/UndoReplaceBitmap.h"
#include "undo/UndoReplaceCutSetting.h"
#include "undo/UndoRotateShapes.h"
#include "undo/UndoScaleShapes.h"
#include "undo/UndoSetShapeTransforms.h"
#include "undo/UndoShearShapes.h"
#include "undo/UndoUngroupShapes.h"

namespace {

using MakeCommand = UndoCommandCase::Make;

template <typename S>
S* sizedShape(UndoFixture& f, int id, float w, float h, float angle = 0.0f)
{
    auto* s = f.tagged(new S, id, 1);
    s->halfSize = {w, h};
    s->transform.rotate(angle);
    s->transform.translate({10.0f * id, 5.0f});
    s->invalidate();
    f.doc().AddShape(s, true);
    return s;
}

// A 40 x 20 pixel image at 100 dpi (the shape keeps its own copy).
BitmapShape* image(UndoFixture& f, int id)
{
    auto* b = f.tagged(new BitmapShape, id, -1);
    b->cutSetting = layerSettingAt(1, true);
    QImage pixels = imagefix::grey(40, 20, [](int x, int y) { return (x * 7 + y * 3) % 256; });
    pixels.setDotsPerMeterX(3937);
    pixels.setDotsPerMeterY(3937);
    b->SetImage(pixels, false, false);
    b->FitToImage();
    f.doc().AddShape(b, true);
    return b;
}


const UndoCommandCase cases[] = {
    {"ChangeCutIndex",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* a = f.path(1, 2);
         PathShape* b = f.path(2, 3);
         GroupShape* g = f.group(3, {a, b});
         PathShape* locked = f.path(4, 2);
         locked->stateFlags |= Shape::Locked;
         auto* image = f.tagged(new BitmapShape, 5, -1);
         image->cutSetting = layerSettingAt(2, true);
         f.doc().AddShape(image, true);
         PathShape* alone = f.path(6, 7); // its layer empties and loses its priority
         layerSettingAt(2, false)->priority = 0;
         layerSettingAt(3, false)->priority = 1;
         layerSettingAt(7, false)->priority = 2;
         layerSettingAt(2, true)->priority = 3;
         return [=] { return new UndoChangeCutIndex(2, 5, {g, locked, image, alone}, false); };
     }},
    {"ChangeCutIndexToSameLayer",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* a = f.path(1, 4);
         layerSettingAt(4, false)->priority = 6;
         return [=] { return new UndoChangeCutIndex(4, 4, {a}, true); };
     },
     false},
    {"ChangeCutPriority",
     [](UndoFixture&) -> MakeCommand {
         for (int i = 0; i < 4; ++i)
             layerSettingAt(i, false)->priority = i;
         return [] { return new UndoChangeCutPriority(layerSettingAt(3, false), 0); };
     }},
    {"ChangeCutPriorityBulk",
     [](UndoFixture&) -> MakeCommand {
         layerSettingAt(1, false)->priority = 0;
         layerSettingAt(2, true)->priority = 1;
         return [] {
             return new UndoChangeCutPriority_Bulk({layerSettingAt(1, false), layerSettingAt(2, true)}, {1, 0});
         };
     }},
    {"ReplaceCutSetting",
     [](UndoFixture&) -> MakeCommand {
         return [] {
             CutSetting replacement;
             replacement.name = QStringLiteral("Birch");
             replacement.priority = 9;
             replacement.Params().speed = 12.0f;
             return new UndoReplaceCutSetting(layerSettingAt(4, false), replacement, false);
         };
     }},
    {"ReplaceCutSettingFields",
     [](UndoFixture&) -> MakeCommand {
         layerSettingAt(4, false)->Params().speed = 55.0f;
         return [] { return new UndoReplaceCutSetting(layerSettingAt(4, false), CutSetting(), true); };
     }},
    {"EditMaterialHeight",
     [](UndoFixture& f) -> MakeCommand {
         f.doc().MaterialHeight = 3.0f;
         return [] { return new UndoEditMaterialHeight(5.0f, 3.0f); };
     }},
};

const UndoCommandCase shapeCases[] = {
    {"MoveShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1);
         PathShape* locked = f.path(2);
         locked->stateFlags |= Shape::Locked;
         auto* t = f.textOn(p, 3);
         return [=] { return new UndoMoveShapes({p, locked, t, nullptr}, Point2(3.0f, -2.0f)); };
     }},
    {"RotateShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1);
         GroupShape* g = f.group(3, {f.path(2)});
         PathShape* locked = f.path(4);
         locked->stateFlags |= Shape::Locked;
         return [=] { return new UndoRotateShapes({p, g, locked}, 0.7f, Point2(5.0f, 5.0f)); };
     }},
    {"ShearShapesWithManualTabs",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1);
         p->SetTabs({Point2(20.0f, 5.0f), Point2(40.0f, 0.0f)}, true); // the first is off the outline
         PathShape* q = f.path(2);
         return [=] { return new UndoShearShapes({p, q}, Point2(0.3f, 0.1f), Point2(1.0f, 2.0f)); };
     }},
    {"MirrorShapes",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1, 2);
         GroupShape* g = f.group(3, {f.path(2, 3)});
         return [=, doc = &f.doc()] {
             return new UndoMirrorShapes(doc, {p, g}, XForm(-1.0f, 0.0f, 0.0f, 1.0f, 50.0f, 0.0f));
         };
     }},
    {"SetShapeTransforms",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* inner = f.path(1);
         f.group(2, {inner});
         PathShape* p = f.path(3);
         return [=] {
             return new UndoSetShapeTransforms({inner, p}, {XForm(Point2(4.0f, 4.0f)), XForm(2.0f)}, QString());
         };
     }},
    {"SetShapePositions",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* a = f.path(1);
         PathShape* b = f.path(2);
         return [=] { return new UndoSetShapePositions({a, b}, {Point2(1.0f, 0.0f), Point2(0.0f, 7.0f)}); };
     }},
    {"BakeTransform",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1);
         p->transform = XForm(0.0f, 2.0f, -1.0f, 0.0f, 4.0f, 5.0f);
         return [=] { return new UndoBakeTransform(p); };
     }},
    {"BakeIdentityTransform",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1);
         return [=] { return new UndoBakeTransform(p); };
     },
     false},
    {"RotateModel",
     [](UndoFixture& f) -> MakeCommand {
         auto* m = f.tagged(new ModelShape, 1, 1);
         f.doc().AddShape(m, true);
         return [=] { return new UndoRotateModel(m, Point3(30.0f, 0.0f, 45.0f)); };
     }},
    {"ScaleModel",
     [](UndoFixture& f) -> MakeCommand {
         auto* m = f.tagged(new ModelShape, 1, 1);
         f.doc().AddShape(m, true);
         return [=] { return new UndoScaleModel(m, Point3(2.0f, 0.5f, 1.0f)); };
     }},
    {"ScaleParametricAndPaths",
     [](UndoFixture& f) -> MakeCommand {
         RectShape* upright = sizedShape<RectShape>(f, 1, 5.0f, 3.0f);
         RectShape* turned = sizedShape<RectShape>(f, 2, 5.0f, 3.0f, 0.5f);
         EllipseShape* e = sizedShape<EllipseShape>(f, 3, 4.0f, 2.0f, 1.5707964f);
         PathShape* p = f.path(4);
         p->SetTabs({Point2(85.0f, 0.0f), Point2(20.0f, 5.0f)}, true); // the second is off the outline
         return [=] { return new UndoScaleShapes({upright, turned, e, p}, Point2(2.0f, 3.0f), Point2(1.0f, 1.0f)); };
     }},
    {"ScaleTextUniformly",
     [](UndoFixture& f) -> MakeCommand {
         TextShape* t = f.bentText(1, 2);
         PathShape* p = f.path(2);
         auto* onPath = f.textOn(p, 3);
         return [=] { return new UndoScaleShapes({t, onPath, p}, Point2(0.0f, 0.0f), Point2(4.0f, 4.0f)); };
     }},
    {"MirrorArraySources",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* a = f.path(1);
         PathShape* b = f.path(2);
         ArrayShape* arr = f.array(3, {a, b});
         arr->params.rowShift = 2.5f;
         return [=] { return new UndoScaleShapes({a, b}, Point2(-1.0f, 1.0f), Point2(0.0f, 0.0f)); };
     }},
    {"ScaleFromZeroSize",
     [](UndoFixture& f) -> MakeCommand {
         RectShape* r = sizedShape<RectShape>(f, 1, 0.0f, 3.0f);
         StarShape* star = sizedShape<StarShape>(f, 2, 4.0f, 0.0f);
         auto* line = f.tagged(pathfix::polyline({Point2(0.0f, 0.0f), Point2(10.0f, 0.0f)}, false).release(), 3, 0);
         f.doc().AddShape(line, true);
         GroupShape* g = f.group(4, {f.path(5)});
         return [=] {
             return new UndoScaleShapes({r, star, g, line}, Point2(UndoScaleShapes::oneDimensionMarker, 8.0f),
                                        Point2(0.0f, 0.0f));
         };
     }},
    {"ChangeShapeProperties",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* a = f.path(1);
         a->powerScale = 0.5f;
         GroupShape* g = f.group(3, {a, f.group(4, {f.path(2)}, false)});
         return [=] { return new UndoChangeShapeProperties(g, 1, UndoChangeShapeProperties::FloatValue, 80.0, true); };
     }},
    {"ChangeBarCodeSettings",
     [](UndoFixture& f) -> MakeCommand {
         auto* b = f.tagged(new BarCodeShape, 1, 1);
         b->content = "old";
         f.doc().AddShape(b, true);
         BarCodeSymbolSettings symbol;
         symbol.barCodeType = 20;
         symbol.showText = false;
         return [=] { return new UndoChangeBarCodeSettings(b, "new", 3, 12, symbol); };
     }},
    {"ChangePolygonSides",
     [](UndoFixture& f) -> MakeCommand {
         PolygonShape* p = sizedShape<PolygonShape>(f, 1, 5.0f, 5.0f);
         return [=] { return new UndoChangePolygonSides(p, 9); };
     }},
    {"ChangeRectCornerRadius",
     [](UndoFixture& f) -> MakeCommand {
         RectShape* r = sizedShape<RectShape>(f, 1, 5.0f, 5.0f);
         return [=] { return new UndoChangeRectCornerRadius(r, -1.5f); };
     }},
    {"ChangeShapeLocks",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* a = f.path(1);
         PathShape* b = f.path(2);
         b->stateFlags |= Shape::Locked;
         return [=] { return new UndoChangeShapeLocks({a, b}, true); };
     }},
    {"PushForwardAdjacent",
     [](UndoFixture& f) -> MakeCommand {
         f.path(1);
         PathShape* b = f.path(2);
         PathShape* c = f.path(3);
         f.path(4);
         return [=, doc = &f.doc()] { return new UndoChangeDrawOrder(doc, {b, c}, true, false); };
     }},
    {"PushBack",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* a = f.path(1);
         f.path(2);
         PathShape* c = f.path(3);
         return [=, doc = &f.doc()] { return new UndoChangeDrawOrder(doc, {a, c}, false, false); };
     }},
    {"PushToFront",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* a = f.path(1);
         f.path(2);
         PathShape* c = f.path(3);
         f.path(4);
         return [=, doc = &f.doc()] { return new UndoChangeDrawOrder(doc, {c, a}, true, true); };
     }},
    {"PushToBack",
     [](UndoFixture& f) -> MakeCommand {
         f.path(1);
         PathShape* b = f.path(2);
         PathShape* c = f.path(3);
         return [=, doc = &f.doc()] { return new UndoChangeDrawOrder(doc, {b, c}, false, true); };
     }},
    {"ChangeSelection",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* a = f.path(1);
         PathShape* b = f.path(2);
         f.select({a});
         return [=] { return new UndoChangeSelection({b}); };
     }},
    {"ApplyCropToImage",
     [](UndoFixture& f) -> MakeCommand {
         BitmapShape* b = image(f, 1);
         PathShape* crop = f.path(2);
         return [=, doc = &f.doc()] { return new UndoApplyCropToImage(doc, b, crop); };
     }},
    {"RemoveCropFromImage",
     [](UndoFixture& f) -> MakeCommand {
         BitmapShape* b = image(f, 1);
         PathShape* crop = f.path(2);
         {
             UndoApplyCropToImage attach(&f.doc(), b, crop);
         }
         b->transform.translate({3.0f, 0.0f});
         return [=, doc = &f.doc()] { return new UndoRemoveCropFromImage(doc, b, crop); };
     }},
    {"FlattenImageCrop",
     [](UndoFixture& f) -> MakeCommand {
         BitmapShape* b = image(f, 1);
         auto* crop = f.tagged(groupfix::square(-3.0f, -2.0f, 4.0f), 2, 0);
         f.doc().AddShape(crop, true);
         f.select({crop});
         {
             UndoApplyCropToImage attach(&f.doc(), b, crop);
         }
         return [=, doc = &f.doc()] { return new UndoFlattenImageCrop(doc, b); };
     }},
    {"ReplaceBitmap",
     [](UndoFixture& f) -> MakeCommand {
         BitmapShape* b = image(f, 1);
         b->fileName = QStringLiteral("old.png");
         b->transform.scale(1.5f, 0.5f);
         QImage other = imagefix::grey(10, 30, [](int x, int y) { return x * y; });
         other.setDotsPerMeterX(2000);
         other.setDotsPerMeterY(2000);
         return [=] { return new UndoReplaceBitmap(b, other, QStringLiteral("new.png"), QStringLiteral("Image"), true, true); };
     }},
    {"RefreshBitmap",
     [](UndoFixture& f) -> MakeCommand {
         BitmapShape* b = image(f, 1);
         b->transform.scale(2.0f);
         QImage other = imagefix::grey(30, 30, [](int x, int) { return x; });
         return [=] { return new UndoReplaceBitmap(b, other, QStringLiteral("same.png"), QStringLiteral("Image"), false, false); };
     }},
    {"UngroupImageCrop",
     [](UndoFixture& f) -> MakeCommand {
         BitmapShape* b = image(f, 1);
         GroupShape* crop = f.group(2, {f.path(3)});
         attachShape(&f.doc(), b, crop);
         TextShape* t = f.bentText(4, 2);
         GroupShape* g = f.group(5, {t});
         g->transform.scale(1.5f);
         f.select({crop, g}); // undo selects the groups again
         return [=, doc = &f.doc()] { return new UndoUngroupShapes(doc, {crop, g}, true); };
     }},
    {"DeleteImageAndCrop",
     [](UndoFixture& f) -> MakeCommand {
         BitmapShape* b = image(f, 1);
         PathShape* crop = f.path(2);
         attachShape(&f.doc(), b, crop);
         BitmapShape* other = image(f, 3);
         PathShape* otherCrop = f.path(4);
         attachShape(&f.doc(), other, otherCrop);
         f.select({crop, other});
         return [=, doc = &f.doc()] { return new UndoDeleteShapes(doc, {crop, other}, false); };
     }},
    {"AddFirstTab",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1, 3);
         return [=] { return new UndoChangeTabs(p, UndoChangeTabs::AddTab, Point2(25.0f, 0.0f), true); };
     }},
    {"RemoveAllTabs",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* p = f.path(1, 3);
         p->SetTabs({Point2(20.0f, 5.0f), Point2(25.0f, 0.0f)}, true);
         layerSettingAt(3, false)->SetTabsEnabled(true);
         return [=] { return new UndoChangeTabs(p, UndoChangeTabs::RemoveAllTabs, Point2(), false); };
     }},
    {"ChangeTabType",
     [](UndoFixture& f) -> MakeCommand {
         PathShape* autoTabs = f.path(1);
         autoTabs->SetTabType(true);
         PathShape* manual = f.path(2);
         manual->SetTabs({Point2(40.0f, 5.0f)}, true);
         return [=] { return new UndoChangeTabType({autoTabs, manual}, false); };
     }},
};

class UndoEditRoundTripTest : public UndoRoundTripCase
{
protected:
    imagefix::CurrentDocument images;
};

TEST_P(UndoEditRoundTripTest, UndoAndRedoAlternateBetweenTwoStates)
{
    run();
}

INSTANTIATE_TEST_SUITE_P(Layers, UndoEditRoundTripTest,
                         ::testing::Combine(::testing::ValuesIn(cases), ::testing::Bool()),
                         UndoRoundTripCase::caseName);
INSTANTIATE_TEST_SUITE_P(Shapes, UndoEditRoundTripTest,
                         ::testing::Combine(::testing::ValuesIn(shapeCases), ::testing::Bool()),
                         UndoRoundTripCase::caseName);

} // namespace
