#include "SvgImportFixture.h"
#include "TestPaths.h"

#include "InkCompare.h"

#include "render/ShapeImageRenderer.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

// The fixtures rendered by librsvg's rsvg-convert and our import rendered by
// the shape renderer, both at 10 pixels per millimetre on the page: the ink
// must lie in the same box (within 2 pixels) and differ in under 1 % of its
// pixels once each side is widened by 2 pixels.

using namespace inkcompare;

namespace {

class SvgRenderComparison : public SvgImportFixture
{
protected:
    QImage rsvgRender(const QString& name, const QStringList& scaleArguments)
    {
        const QString out = temp.filePath(name + ".png");
        QProcess rsvg;
        rsvg.start(QStringLiteral("rsvg-convert"),
                   scaleArguments + QStringList{QStringLiteral("-o"), out, testpaths::testData(QStringLiteral("svg/")) + name});
        EXPECT_TRUE(rsvg.waitForFinished(60000));
        EXPECT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
        return QImage(out);
    }

    void compare(const QString& name, const QStringList& scaleArguments)
    {
        SCOPED_TRACE(name.toStdString());
        const QImage reference = rsvgRender(name, scaleArguments);
        ASSERT_FALSE(reference.isNull());
        std::unique_ptr<Shape> imported = import(fixture(name));
        ASSERT_NE(imported, nullptr);
        ShapeImageRenderer renderer;
        renderer.dpi = 254; // 10 pixels per millimetre
        renderer.renderMode = 0;
        renderer.colour = Qt::black;
        const QImage ours = renderShapesToImage(renderer, {imported.get()});
        ASSERT_FALSE(ours.isNull());

        expectSameInk(reference, ours, renderer.areaRect);
    }
};

TEST_F(SvgRenderComparison, FixturesMatchLibrsvg)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        GTEST_FAIL() << "rsvg-convert is missing (scripts/install-deps installs librsvg2-bin)";
    const QStringList millimetres{QStringLiteral("--dpi-x"), QStringLiteral("254"), QStringLiteral("--dpi-y"),
                                  QStringLiteral("254")};
    for (const char* name : {"inkscape-mm.svg", "nested-transforms.svg", "arcs.svg", "use-symbol.svg", "shapes.svg",
                             "embedded-png.svg", "text.svg"})
        compare(QString::fromLatin1(name), millimetres);
    // Illustrator's pixels are points: 10 px/mm is a zoom of 254 / 72 on them.
    compare(QStringLiteral("illustrator-72dpi.svg"), {QStringLiteral("--zoom"), QString::number(254.0 / 72.0, 'f', 6)});
}

} // namespace
