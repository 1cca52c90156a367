#include "CanvasFixture.h"

#include "CoreGui/shapes/GroupFixtures.h"

#include "shapes/BitmapShape.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

namespace {

// The canvas's drawing of a project with an outline, a text, a bitmap, a
// virtual array and a shape on a hidden layer, checked on the screenshot as
// saved to a file.
class CanvasScreenshot : public CanvasFixture
{
protected:
    static constexpr QRgb ImageColour = qRgb(10, 200, 30);

    void SetUp() override
    {
        CanvasFixture::SetUp();
        stopFrameClock(); // the screenshots compare whole frames
        outline = add(groupfix::square(20, 20, 20), OutlineLayer);

        text = tagged(new TextShape, 2, TextLayer);
        text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        text->height = 12.0f;
        text->SetText(QStringLiteral("Corvane"));
        text->transform.translate({20, 100});
        text->invalidate();
        doc().AddShape(text, true);

        bitmap = tagged(new BitmapShape, 3, -1);
        bitmap->cutSetting = layerSettingAt(ImageLayer, true);
        QImage pixels(200, 100, QImage::Format_RGB32);
        pixels.fill(ImageColour);
        pixels.setDotsPerMeterX(10000);
        pixels.setDotsPerMeterY(10000);
        ASSERT_TRUE(bitmap->SetImage(pixels, false, true));
        bitmap->FitToImage();
        bitmap->SetTransform(XForm(Point2(140, 110)));
        doc().AddShape(bitmap, true);

        source = add(groupfix::square(60, 20, 10), ArrayLayer);
        array = tagged(new ArrayShape, 5, -1);
        array->params.numCols = 3;
        array->params.colSpace = 5.0f;
        array->AddSources({source});
        doc().AddShape(array, true);

        layerSettingAt(HiddenLayer, false)->hide = true;
        hidden = add(groupfix::square(120, 20, 20), HiddenLayer);
    }

    Shape* add(Shape* s, int layer)
    {
        tagged(s, ++serial, layer);
        doc().AddShape(s, true);
        return s;
    }
    static QColor colourOf(int layer) { return layerColorAt(unsigned(layer))->color; }

    // Pixels of the colour inside the document rectangle.
    int countIn(const QImage& image, const Rect2& area, QRgb colour) const
    {
        const QRect r = QRectF(canvas->mapToWidget(QPointF(area.x, area.y + area.h)),
                               canvas->mapToWidget(QPointF(area.x + area.w, area.y)))
                            .normalized()
                            .toAlignedRect();
        int n = 0;
        for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y) {
            for (int x = std::max(r.left(), 0); x <= std::min(r.right(), image.width() - 1); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                    ++n;
            }
        }
        return n;
    }

    QImage savedScreenshot()
    {
        prefs->Antialiasing = false; // exact layer colours on the pixels
        const QString file = dir.filePath(QStringLiteral("canvas.png"));
        EXPECT_TRUE(canvas->grab().save(file));
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    enum : int { OutlineLayer = 0, TextLayer = 1, ImageLayer = 2, ArrayLayer = 3, HiddenLayer = 4 };
    int serial = 10;
    QTemporaryDir dir;
    Shape* outline = nullptr;
    TextShape* text = nullptr;
    BitmapShape* bitmap = nullptr;
    Shape* source = nullptr;
    ArrayShape* array = nullptr;
    Shape* hidden = nullptr;
};

TEST_F(CanvasScreenshot, ShowsEachKindAndLeavesHiddenLayersOut)
{
    const QImage shot = savedScreenshot();
    ASSERT_FALSE(shot.isNull());
    ASSERT_NE(colourOf(HiddenLayer), colourOf(OutlineLayer));

    // The square's outline: its four sides, 20 mm = 80 pixels each.
    Rect2 square = outline->Bounds();
    square.inflate(0.5f);
    EXPECT_GE(countIn(shot, square, colourOf(OutlineLayer).rgb()), 4 * 70);
    // The text's glyphs in its layer colour.
    EXPECT_GT(countIn(shot, text->Bounds(), colourOf(TextLayer).rgb()), 100);
    // The bitmap's own pixels fill its area.
    Rect2 picture = bitmap->Bounds();
    picture.inflate(-1.0f);
    const int inside = countIn(shot, picture, ImageColour);
    EXPECT_GT(inside, int(picture.w * picture.h * Zoom * Zoom * 0.95));
    // The source and each copy of the array.
    const QList<QList<XForm>> placements = array->Placements();
    ASSERT_EQ(placements.size(), 1);
    ASSERT_EQ(placements[0].size(), 3);
    for (const XForm& cell : placements[0]) {
        Rect2 copy = source->Bounds();
        copy.x += cell.dx;
        copy.y += cell.dy;
        copy.inflate(0.5f);
        EXPECT_GE(countIn(shot, copy, colourOf(ArrayLayer).rgb()), 4 * 30) << "copy at " << cell.dx;
    }
    // Nothing of the hidden layer.
    Rect2 gone = hidden->Bounds();
    gone.inflate(1.0f);
    EXPECT_EQ(countIn(shot, gone, colourOf(HiddenLayer).rgb()), 0);
    layerSettingAt(HiddenLayer, false)->hide = false;
    EXPECT_GT(countIn(savedScreenshot(), gone, colourOf(HiddenLayer).rgb()), 0);
}

TEST_F(CanvasScreenshot, FilledViewFillsClosedOutlines)
{
    prefs->FilledView = true;
    const QImage shot = savedScreenshot();
    const Point2 centre(33, 33); // inside the square, off the grid lines
    const QPoint p = canvas->mapToWidget(QPointF(centre.x, centre.y)).toPoint();
    EXPECT_NE(shot.pixel(p) & 0xFFFFFF, 0xFFFFFFu);
    prefs->FilledView = false;
    EXPECT_EQ(savedScreenshot().pixel(p) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(CanvasScreenshot, FlashingLayerAlternatesAndEnds)
{
    Rect2 square = outline->Bounds();
    square.inflate(0.5f);
    canvas->setFlashLayer(layerSettingAt(OutlineLayer, false), 2);
    const QImage black = savedScreenshot(); // count 2: black
    EXPECT_GE(countIn(black, square, qRgb(0, 0, 0)), 4 * 70);
    canvas->advanceFlash();
    const QImage white = savedScreenshot(); // count 1: white
    EXPECT_EQ(countIn(white, square, qRgb(0, 0, 0)), 0);
    EXPECT_EQ(countIn(white, square, colourOf(OutlineLayer).rgb()), 0);
    canvas->advanceFlash(); // the end: the layer's own colour again
    EXPECT_GE(countIn(savedScreenshot(), square, colourOf(OutlineLayer).rgb()), 4 * 70);
}

// With "Reduce Motion" the flashed layer does not flicker: it stays black for
// the flash, then takes its own colour again.
TEST_F(CanvasScreenshot, WithReducedMotionTheFlashedLayerStaysBlack)
{
    prefs->ReduceMotion = true;
    Rect2 square = outline->Bounds();
    square.inflate(0.5f);
    canvas->setFlashLayer(layerSettingAt(OutlineLayer, false), 2);
    EXPECT_GE(countIn(savedScreenshot(), square, qRgb(0, 0, 0)), 4 * 70);
    canvas->advanceFlash();
    EXPECT_GE(countIn(savedScreenshot(), square, qRgb(0, 0, 0)), 4 * 70) << "no white step";
    canvas->advanceFlash();
    EXPECT_GE(countIn(savedScreenshot(), square, colourOf(OutlineLayer).rgb()), 4 * 70);
}

// While the selection is dragged the canvas paints the rest from a picture
// kept for the drag. Every frame matches a full repaint pixel for pixel: after
// a plain step, which reuses the picture, and after a change of whatever the
// picture shows, which must paint it again.
TEST_F(CanvasScreenshot, DragFramesMatchAFullRepaint)
{
    const auto fullRepaint = [&] {
        appStartupRecord().interactiveDragActive = false;
        const QImage image = frame();
        appStartupRecord().interactiveDragActive = true;
        return image;
    };
    const QPoint from = at(20, 30);
    QPoint pointer = from;
    const auto moveBy = [&](const QPoint& delta) {
        pointer += delta;
        send(QEvent::MouseMove, pointer, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a drag step", [&] { moveBy({6, -4}); }},
        {"the zoom", [&] { canvas->zoomBy(1.25); }},
        {"a pan", [&] { canvas->panBy({-15, 10}); }},
        {"the flashing layer", [&] { canvas->setFlashLayer(layerSettingAt(TextLayer, false), 3); }},
        {"a flash tick", [&] { canvas->advanceFlash(); }},
        {"the dark background", [&] { prefs->DarkBackground = true; }},
        {"the grid", [&] { prefs->GridSpacing = 5.0f; }},
        {"an unselected shape", [&] {
             text->transform.translate({5, 0});
             text->invalidate();
             canvas->projectChanged();
         }},
        {"the widget size", [&] { canvas->resize(700, 500); }},
    };

    select({outline});
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    moveBy({0, -120}); // 30 mm up, clear of the other shapes
    ASSERT_TRUE(appStartupRecord().interactiveDragActive);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const QImage before = frame(); // the picture made for the current state
        change.apply();
        const QImage during = frame();
        EXPECT_NE(during, before); // each change shows
        EXPECT_EQ(during, fullRepaint());
    }
    send(QEvent::MouseButtonRelease, pointer, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(appStartupRecord().interactiveDragActive);
}

} // namespace

namespace {

using CanvasMarks = CanvasFixture;

QImage shotOf(EditWindow& canvas)
{
    return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The camera picture lies under the design at the dock's opacity; the canvas
// owns it until it is cleared.
TEST_F(CanvasMarks, CameraOverlayIsDrawnWithItsOpacity)
{
    BitmapShape* overlay = blackPicture(Point2(100, 75));
    QSignalSpy present(canvas.get(), &EditWindow::backgroundOverlayChanged);
    canvas->setBackgroundOverlay(overlay);
    ASSERT_EQ(present.size(), 1);
    EXPECT_TRUE(present.takeFirst().at(0).toBool());
    const QPoint middle = at(101.5, 76.5);
    EXPECT_EQ(qGray(shotOf(*canvas).pixel(middle)), 0);
    canvas->setOverlayOpacity(0.5f);
    EXPECT_NEAR(qGray(shotOf(*canvas).pixel(middle)), 127, 3);
    canvas->clearBackgroundOverlay();
    EXPECT_EQ(canvas->backgroundOverlay(), nullptr);
    EXPECT_FALSE(present.takeFirst().at(0).toBool());
    EXPECT_EQ(qGray(shotOf(*canvas).pixel(middle)), 255);
}

TEST_F(CanvasMarks, LaserHeadMarkerOnlyWhileShown)
{
    canvas->setLaserMarker(92.5, 72.5); // off the grid lines
    const QPoint head = at(92.5, 72.5);
    EXPECT_EQ(shotOf(*canvas).pixel(head) & 0xFFFFFF, 0xFFFFFFu);
    canvas->setShowLaserPosition(true);
    EXPECT_NE(shotOf(*canvas).pixel(head) & 0xFFFFFF, 0xFFFFFFu);
    canvas->setLaserMarker(112.5, 82.5); // follows the reported position
    EXPECT_EQ(shotOf(*canvas).pixel(head) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(shotOf(*canvas).pixel(at(112.5, 82.5)) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(CanvasMarks, JobBoundsAndTargetsComeFromTheirOwners)
{
    bool targetsDrawn = false;
    canvas->setTargetOverlay([&](QPainter&, const QTransform& view) {
        targetsDrawn = view.map(QPointF(100, 75)) == QPointF(400, 300);
    });
    // The job's left edge at 82.5 mm, between grid lines.
    const QImage without = shotOf(*canvas);
    EXPECT_TRUE(targetsDrawn);
    canvas->setJobBounds([](Rect2& r) {
        r = Rect2(82.5f, 62.5f, 40, 30);
        return true;
    });
    const QImage with = shotOf(*canvas);
    int marked = 0;
    for (int y = at(82.5, 90).y(); y <= at(82.5, 65).y(); ++y)
        marked += with.pixel(at(82.5, 0).x(), y) != without.pixel(at(82.5, 0).x(), y);
    EXPECT_GT(marked, 40); // a dashed line over 25 mm = 100 pixels
}

} // namespace
