#include "AiImportFixture.h"
#include "TestPaths.h"

#include "InkCompare.h"

#include "render/ShapeImageRenderer.h"
#include "shapes/GroupShape.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

// PDFs written by rsvg-convert (tests/data/pdf/make-fixtures.py) rendered by
// poppler's pdftocairo and our import rendered by the shape renderer, both
// at 10 pixels per millimetre on the page: the ink must lie in the same box
// (within 2 pixels) and differ in under 1 % of its pixels once each side is
// widened by 2 pixels.

using namespace inkcompare;

namespace {

const QString fixtureFolder = testpaths::testData(QStringLiteral("pdf/"));

// How our render must match poppler's: the ink within 2 pixels (against
// pdftocairo), or the filled area at an IoU of 0.95 or more (against pdftoppm).
enum class Match { SameInk, SameArea };

class PdfRenderComparison : public AiImportTest
{
protected:
    QImage popplerRender(const QString& name, const QString& tool)
    {
        const QString prefix = path(name);
        QProcess poppler;
        poppler.start(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("254"),
                             QStringLiteral("-singlefile"), fixtureFolder + name, prefix});
        EXPECT_TRUE(poppler.waitForFinished(60000));
        EXPECT_EQ(poppler.exitCode(), 0) << poppler.readAllStandardError().toStdString();
        return QImage(prefix + QStringLiteral(".png"));
    }

    // Mode 0 draws outlines and images, mode 1 fills each layer's closed outlines.
    // pageHeight: the page's height in millimetres. The import stays in lastImport.
    // minimumIoU: for Match::SameArea.
    void compare(const QString& name, int renderMode, double pageHeight, Match match = Match::SameInk,
                 double minimumIoU = 0.95)
    {
        SCOPED_TRACE(name.toStdString());
        const QImage reference =
            popplerRender(name, match == Match::SameInk ? QStringLiteral("pdftocairo") : QStringLiteral("pdftoppm"));
        ASSERT_FALSE(reference.isNull());
        QFile file(fixtureFolder + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        lastImport = import(file.readAll());
        ASSERT_NE(lastImport, nullptr);
        ShapeImageRenderer renderer;
        renderer.dpi = 254;
        renderer.renderMode = renderMode;
        renderer.colour = Qt::black;
        const QImage ours = renderShapesToImage(renderer, {lastImport.get()});
        ASSERT_FALSE(ours.isNull());

        // The page's top-left corner: PDF space has y up from the page's foot.
        const QPointF pageTopLeft(0.0, pageHeight);
        // CORVANE_KEEP_RENDERS=<folder> keeps both renders for a look.
        const QString keep = qEnvironmentVariable("CORVANE_KEEP_RENDERS");
        if (!keep.isEmpty()) {
            reference.save(keep + u'/' + name + QStringLiteral(".theirs.png"));
            ours.save(keep + u'/' + name + QStringLiteral(".ours.png"));
        }
        if (match == Match::SameInk)
            expectSameInk(reference, ours, renderer.areaRect, pageTopLeft);
        else
            EXPECT_GE(inkIoU(inkOnPage(ours, renderer.areaRect, reference.size(), pageTopLeft), inkOf(reference)),
                      minimumIoU);
    }

    std::unique_ptr<Shape> lastImport;
};

TEST_F(PdfRenderComparison, RsvgPdfsMatchPoppler)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty())
        GTEST_FAIL() << "pdftocairo is missing (scripts/install-deps installs poppler-utils)";
    compare(QStringLiteral("strokes.pdf"), 0, 50.0);
    compare(QStringLiteral("transforms.pdf"), 0, 50.0);
    compare(QStringLiteral("fills.pdf"), 1, 50.0);
    compare(QStringLiteral("alpha.pdf"), 0, 40.0);
}

// Ghostscript's fills (tests/data/pdf/make-fixtures.py) against pdftoppm's
// rendering, by area: a fill of subpaths the file leaves open (each is closed
// for the fill) and fills cut by clipping paths (the import holds what is
// inside the clip, never the clip outlines).
TEST_F(PdfRenderComparison, GhostscriptFillsMatchPopplerByArea)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_FAIL() << "pdftoppm is missing (scripts/install-deps installs poppler-utils)";
    const double pageHeight = 150.0 * 25.4 / 72.0;
    const struct {
        const char* name;
        int paths; // imported
    } cases[] = {
        {"subpaths.pdf", 3},
        {"clipped.pdf", 3},
    };
    for (const auto& c : cases) {
        compare(QString::fromLatin1(c.name), 1, pageHeight, Match::SameArea);
        ASSERT_NE(lastImport, nullptr);
        EXPECT_EQ(static_cast<GroupShape*>(lastImport.get())->FlattenChildren().size(), c.paths) << c.name;
        EXPECT_TRUE(last->warnings.isEmpty()) << last->warnings.lines().join('\n').toStdString();
    }
}

// Text in the fonts rsvg-convert embeds (tests/data/pdf/text.svg: a CFF
// program, a TrueType one, and a composite font over TrueType for the
// characters outside WinAnsi) arrives as the glyphs' outlines, filled where
// pdftoppm fills them (the glyphs' edges, a large share of thin letters'
// ink, are let off with an IoU of 0.9).
TEST_F(PdfRenderComparison, TextInEmbeddedFontsMatchesPopplerByArea)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_FAIL() << "pdftoppm is missing (scripts/install-deps installs poppler-utils)";
    compare(QStringLiteral("text.pdf"), 1, 80.0, Match::SameArea, 0.9);
    ASSERT_NE(lastImport, nullptr);
    EXPECT_TRUE(last->warnings.isEmpty()) << last->warnings.lines().join('\n').toStdString();
}

// The strokes' colours, in the order drawn, each on the palette layer the
// colour map chose for it. rsvg-convert paints the green line with "B" and
// a black fill, so it is registered under black.
TEST_F(PdfRenderComparison, ColoursLandOnPaletteLayers)
{
    QFile file(fixtureFolder + QStringLiteral("strokes.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<Shape> imported = import(file.readAll());
    ASSERT_NE(imported, nullptr);
    const QList<ImportColorEntry>& entries = last->colorMap.entries();
    QList<QColor> colours;
    for (const ImportColorEntry& entry : entries)
        colours.append(entry.color());
    EXPECT_EQ(colours, (QList<QColor>{Qt::red, Qt::blue, Qt::black}));
    QSet<int> layers;
    for (const ImportColorEntry& entry : entries) {
        ASSERT_GE(entry.paletteIndex, 0);
        layers.insert(entry.paletteIndex);
        for (Shape* shape : entry.shapes)
            EXPECT_EQ(shape->cutSetting, layerSettingAt(entry.paletteIndex, false));
    }
    EXPECT_EQ(layers.size(), 3);
    EXPECT_EQ(static_cast<GroupShape*>(imported.get())->FlattenChildren().size(), 5);
}

} // namespace
