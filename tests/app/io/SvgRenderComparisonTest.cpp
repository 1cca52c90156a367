#include "SvgImportFixture.h"

#include "render/ShapeImageRenderer.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

// The fixtures rendered by librsvg's rsvg-convert and our import rendered by
// the shape renderer, both at 10 pixels per millimetre on the page: the ink
// must lie in the same box (within 2 pixels) and differ in under 1 % of its
// pixels once each side is widened by 2 pixels.

namespace {

constexpr float kPixelsPerMm = 10.0f;
constexpr int kBoundsTolerance = 2;
constexpr int kDilation = 2;

using InkMask = std::vector<std::vector<bool>>;

// Dark, mostly opaque pixels.
bool isInk(QRgb pixel)
{
    return qAlpha(pixel) >= 64 && qGray(pixel) < 160;
}

struct Ink {
    InkMask mask;
    QRect box;
    qint64 count = 0;
};

Ink emptyInk(const QSize& size)
{
    return {InkMask(size.height(), std::vector<bool>(size.width(), false)), {}, 0};
}

void addInk(Ink& ink, int x, int y)
{
    if (y < 0 || y >= int(ink.mask.size()) || x < 0 || x >= int(ink.mask[0].size()) || ink.mask[y][x])
        return;
    ink.mask[y][x] = true;
    ink.box = ink.box.united(QRect(x, y, 1, 1));
    ++ink.count;
}

Ink inkOf(const QImage& image)
{
    Ink ink = emptyInk(image.size());
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (isInk(argb.pixel(x, y)))
                addInk(ink, x, y);
    return ink;
}

// Our render placed on the page: document millimetres (y up) to page pixels.
Ink inkOnPage(const QImage& render, const Rect2& area, const QSize& page)
{
    Ink ink = emptyInk(page);
    const QImage argb = render.convertToFormat(QImage::Format_ARGB32);
    for (int j = 0; j < argb.height(); ++j)
        for (int i = 0; i < argb.width(); ++i) {
            if (!isInk(argb.pixel(i, j)))
                continue;
            const double mmX = area.x + (i + 0.5) / argb.width() * area.w;
            const double mmY = area.y + area.h - (j + 0.5) / argb.height() * area.h;
            addInk(ink, int(std::floor(mmX * kPixelsPerMm)), int(std::floor(-mmY * kPixelsPerMm)));
        }
    return ink;
}

// Ink of a that lies farther than the dilation from any ink of b.
qint64 inkAwayFrom(const Ink& a, const Ink& b)
{
    qint64 away = 0;
    const int h = int(a.mask.size());
    const int w = h ? int(a.mask[0].size()) : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a.mask[y][x])
                continue;
            bool near = false;
            for (int dy = -kDilation; dy <= kDilation && !near; ++dy)
                for (int dx = -kDilation; dx <= kDilation && !near; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    near = yy >= 0 && yy < h && xx >= 0 && xx < w && b.mask[yy][xx];
                }
            away += near ? 0 : 1;
        }
    return away;
}

class SvgRenderComparison : public SvgImportFixture
{
protected:
    QImage rsvgRender(const QString& name, const QStringList& scaleArguments)
    {
        const QString out = temp.filePath(name + ".png");
        QProcess rsvg;
        rsvg.start(QStringLiteral("rsvg-convert"),
                   scaleArguments + QStringList{QStringLiteral("-o"), out, QStringLiteral(CORVANE_TEST_DATA "/svg/") + name});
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

        const Ink theirs = inkOf(reference);
        const Ink mine = inkOnPage(ours, renderer.areaRect, reference.size());
        ASSERT_GT(theirs.count, 0);
        ASSERT_GT(mine.count, 0);
        EXPECT_NEAR(mine.box.left(), theirs.box.left(), kBoundsTolerance);
        EXPECT_NEAR(mine.box.top(), theirs.box.top(), kBoundsTolerance);
        EXPECT_NEAR(mine.box.right(), theirs.box.right(), kBoundsTolerance);
        EXPECT_NEAR(mine.box.bottom(), theirs.box.bottom(), kBoundsTolerance);
        const qint64 differing = inkAwayFrom(mine, theirs) + inkAwayFrom(theirs, mine);
        EXPECT_LT(double(differing) / double(mine.count + theirs.count), 0.01)
            << differing << " of " << mine.count << " + " << theirs.count << " ink pixels differ";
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
