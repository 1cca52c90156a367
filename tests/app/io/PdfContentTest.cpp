#include "AiImportFixture.h"

#include "io/PdfColor.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

// The content interpreter: paths, colours, transforms, groups, layers and
// forms, run on content text through a translator of its own.

namespace {

struct PrimRecord {
    bool bezier;
    int from;
    int to;
    bool operator==(const PrimRecord&) const = default;
};

QList<PrimRecord> primsOf(const PathShape* path)
{
    QList<PrimRecord> out;
    for (const PathPrim& p : path->prims)
        out.append({p.isBezier(), p.p0, p.p1});
    return out;
}

// How deep the shape lies below the root.
int depthBelow(const Shape* shape, const GroupShape* root)
{
    int depth = 0;
    for (const GroupShape* g = shape->parent; g && g != root; g = g->parent)
        ++depth;
    return depth;
}

} // namespace

class PdfContent : public AiImportTest
{
protected:
    // Interprets content as a page's, with a root group of its own.
    GroupShape* run(const QByteArray& content, const PDFObject_Dictionary* holder = nullptr)
    {
        translator = translatorFor();
        translator->hasPdfContent = true;
        root = std::make_unique<GroupShape>();
        translator->rootGroup = translator->currentGroup = root.get();
        translator->interpretContent(holder, content, 0);
        return root.get();
    }
    QList<PathShape*> paths() const
    {
        QList<PathShape*> out;
        for (Shape* leaf : root->FlattenChildren()) {
            if (leaf->GetType() == ShapeKind::Path)
                out.append(leaf->GetPath());
        }
        return out;
    }
    QList<QColor> colours() const
    {
        QList<QColor> out;
        for (const ImportColorEntry& e : translator->colorMap.entries())
            out.append(e.color());
        return out;
    }

    std::unique_ptr<AITranslator> translator;
    std::unique_ptr<GroupShape> root;
};

TEST_F(PdfContent, PathsAreBuiltClosedAndSnapped)
{
    const struct {
        const char* content;
        QList<QList<QPointF>> outlines; // points
        QList<QList<PrimRecord>> prims;
    } cases[] = {
        // "h" adds the closing line from the last vertex to the first.
        {"0 0 m 100 0 l 100 100 l h f", {{{0, 0}, {100, 0}, {100, 100}}}, {{{false, 0, 1}, {false, 1, 2}, {false, 2, 0}}}},
        // A rectangle's fifth vertex is snapped away.
        {"0 0 100 100 re f", {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
         {{{false, 0, 1}, {false, 1, 2}, {false, 2, 3}, {false, 3, 0}}}},
        {"0 0 m 100 0 l 100 100 l S", {{{0, 0}, {100, 0}, {100, 100}}}, {{{false, 0, 1}, {false, 1, 2}}}},
        // An end 0.005 mm from the start is snapped shut.
        {"0 0 m 100 0 l 100 100 l 0.01 0.01 l S", {{{0, 0}, {100, 0}, {100, 100}}},
         {{{false, 0, 1}, {false, 1, 2}, {false, 2, 0}}}},
        // A segment shorter than 0.0025 mm adds nothing.
        {"0 0 m 0.001 0 l 50 0 l S", {{{0, 0}, {50, 0}}}, {{{false, 0, 1}}}},
        // Each subpath is a path; a fill closes every one of them.
        {"0 0 m 10 0 l 10 10 l 20 20 m 30 20 l 30 30 l f", {{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {30, 20}, {30, 30}}},
         {{{false, 0, 1}, {false, 1, 2}, {false, 2, 0}}, {{false, 0, 1}, {false, 1, 2}, {false, 2, 0}}}},
        {"0 0 m 10 0 l 10 10 l 20 20 m 30 20 l 30 30 l B*", {{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {30, 20}, {30, 30}}},
         {{{false, 0, 1}, {false, 1, 2}, {false, 2, 0}}, {{false, 0, 1}, {false, 1, 2}, {false, 2, 0}}}},
        // A stroke leaves them open; "s" closes only the last.
        {"0 0 m 10 0 l 10 10 l 20 20 m 30 20 l 30 30 l s", {{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {30, 20}, {30, 30}}},
         {{{false, 0, 1}, {false, 1, 2}}, {{false, 0, 1}, {false, 1, 2}, {false, 2, 0}}}},
        // Curves: a straight one becomes a line; v and y take their missing control point.
        {"0 0 m 10 0 20 0 30 0 c 30 10 30 20 30 30 c S", {{{0, 0}, {30, 0}, {30, 30}}}, {{{false, 0, 1}, {false, 1, 2}}}},
        {"0 0 m 0 10 10 10 10 0 c 20 10 20 0 v 30 10 30 0 y S", {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
         {{{true, 0, 1}, {true, 1, 2}, {true, 2, 3}}}},
        // Clipping paths are discarded.
        {"0 0 m 10 0 l 10 10 l W n", {}, {}},
        // Segments without a move start at the current point (0 0 at first,
        // the end of the last painted path after painting).
        {"10 10 l 20 20 l S", {{{0, 0}, {10, 10}, {20, 20}}}, {{{false, 0, 1}, {false, 1, 2}}}},
        {"0 0 m 10 0 l S 20 0 l S", {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}}, {{{false, 0, 1}}, {{false, 0, 1}}}},
        {"5 5 10 10 15 5 c S", {{{0, 0}, {15, 5}}}, {{{true, 0, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        run(c.content);
        const QList<PathShape*> drawn = paths();
        QList<QList<Point2>> outlines;
        QList<QList<PrimRecord>> prims;
        for (const PathShape* p : drawn) {
            outlines.append(vertexPositions(p));
            prims.append(primsOf(p));
        }
        EXPECT_TRUE(sameOutlines(outlines, pointOutlines(c.outlines), 0.001f)) << describeOutlines(outlines);
        EXPECT_EQ(prims, c.prims);
    }

    // Curve control points land on the vertices they belong to.
    run("0 0 m 0 10 10 10 10 0 c S");
    ASSERT_EQ(paths().size(), 1);
    const PathShape* curve = paths().front();
    EXPECT_NEAR(curve->verts.at(0).c0y, 10 * kPointMm, 1e-4);
    EXPECT_NEAR(curve->verts.at(1).c1x, 10 * kPointMm, 1e-4);
    // Line vertices keep the control points (1, 0).
    run("0 0 m 10 0 l S");
    EXPECT_EQ(paths().front()->verts.at(1).c0(), Point2(1.0f, 0.0f));
    EXPECT_EQ(paths().front()->verts.at(1).c1(), Point2(1.0f, 0.0f));
}

TEST_F(PdfContent, ColoursAndTheirLayers)
{
    const struct {
        const char* content;
        QColor colour; // the colour the path is registered under
    } cases[] = {
        {"1 0 0 rg 0 0 m 10 0 l f", QColor(255, 0, 0)},
        {"0.5 g 0 0 m 10 0 l f", QColor(128, 128, 128)},
        {"0 0 0 1 k 0 0 m 10 0 l f", QColor(0, 0, 0)},
        {"0 0 0 0 K 0 0 m 10 0 l S", QColor(255, 255, 255)},
        {"/DeviceGray cs 0.25 sc 0 0 m 10 0 l f", QColor(64, 64, 64)},
        {"/DeviceCMYK CS 0 1 1 0 SC 0 0 m 10 0 l S", QColor(255, 0, 0)},
        // B with a white fill paints in the stroke colour.
        {"1 g 1 0 0 RG 0 0 m 10 0 l B", QColor(255, 0, 0)},
        {"0 0 1 rg 1 0 0 RG 0 0 m 10 0 l B", QColor(0, 0, 255)},
        // Illustrator's colours.
        {"0.2 0.4 0.6 Xa 0 0 m 10 0 l f", QColor(51, 102, 153)},
        {"0 0 0 1 Xk 0 0 m 10 0 l f", QColor(0, 0, 0)},
        {"1 0 0 (Red) 1 1 Xx 0 0 m 10 0 l f", QColor(255, 0, 0)},
        {"0 1 1 0 (Red) 1 0 XX 0 0 m 10 0 l S", QColor(255, 0, 0)},
        // Components beyond 0 to 1 are clamped.
        {"2 -1 0.5 rg 0 0 m 10 0 l f", QColor(255, 0, 128)},
        {"7 g 0 0 m 10 0 l f", QColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        run(c.content);
        EXPECT_EQ(colours(), QList<QColor>{c.colour});
    }

    // Out-of-range colours no longer collide as one invalid key.
    run("2 0 0 rg 0 0 m 10 0 l f 0 2 0 rg 0 0 m 10 0 l f");
    EXPECT_EQ(colours(), (QList<QColor>{QColor(255, 0, 0), QColor(0, 255, 0)}));
    // Colours land on palette layers when the import finishes.
    translator->colorMap.assignLayers();
    const QList<PathShape*> drawn = paths();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_NE(drawn[0]->cutSetting, nullptr);
    EXPECT_NE(drawn[0]->cutSetting, drawn[1]->cutSetting);
}

TEST_F(PdfContent, TransformsAndTheirStack)
{
    const struct {
        const char* content;
        QList<QList<QPointF>> outlines;
    } cases[] = {
        // Only the six numbers nearest the operator count.
        {"9 9 2 0 0 2 5 5 cm 0 0 m 10 0 l S", {{{5, 5}, {25, 5}}}},
        {"q 2 0 0 2 0 0 cm 0 0 m 10 0 l S Q 0 0 m 10 0 l S", {{{0, 0}, {20, 0}}, {{0, 0}, {10, 0}}}},
        {"2 0 0 2 0 0 cm Q 0 0 m 10 0 l S", {{{0, 0}, {10, 0}}}},
                // The new matrix applies first, then the old one.
        {"1 0 0 1 10 0 cm 2 0 0 2 0 0 cm 0 0 m 10 0 l S", {{{10, 0}, {30, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        run(c.content);
        const QList<QList<Point2>> outlines = importedOutlines(root.get());
        EXPECT_TRUE(sameOutlines(outlines, pointOutlines(c.outlines), 0.001f)) << describeOutlines(outlines);
    }
    // The page origin and the device's mirrored axis.
    setDeviceMirror(true, false);
    translator = translatorFor();
    root = std::make_unique<GroupShape>();
    translator->rootGroup = translator->currentGroup = root.get();
    translator->pageOrigin = Point2(100.0f, 0.0f);
    translator->interpretContent(nullptr, "0 0 m 10 0 l S", 0);
    EXPECT_TRUE(sameOutlines(importedOutlines(root.get()), {{Point2(100.0f, 0.0f), Point2(100.0f - 10 * kPointMm, 0.0f)}}));
}

TEST_F(PdfContent, LineAndTokenModes)
{
    // A first line with one operator word: line by line, so a line whose
    // last word is BDC is skipped whole.
    run("q\n0 0 m 10 0 l S BDC\nQ\n");
    EXPECT_TRUE(paths().isEmpty());
    // Two or more: token by token, each operator with its operands.
    run("q 1 0 0 1 0 0 cm\n0 0 m 10 0 l S BDC\nQ\n");
    EXPECT_EQ(paths().size(), 1);
    // Text objects draw nothing, in either mode.
    run("BT /F1 12 Tf 0 0 m (m l S) Tj ET\n0 0 m 10 0 l S\n");
    EXPECT_EQ(paths().size(), 1);
    run("q\nBT\n/F1 12 Tf\n0 0 m\n10 10 l S\nET\n0 0 m 5 0 l S\n");
    EXPECT_TRUE(sameOutlines(importedOutlines(root.get()), pointOutlines({{{0, 0}, {5, 0}}})));
    // A compatibility section at the start of a line is dropped.
    run("q\nBX 0 0 m 10 0 l S EX 0 0 m 5 0 l S\n");
    EXPECT_TRUE(sameOutlines(importedOutlines(root.get()), pointOutlines({{{0, 0}, {5, 0}}})));
}

TEST_F(PdfContent, IllustratorGroupsAndLayers)
{
    run("u\n0 0 m 10 0 l S\n0 0 m 0 10 l S\nU\n");
    ASSERT_EQ(childShapes(root.get()).size(), 1);
    Shape* group = childShapes(root.get()).front();
    EXPECT_EQ(group->GetType(), ShapeKind::Group);
    EXPECT_EQ(childPaths(group).size(), 2);
    // An empty group vanishes.
    run("u\nU\n*u\n*U\n");
    EXPECT_TRUE(childShapes(root.get()).isEmpty());

    // A hidden layer keeps its paths out, unless hidden layers are imported.
    const QByteArray layers = "0 1 1 0 0 0 0 79 128 255 Lb\n0 0 m 10 0 l S\nLB\n1 1 1 0 0 0 0 79 128 255 Lb\n"
                              "0 0 m 5 0 l S\nLB\n1 1 0 0 0 0 0 79 128 255 Lb\n0 0 m 2 0 l S\nLB\n0 0 m 1 0 l S\n";
    run(layers);
    EXPECT_TRUE(sameOutlines(importedOutlines(root.get()), pointOutlines({{{0, 0}, {5, 0}}, {{0, 0}, {1, 0}}})));
    prefs->ImportHiddenAILayers = true;
    run(layers);
    EXPECT_EQ(paths().size(), 3);
}

// Operators with too few operands, group ends without starts and groups
// nested without end change nothing and read nothing outside the stack.
TEST_F(PdfContent, MalformedOperatorsChangeNothing)
{
    for (const char* content : {"g", "1 rg", "1 1 RG", "0 0 1 re", "Do", "1 1 Lb", "1 1 XA", "1 1 1 Xk", "1 XX",
                                "0 0 0 Xx", "1 1 1 1 XX", "cm", "1 2 3 k", "/Unknown cs 1 sc", "c", "v", "y"}) {
        SCOPED_TRACE(content);
        run(QByteArray(content) + " 0 0 m 10 0 l B");
        EXPECT_EQ(colours(), QList<QColor>{QColor(0, 0, 0)});
        EXPECT_FALSE(translator->inAiLayer);
        EXPECT_TRUE(translator->ctm.isIdentity());
    }
    // More group ends than starts: the extra ends are ignored.
    run("U\nU\nu\n0 0 m 10 0 l S\nU\nU\n0 0 m 5 0 l S\n");
    EXPECT_EQ(translator->currentGroup, root.get());
    EXPECT_EQ(childShapes(root.get()).size(), 2);

    // 100,000 group starts: nested no deeper than the limit, and their ends
    // find the right groups again.
    const QByteArray deep = QByteArray("u\n").repeated(100000) + "0 0 m 10 0 l S\n" + QByteArray("U\n").repeated(100000)
                            + "0 0 m 5 0 l S\n";
    run(deep);
    const QList<PathShape*> drawn = paths();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(depthBelow(drawn[0], root.get()), translator->limits.maxNestingDepth);
    EXPECT_EQ(drawn[1]->parent, root.get());
}

// Forms draw into groups of their own; a form that draws itself, directly
// or through another, is drawn once per chain; a form drawn while a path is
// open leaves that path alone.
TEST_F(PdfContent, FormXObjects)
{
    auto formPdf = [](const QByteArray& page, const QByteArray& formA, const QByteArray& formB) {
        PdfWriter pdf;
        pdf.onePageTree("/Contents 4 0 R /Resources << /XObject << /A 5 0 R /B 6 0 R >> >>");
        pdf.stream(4, "", page);
        const QByteArray resources = "/Resources << /XObject << /A 5 0 R /B 6 0 R >> >>";
        pdf.stream(5, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] " + resources, formA);
        pdf.stream(6, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] " + resources, formB);
        return pdf.finish("/Root 1 0 R");
    };
    // A form's group holds its paths; its transform changes last beyond it.
    std::unique_ptr<Shape> shape = import(formPdf("/A Do\n0 0 m 1 0 l S\n", "2 0 0 2 0 0 cm\n0 0 m 10 0 l S\n", ""));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(childShapes(shape.get()).size(), 2);
    EXPECT_EQ(childShapes(shape.get()).front()->GetType(), ShapeKind::Group);
    EXPECT_TRUE(sameOutlines(importedOutlines(shape.get()), pointOutlines({{{0, 0}, {20, 0}}, {{0, 0}, {2, 0}}})));

    // Self-drawing forms end.
    const struct {
        const char* label;
        QByteArray a;
        QByteArray b;
    } loops[] = {
        {"itself", "/A Do\n0 0 m 10 0 l S\n/A Do\n", ""},
        {"through another", "0 0 m 10 0 l S\n/B Do\n", "/A Do\n0 0 m 5 0 l S\n"},
    };
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.label);
        shape = import(formPdf("/A Do\n", loop.a, loop.b));
        ASSERT_NE(shape, nullptr);
        EXPECT_LE(importedOutlines(shape.get()).size(), 2);
        EXPECT_GE(importedOutlines(shape.get()).size(), 1);
    }

    // The open path survives a form that paints and discards its own.
    shape = import(formPdf("0 0 m 10 0 l\n/A Do\n10 10 l S\n", "0 0 m 3 3 l n\n0 0 m 4 4 l\n", ""));
    const QList<QList<Point2>> outlines = importedOutlines(shape.get());
    EXPECT_TRUE(sameOutlines(outlines, pointOutlines({{{0, 0}, {10, 0}, {10, 10}}}))) << describeOutlines(outlines);
}

TEST(PdfColor, GreyConversions)
{
    const uchar white[3] = {255, 255, 255}, red[3] = {255, 0, 0};
    const uchar key[4] = {0, 0, 0, 255}, paper[4] = {0, 0, 0, 0};
    EXPECT_EQ(rgbToGray(white), 255);
    EXPECT_EQ(rgbToGray(red), 76);
    EXPECT_EQ(cmykToGray(key), 0);
    EXPECT_EQ(cmykToGray(paper), 255);
    EXPECT_EQ(pdfComponentByte(std::nanf("")), 0);
    EXPECT_EQ(pdfCmykColor(0, 0, 0, 0.5f), QColor(128, 128, 128));
}

// Clipping paths cut what is painted after them with the boolean engine:
// fills as areas, strokes as lines; the clip outline itself is never drawn.
TEST_F(PdfContent, ClippingPathsCutWhatIsPaintedAfterThem)
{
    const QByteArray band = "0 0 m 100 0 l 100 20 l 0 20 l h f";
    const struct {
        const char* name;
        QByteArray content;
        QList<QRectF> boxes; // of the painted paths, in points
        bool curveKept;
        int warnings;
    } cases[] = {
        {"a fill cut by a rectangle", "0 0 50 50 re W n " + band, {QRectF(0, 0, 50, 20)}, false, 0},
        {"a stroke cut by a rectangle", "0 0 50 50 re W n -10 10 m 100 10 l S", {QRectF(0, 10, 50, 0)}, false, 0},
        {"clips narrow each other", "0 0 50 50 re W n 25 0 50 50 re W n " + band, {QRectF(25, 0, 25, 20)}, false, 0},
        {"the state's restore ends the clip", "q 0 0 50 50 re W n Q " + band, {QRectF(0, 0, 100, 20)}, false, 0},
        {"a fill wholly inside keeps its curves", "0 0 100 100 re W n 10 10 m 10 30 30 30 30 10 c h f",
         {QRectF(10, 10, 20, 15)}, true, 0},
        {"a fill wholly outside is gone", "0 0 10 10 re W n 50 50 m 60 50 l 60 60 l h f", {}, false, 0},
        {"a stroke under two outlines is kept, with a word", "0 0 10 10 re 20 0 10 10 re W n -5 5 m 40 5 l S",
         {QRectF(-5, 5, 45, 0)}, false, 1},
        // A clip the boolean engine cannot take (corners beyond its range) is left out, with a word.
        {"a clip beyond the engine's range", "0 0 100000000000000000000 50 re W n " + band, {QRectF(0, 0, 100, 20)},
         false, 1},
        {"a narrowing clip beyond the engine's range", "0 0 50 50 re W n -1 -1 100000000000000000000 9 re W n " + band,
         {QRectF(0, 0, 50, 20)}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.content);
        const QList<PathShape*> drawn = paths();
        ASSERT_EQ(drawn.size(), c.boxes.size());
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            const Rect2 box = drawn[i]->Bounds();
            const QRectF& expected = c.boxes[i];
            EXPECT_NEAR(box.x, expected.x() * kPointMm, 0.01);
            EXPECT_NEAR(box.y, expected.y() * kPointMm, 0.01);
            EXPECT_NEAR(box.x + box.w, expected.right() * kPointMm, 0.01);
            EXPECT_NEAR(box.y + box.h, expected.bottom() * kPointMm, 0.01);
            const bool curves = std::any_of(drawn[i]->prims.begin(), drawn[i]->prims.end(),
                                            [](const PathPrim& p) { return p.isBezier(); });
            EXPECT_EQ(curves, c.curveKept);
        }
        EXPECT_EQ(translator->warnings.lines().size(), c.warnings) << translator->warnings.lines().join('\n').toStdString();
    }
}
