#include "widgets/AspectQLabel.h"
#include "widgets/ImageFit.h"
#include "widgets/InteractiveAspectQLabel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

QPixmap filled(QSize size, QColor colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

TEST(AspectQLabel, HintsFollowTheAspect)
{
    AspectQLabel label;
    EXPECT_EQ(label.heightForWidth(300), 150);
    EXPECT_EQ(label.sizeHint(), QSize(100, 50));
    EXPECT_EQ(label.minimumSizeHint(), QSize(16, 8));
    EXPECT_TRUE(label.sizePolicy().hasHeightForWidth());
    struct Case {
        QSize from;
        QSize hint, minimum;
    };
    const Case cases[] = {{QSize(1000, 1), QSize(100, 1), QSize(16, 1)},
                          {QSize(100, 1), QSize(100, 1), QSize(16, 1)},
                          {QSize(1600, 900), QSize(100, 56), QSize(16, 9)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width() << "x" << c.from.height());
        label.setAspectFromSize(c.from);
        EXPECT_EQ(label.sizeHint(), c.hint);
        EXPECT_EQ(label.minimumSizeHint(), c.minimum);
    }
}

TEST(AspectQLabel, SmallAspectChangesKeepTheGeometry)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new AspectQLabel;
    layout->addWidget(shown);
    AspectQLabel& label = *shown;
    label.setAspectFromSize(QSize(10000, 5625));
    EXPECT_DOUBLE_EQ(label.aspect(), 0.5625);
    window.show();
    QCoreApplication::processEvents();
    int updates = 0;
    struct Watch : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::LayoutRequest)
                ++*count;
            return false;
        }
    } watch;
    watch.count = &updates;
    window.installEventFilter(&watch);
    label.setAspectFromSize(QSize(10000, 5626));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(label.aspect(), 0.5625);
    EXPECT_EQ(updates, 0);
    label.setAspectFromSize(QSize(10000, 5700));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(label.aspect(), 0.57);
    EXPECT_GE(updates, 1);
}

TEST(AspectQLabel, ShowsTheSourceOrTheGeneratorsPictureAtItsSize)
{
    AspectQLabel label;
    label.resize(1, 50);
    int generated = 0;
    label.setPixmapGenerator([&](QSize size) {
        ++generated;
        return filled(size, Qt::red);
    });
    EXPECT_EQ(generated, 0);
    EXPECT_TRUE(label.pixmap().isNull());
    label.resize(1, 60);
    QCoreApplication::sendPostedEvents();
    label.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(generated, 0);
    label.resize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_GE(generated, 1);
    EXPECT_EQ(label.pixmap().size(), QSize(200, 100));

    // A source picture is scaled to fit, keeping its aspect, and adopted.
    label.setSourcePixmap(filled(QSize(400, 100), Qt::blue));
    EXPECT_DOUBLE_EQ(label.aspect(), 0.25);
    EXPECT_EQ(label.pixmap().size(), QSize(200, 50));
    const int before = generated;
    label.resize(120, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(generated, before);
    EXPECT_EQ(label.pixmap().size(), QSize(120, 30));
    // A ready-scaled picture is shown as it is.
    label.setScaledPixmap(filled(QSize(30, 60), Qt::green));
    EXPECT_EQ(label.pixmap().size(), QSize(30, 60));
    EXPECT_DOUBLE_EQ(label.aspect(), 2.0);
}

TEST(AspectQLabel, DoubleClicksMapOntoTheShownPicture)
{
    InteractiveAspectQLabel label;
    label.resize(300, 100);
    label.setScaledPixmap(filled(QSize(100, 50), Qt::blue));
    label.resize(300, 100); // shown at scale 2, centred: 200 x 100 from x = 50
    label.show();
    QList<QPointF> clicks;
    QObject::connect(&label, &InteractiveAspectQLabel::imageDoubleClicked, [&](QPointF& p) { clicks.append(p); });
    QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(20, 50)); // the margin
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseDClick(&label, Qt::RightButton, {}, QPoint(150, 50));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(50, 0)); // the top-left corner
    ASSERT_EQ(clicks.count(), 1);
    const QPointF corner = clicks.at(0);
    EXPECT_NEAR(corner.x(), 0, 0.5);
    EXPECT_NEAR(corner.y(), 0, 0.5);
    QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(150, 50));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_NEAR(clicks.at(1).x(), 50, 0.5);
    EXPECT_NEAR(clicks.at(1).y(), 25, 0.5);
}

TEST(ImageFit, FitsInsideOrKeepsThePicture)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(Qt::gray);
    EXPECT_EQ(scaleImageToFit(image, QSize(), true).constBits(), image.constBits());
    EXPECT_EQ(scaleImageToFit(image, QSize(1280, 720), false).constBits(), image.constBits());
    EXPECT_EQ(scaleImageToFit(image, QSize(320, 320), true).size(), QSize(320, 180));
    const QPixmap pixmap = QPixmap::fromImage(image);
    EXPECT_EQ(scalePixmapToFit(pixmap, QSize(0, 10), false).cacheKey(), pixmap.cacheKey());
    EXPECT_EQ(scalePixmapToFit(pixmap, QSize(100, 720), false).size(), QSize(100, 56));
}
