#pragma once

#include "CoreGui/undo/UndoFixture.h"

#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "shapes/BitmapShape.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <memory>

// A canvas of 800 x 600 pixels on the fixture's document, with preferences
// installed (grid snapping to 1 mm on, object snapping off). The view shows
// 4 pixels per millimetre with (100, 75) mm in the middle, so every pixel
// lies on a quarter millimetre.
class CanvasFixture : public UndoFixture
{
protected:
    static constexpr double Zoom = 4.0;

    void SetUp() override
    {
        UndoFixture::SetUp();
        prefs = std::make_unique<Preferences>();
        setGlobalPreferences(prefs.get());
        prefs->setGridSnap(1.0f);
        prefs->setGridSnapEnabled(true);
        prefs->setObjectSnapEnabled(false);
        newCanvas();
    }
    // The canvas made afresh: no picture, outline or painting estimate kept.
    void newCanvas()
    {
        canvas.reset();
        canvas = std::make_unique<EditWindow>();
        canvas->resize(800, 600);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
        canvas->zoomAbout(QPointF(100, 75), 1.0);
        canvas->zoomBy(Zoom / canvas->zoom());
    }
    void TearDown() override
    {
        canvas.reset();
        setGlobalPreferences(nullptr);
        prefs.reset();
        UndoFixture::TearDown();
    }

    // Frames measured on a clock that moves on by the step at every reading:
    // a frame's budget then covers a known number of readings, whatever the
    // machine's speed.
    void stepFrameClock(qint64 stepNs = 1'000'000)
    {
        canvas->setFrameClock([now = std::make_shared<qint64>(0), stepNs] { return *now += stepNs; });
    }
    // Frames measured on a clock that stands still: each does all its work,
    // however loaded the machine, and shows the whole drawing.
    void stopFrameClock()
    {
        canvas->setFrameClock([] { return qint64(0); });
    }

    // One frame into an image of the canvas's size.
    QImage frame()
    {
        QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        canvas->render(painter);
        return image;
    }
    // Frames until one shows the whole drawing; a picture too large for one
    // frame takes several, each painting a part of it.
    QImage completeFrame()
    {
        QImage image = frame();
        for (int i = 0; i < 2000 && !canvas->pictureComplete(); ++i)
            image = frame();
        EXPECT_TRUE(canvas->pictureComplete());
        return image;
    }
    // What a canvas that kept no picture and no outline paints now.
    QImage freshFrame()
    {
        canvas->forgetShapes();
        return completeFrame();
    }

    // A black camera picture of 10 x 10 mm (100 x 100 pixels) centred on the point.
    static BitmapShape* blackPicture(const Point2& centre)
    {
        auto* picture = new BitmapShape;
        QImage pixels(100, 100, QImage::Format_RGB32);
        pixels.fill(Qt::black);
        pixels.setDotsPerMeterX(10000);
        pixels.setDotsPerMeterY(10000);
        EXPECT_TRUE(picture->SetImage(pixels, false, true));
        picture->FitToImage();
        picture->SetTransform(XForm(centre));
        return picture;
    }

    // The widget pixel of a document point.
    QPoint at(double x, double y) const { return canvas->mapToWidget(QPointF(x, y)).toPoint(); }

    void send(QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, QPointF(p), canvas->mapToGlobal(QPointF(p)), button, buttons, modifiers);
        QApplication::sendEvent(canvas.get(), &event);
    }
    // Press, two moves and release of the left button, the keys held throughout.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, modifiers);
        send(QEvent::MouseButtonPress, from, button, button, modifiers);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, modifiers);
        send(QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
        send(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
    }
    void click(const QPoint& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { drag(p, p, modifiers); }
    // Draws with a shape tool from corner to corner (mm) and returns to the
    // selection tool; the new shape, which is selected.
    Shape* draw(int tool, const QPointF& from, const QPointF& to)
    {
        EXPECT_TRUE(canvas->setToolMode(tool));
        drag(at(from.x(), from.y()), at(to.x(), to.y()));
        canvas->setToolMode(1);
        return doc().LastShape();
    }

    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<EditWindow> canvas;
};

// Bounds compared to a tolerance, printed on failure.
inline ::testing::AssertionResult boundsNear(const Rect2& actual, const Rect2& expected, float tol = 1e-3f)
{
    if (std::abs(actual.x - expected.x) <= tol && std::abs(actual.y - expected.y) <= tol &&
        std::abs(actual.w - expected.w) <= tol && std::abs(actual.h - expected.h) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "bounds (" << actual.x << ", " << actual.y << ", " << actual.w << ", "
                                         << actual.h << "), expected (" << expected.x << ", " << expected.y << ", "
                                         << expected.w << ", " << expected.h << ")";
}
