// A picture imported from a file or pasted shows on the canvas as the file
// shows it, whichever corner the machine's origin is at: the canvas turns
// with the origin, and the picture is stored turned with it.
#include "app/MainWindowFixture.h"

#include "base/RenderPreferences.h"
#include "canvas/EditWindow.h"
#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BitmapOrientation : public MainWindowFixture
{
protected:
    // The grey the canvas shows at a fraction of the bitmap's screen rectangle (0, 0 its top left).
    int shownGrey(BitmapShape& bitmap, double across, double down)
    {
        EditWindow& canvas = *window->canvas();
        const Rect2 b = bitmap.Bounds();
        const QPointF a = canvas.mapToWidget(QPointF(b.x, b.y));
        const QPointF c = canvas.mapToWidget(QPointF(b.x + b.w, b.y + b.h));
        const QRectF onScreen = QRectF(a, c).normalized();
        const QImage shot = canvas.grab().toImage();
        const double ratio = shot.width() / double(canvas.width());
        const QPointF p(onScreen.left() + across * onScreen.width(), onScreen.top() + down * onScreen.height());
        return qGray(shot.pixel(int(p.x() * ratio), int(p.y() * ratio)));
    }
};

} // namespace

TEST_F(BitmapOrientation, AnImportedPictureShowsAsTheFileForEveryOriginCorner)
{
    QTemporaryDir dir;
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0)); // the top left quarter dark
    picture.setDotsPerMeterX(1000);
    picture.setDotsPerMeterY(1000);
    const QString path = dir.filePath("corner.png");
    ASSERT_TRUE(picture.save(path));
    window->show();
    for (const bool mirrorX : {false, true}) {
        for (const bool mirrorY : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mirror X " << mirrorX << ", mirror Y " << mirrorY);
            setDeviceMirror(mirrorX, mirrorY);
            auto* bitmap = new BitmapShape;
            ASSERT_TRUE(bitmap->LoadFile(path));
            bitmap->updateBounds();
            window->document()->AddShape(bitmap, true);
            window->canvas()->update();
            QTest::qWait(100);
            EXPECT_LT(shownGrey(*bitmap, 0.2, 0.2), 64) << "top left";
            EXPECT_GT(shownGrey(*bitmap, 0.8, 0.2), 192) << "top right";
            EXPECT_GT(shownGrey(*bitmap, 0.2, 0.8), 192) << "bottom left";
            window->document()->RemoveShape(bitmap, true);
            delete bitmap;
        }
    }
    setDeviceMirror(false, false);
}
