#include "SvgImportFixture.h"
#include "TestPaths.h"

#include "shapes/path/PathShape.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>

// Each fixture under tests/data/svg/fidelity/ shows one rule of SVG's
// drawing model. Its shapes as imported, filled, must cover what librsvg's
// rendering of the file covers (intersection over union of at least 0.95 at
// 10 pixels per millimetre), and their bounds must be the box worked out by
// hand from the file (within 0.01 mm). Where librsvg 2.54 cannot read a
// construct (units of CSS 3, the transform property), it draws a reference
// file beside the fixture ("name.reference.svg") that says the same by hand
// in what it reads.

namespace {

constexpr double kPixelsPerMm = 10.0;

struct FidelityCase {
    const char* file;
    Rect2 box;          // on the page in millimetres, y down; empty: nothing is imported
    QStringList skipped; // the warning lines the import gives
    bool byReference = false; // librsvg draws name.reference.svg
    bool boxOfLibrsvg = false; // glyph outlines: the box is librsvg's, within a pixel
};

class SvgFidelity : public SvgImportFixture
{
protected:
    static QString fixturePath(const QString& name)
    {
        return testpaths::testData(QStringLiteral("svg/fidelity/")) + name;
    }

    QImage rsvgCoverage(const QString& name)
    {
        const QString out = temp.filePath(name + ".png");
        QProcess rsvg;
        // At 96 dots per inch absolute units in user space are CSS's (librsvg converts them at
        // its resolution); the zoom gives the 10 pixels per millimetre.
        rsvg.start(QStringLiteral("rsvg-convert"),
                   {QStringLiteral("--dpi-x"), QStringLiteral("96"), QStringLiteral("--dpi-y"), QStringLiteral("96"),
                    QStringLiteral("--zoom"), QString::number(kPixelsPerMm * 25.4 / 96.0, 'f', 7), QStringLiteral("-o"), out,
                    fixturePath(name)});
        EXPECT_TRUE(rsvg.waitForFinished(60000));
        EXPECT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
        return QImage(out).convertToFormat(QImage::Format_ARGB32);
    }

    // The imported shapes filled on a page of the given size: each its own
    // non-zero area, a text's glyph outlines together even-odd (their counters open).
    static QImage ourCoverage(Shape* imported, const QSize& size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Document millimetres (y up) to page pixels (y down).
        painter.setTransform(QTransform(kPixelsPerMm, 0.0, 0.0, -kPixelsPerMm, 0.0, 0.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (Shape* leaf : leaves(imported)) {
            QList<PathShape*> paths;
            leaf->CollectPaths(paths, 0.002f, XForm());
            QPainterPath glyphs;
            glyphs.setFillRule(Qt::OddEvenFill);
            for (PathShape* path : paths) {
                const QPainterPath outline = path->transform.toQTransform().map(path->ToPainterPath());
                if (leaf->GetType() == ShapeKind::Text) {
                    glyphs.addPath(outline);
                } else {
                    QPainterPath area = outline;
                    area.setFillRule(Qt::WindingFill);
                    painter.drawPath(area);
                }
                delete path;
            }
            painter.drawPath(glyphs);
        }
        return image;
    }

    static bool covered(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) >= 128; }

    // Intersection over union of the covered pixels, and the box of theirs.
    static double intersectionOverUnion(const QImage& theirs, const QImage& ours, QRect& theirBox)
    {
        qint64 both = 0, either = 0;
        for (int y = 0; y < theirs.height(); ++y)
            for (int x = 0; x < theirs.width(); ++x) {
                const bool a = covered(theirs, x, y);
                const bool b = covered(ours, x, y);
                both += a && b;
                either += a || b;
                if (a)
                    theirBox = theirBox.united(QRect(x, y, 1, 1));
            }
        return either ? double(both) / double(either) : 1.0;
    }

    void check(const FidelityCase& c)
    {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        const QImage theirs = rsvgCoverage(c.byReference ? QString(name).replace(".svg", ".reference.svg") : name);
        ASSERT_FALSE(theirs.isNull());
        std::unique_ptr<Shape> imported = import(fixture(QStringLiteral("fidelity/") + name));
        EXPECT_EQ(translator->warnings.lines(), c.skipped);
        if (c.box.w <= 0.0f && !c.boxOfLibrsvg) {
            EXPECT_EQ(imported, nullptr);
            return;
        }
        ASSERT_NE(imported, nullptr);
        const QImage ours = ourCoverage(imported.get(), theirs.size());
        QRect theirBox;
        const double iou = intersectionOverUnion(theirs, ours, theirBox);
        EXPECT_GE(iou, 0.95) << "IoU " << iou << ": " << "librsvg covers " << theirBox.x() / kPixelsPerMm << ", " << theirBox.y() / kPixelsPerMm
                             << " size " << theirBox.width() / kPixelsPerMm << " x " << theirBox.height() / kPixelsPerMm;
        // Page (y down) to document (y up) millimetres.
        const Rect2 b = imported->Bounds();
        if (c.boxOfLibrsvg) {
            const float pixel = float(1.0 / kPixelsPerMm);
            EXPECT_NEAR(b.x, theirBox.x() * pixel, pixel);
            EXPECT_NEAR(-(b.y + b.h), theirBox.y() * pixel, pixel);
            EXPECT_NEAR(b.w, theirBox.width() * pixel, pixel);
            EXPECT_NEAR(b.h, theirBox.height() * pixel, pixel);
            return;
        }
        EXPECT_NEAR(b.x, c.box.x, 0.01f);
        EXPECT_NEAR(b.y, -(c.box.y + c.box.h), 0.01f);
        EXPECT_NEAR(b.w, c.box.w, 0.01f);
        EXPECT_NEAR(b.h, c.box.h, 0.01f);
    }
};

TEST_F(SvgFidelity, ImportedShapesCoverWhatLibrsvgDraws)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        GTEST_FAIL() << "rsvg-convert is missing (scripts/install-deps installs librsvg2-bin)";
    const FidelityCase cases[] = {
        {"paint-servers.svg", Rect2(10.0f, 10.0f, 45.0f, 25.0f), {}},
        {"colours.svg", Rect2(5.0f, 5.0f, 90.0f, 20.0f), {}},
        {"use-targets.svg", Rect2(5.0f, 5.0f, 70.0f, 10.0f), {}},
        {"use-sizes.svg", Rect2(5.0f, 5.0f, 55.0f, 17.5f), {}},
        {"percentages.svg", Rect2(10.0f, 5.0f, 80.0f, 35.0f), {}},
        {"ellipse-radii.svg", Rect2(15.0f, 5.0f, 53.0f, 16.0f), {}},
        {"degenerate-sizes.svg", Rect2(40.0f, 10.0f, 10.0f, 10.0f), {}},
        {"root-meet.svg", Rect2(10.0f, 0.0f, 40.0f, 40.0f), {}},
        {"root-slice.svg", Rect2(0.0f, 0.0f, 60.0f, 30.0f), {}},
        {"root-none.svg", Rect2(0.0f, 0.0f, 60.0f, 40.0f), {}},
        {"nested-svg.svg", Rect2(10.0f, 10.0f, 80.0f, 30.0f), {}},
        {"display.svg", Rect2(30.0f, 10.0f, 30.0f, 10.0f), {}},
        {"link.svg", Rect2(10.0f, 10.0f, 20.0f, 10.0f), {}},
        {"units.svg", Rect2(0.0f, 0.0f, 70.0f, 30.0f), {}},
        {"units-css3.svg", Rect2(22.0f, 0.0f, 48.0f, 30.0f), {}, true},
        {"path-data.svg", Rect2(5.0f, 5.0f, 65.0f, 20.0f), {}},
        {"points-data.svg", Rect2(5.0f, 5.0f, 65.0f, 10.0f), {}, true},
        {"css-transform.svg", Rect2(20.0f, 10.0f, 20.0f, 10.0f), {}, true},
        {"clip-path.svg", Rect2(12.0f, 2.0f, 43.0f, 16.0f), {}},
        {"entity.svg", Rect2(5.0f, 5.0f, 45.0f, 10.0f), {}},
        {"use-loop.svg", Rect2(10.0f, 10.0f, 20.0f, 10.0f), {"references that lead back to themselves (#u2, #g1), not imported: 2"}},
        {"clip-loops.svg", Rect2(5.0f, 0.0f, 35.0f, 20.0f), {"references that lead back to themselves (#self, #a), not imported: 2"}},
        {"paint-loop.svg", Rect2(30.0f, 5.0f, 20.0f, 10.0f), {"references that lead back to themselves (#left), not imported: 1"}},
        {"clip-star.svg", Rect2(5.49f, 2.0f, 49.02f, 18.09f), {}},
        {"clip-invalid.svg", Rect2(5.0f, 22.0f, 50.0f, 5.0f),
         {"clip path content that SVG does not draw (groups, switches, images, uses of them), left out of its clip: 3"}},
        {"unpainted.svg", Rect2(35.0f, 5.0f, 10.0f, 10.0f),
         {"shapes painted without opacity (transparent, alpha or opacity of 0), not imported: 4"}},
        {"root-hidden.svg", Rect2(), {"a drawing hidden whole (display none on its root), not imported: 1"}},
        {"switch-hidden.svg", Rect2(35.0f, 20.0f, 10.0f, 5.0f),
         {"switches whose chosen content is hidden (display none), not imported: 1"}},
        {"foreign.svg", Rect2(35.0f, 5.0f, 10.0f, 10.0f),
         {"elements of another XML namespace (x:rect), not imported: 1", "elements of another XML namespace (g), not imported: 1"}},
        {"nested-svg-clip.svg", Rect2(5.0f, 5.0f, 40.0f, 10.0f), {}},
        {"root-unsized.svg", Rect2(0.0f, 0.0f, 25.4f, 12.7f), {}},
        {"css-selectors.svg", Rect2(20.0f, 5.0f, 25.0f, 20.0f), {}},
        {"path-stop.svg", Rect2(5.0f, 5.0f, 10.0f, 10.0f), {}},
        {"rect-radii.svg", Rect2(5.0f, 5.0f, 53.0f, 20.0f), {}},
    };
    for (const FidelityCase& c : cases)
        check(c);
}

TEST_F(SvgFidelity, TextStandsWhereLibrsvgDrawsIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        GTEST_FAIL() << "rsvg-convert is missing (scripts/install-deps installs librsvg2-bin)";
    check({"text.svg", Rect2(), {}, false, true});
}

TEST_F(SvgFidelity, AFileOfEveryConstructImportsInOneGo)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        GTEST_FAIL() << "rsvg-convert is missing (scripts/install-deps installs librsvg2-bin)";
    // Only the filter is named: its shape comes in without the blur.
    check({"everything.svg", Rect2(), {"filter effects, imported without them: 1"}, true, true});
    // Counted by hand: 9 paints, 8 uses, 7 sizes, 8 of data, display, links, entities, clips and
    // filters (the path has two subpaths), 4 runs of text.
    std::unique_ptr<Shape> imported = import(fixture(QStringLiteral("fidelity/everything.svg")));
    EXPECT_EQ(leaves(imported.get()).size(), 36);
}

TEST_F(SvgFidelity, AStarClipsToItsNonZeroAreaUnlessItsRuleIsEvenOdd)
{
    // The non-zero star leaves one outline of ten corners, not the pieces its
    // edges cross into; the even-odd one leaves its five points (outlines of
    // three corners each, those that touch joined at their tips), no pentagon.
    std::unique_ptr<Shape> imported = import(fixture(QStringLiteral("fidelity/clip-star.svg")));
    QList<PathShape*> nonZero, evenOdd;
    for (Shape* leaf : leaves(imported.get())) {
        ASSERT_EQ(leaf->GetType(), ShapeKind::Path);
        auto* path = static_cast<PathShape*>(leaf);
        EXPECT_TRUE(path->IsClosed());
        (path->Bounds().x < 30.0f ? nonZero : evenOdd).append(path);
    }
    ASSERT_EQ(nonZero.size(), 1);
    EXPECT_EQ(nonZero.first()->verts.size(), 10);
    qsizetype corners = 0;
    float area = 0.0f;
    for (PathShape* points : std::as_const(evenOdd)) {
        corners += points->verts.size();
        area += std::abs(points->SignedArea());
    }
    EXPECT_EQ(corners, 15);
    // The points of a regular star hold 0.69 of its area, the pentagon the rest.
    const float star = std::abs(nonZero.first()->SignedArea());
    EXPECT_GT(area, 0.65f * star);
    EXPECT_LT(area, 0.73f * star) << "the pentagon is outside";
}

TEST_F(SvgFidelity, ClipContentIsItsGeometryAndOpenLinesComeInAsTheirPartsInside)
{
    // A clip child without paint still clips; a line and a polyline under a
    // clip come in open, cut at the clip's edges (x 30 to 50).
    std::unique_ptr<Shape> imported = import(fixture(QStringLiteral("fidelity/clip-content.svg")));
    EXPECT_TRUE(translator->warnings.isEmpty()) << translator->warnings.lines().join('\n').toStdString();
    QList<Shape*> closed, open;
    for (Shape* leaf : leaves(imported.get()))
        (leaf->IsClosed() ? closed : open).append(leaf);
    ASSERT_EQ(closed.size(), 1);
    const Rect2 square = closed.first()->Bounds();
    EXPECT_NEAR(square.x, 5.0f, 0.01f);
    EXPECT_NEAR(square.w, 10.0f, 0.01f);
    EXPECT_NEAR(square.h, 10.0f, 0.01f);
    ASSERT_EQ(open.size(), 2);
    for (Shape* line : std::as_const(open)) {
        const Rect2 b = line->Bounds();
        EXPECT_NEAR(b.x, 30.0f, 0.01f);
        EXPECT_NEAR(b.x + b.w, 50.0f, 0.01f);
    }
    const Rect2 straight = open.first()->Bounds();
    EXPECT_NEAR(straight.y, -10.0f, 0.01f);
    EXPECT_NEAR(straight.h, 0.0f, 0.01f);
    ASSERT_EQ(open.first()->GetType(), ShapeKind::Path);
    EXPECT_EQ(static_cast<PathShape*>(open.first())->verts.size(), 2);
}

TEST_F(SvgFidelity, WhatCannotBeTakenIsNamedInTheWarnings)
{
    // Each kind a line with its count; the rest of the file still imports.
    struct WarningCase {
        const char* name;
        QByteArray content;
        QString line;
    };
    const QByteArray keep = "<rect x=\"50\" width=\"1\" height=\"1\" fill=\"red\"/>";
    const WarningCase cases[] = {
        {"filters", "<rect width=\"1\" height=\"1\" filter=\"url(#f)\"/><g filter=\"url(#f)\"/>",
         "filter effects, imported without them: 2"},
        {"masks", "<rect width=\"1\" height=\"1\" mask=\"url(#m)\"/>", "masks, imported without them: 1"},
        {"markers of a group's paths", "<g marker-end=\"url(#m)\"><path d=\"M0 0 L5 5\" stroke=\"red\"/></g>",
         "markers, imported without them: 1"},
        {"HTML", "<foreignObject width=\"5\" height=\"5\"/>", "foreign objects (HTML content), not imported: 1"},
        {"text on a path", "<path id=\"p\" d=\"M0 0 L9 0\" fill=\"none\"/><text fill=\"red\"><textPath href=\"#p\">A</textPath></text>",
         "text on a path, laid out on a straight line: 1"},
        {"a use of nothing", "<use href=\"#nowhere\"/>", "uses of elements the file does not hold: 1"},
        {"a use inside its target", "<g id=\"g\"><rect width=\"1\" height=\"1\" fill=\"red\"/><use href=\"#g\"/></g>",
         "references that lead back to themselves (#g), not imported: 1"},
        {"a damaged picture", "<image width=\"5\" height=\"5\" href=\"data:image/png;base64,AAAA\"/>",
         "images that could not be read (addresses, files outside the file's folder, damaged pictures), not "
         "imported: 1"},
        {"an address", "<image width=\"5\" height=\"5\" href=\"https://127.0.0.1/a.png\"/>",
         "images that could not be read (addresses, files outside the file's folder, damaged pictures), not "
         "imported: 1"},
        {"an absurd size", "<rect width=\"1e30\" height=\"1\" fill=\"red\"/>",
         "shapes beyond the reach of a machine (absurd sizes or positions), not imported: 1"},
        {"an unreadable transform", "<rect width=\"1\" height=\"1\" fill=\"red\" transform=\"bend(3)\"/>",
         "transforms that could not be read, imported without them: 1"},
        {"rotated characters", "<text fill=\"red\" rotate=\"30\">A</text>", "rotated characters, laid out upright: 1"},
        {"a text length", "<text fill=\"red\"><tspan textLength=\"40\">A</tspan></text>",
         "text stretched to a length, laid out at its own width: 1"},
        {"a stroke without opacity and no fill",
         "<rect width=\"1\" height=\"1\" fill=\"none\" stroke=\"red\" stroke-opacity=\"0\"/>",
         "shapes painted without opacity (transparent, alpha or opacity of 0), not imported: 1"},
        {"a fill of zero alpha in hexadecimal", "<rect width=\"1\" height=\"1\" fill=\"#ff000000\"/>",
         "shapes painted without opacity (transparent, alpha or opacity of 0), not imported: 1"},
        {"a clip path of a group", "<clipPath id=\"c\"><g><rect width=\"5\" height=\"5\"/></g></clipPath><rect width=\"5\" height=\"5\" fill=\"red\" clip-path=\"url(#c)\"/>",
         "clip path content that SVG does not draw (groups, switches, images, uses of them), left out of its clip: 1"},
        {"text in a clip path", "<clipPath id=\"c\"><text>A</text></clipPath><rect width=\"5\" height=\"5\" fill=\"red\" clip-path=\"url(#c)\"/>",
         "clip paths that cannot be applied exactly (text or images), imported unclipped: 1"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Shape> imported = import(svg("", c.content + keep));
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(translator->warnings.lines(), QStringList{c.line});
    }
}

} // namespace
