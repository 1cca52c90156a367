#include "app/ShapesWindowFixture.h"
#include "app/shapedialogs/ModalCommand.h"
#include "RecordingDocs.h"
#include "Screenshots.h"

#include "canvas/EditWindow.h"
#include "canvas/PreviewWidget.h"
#include "dialogs/TraceImageDialog.h"
#include "imaging/TraceImage.h"
#include "prefs/Preferences.h"

#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// The test picture: 200 x 120 pixels at 0.5 mm a pixel, white, with a black
// disc and a grey square (160, lighter than the default threshold).
constexpr int ImageWidth = 200;
constexpr int ImageHeight = 120;
constexpr double MmPerPixel = 0.5;
const QPointF DiscCentre(60.0, 50.0); // pixels, y down the rows
constexpr double DiscRadius = 35.0;
const QRect GreySquare(130, 30, 50, 50);
const Point2 ImagePlace(150.0f, 100.0f); // the image's centre on the bed

QImage discAndSquare()
{
    QImage image(ImageWidth, ImageHeight, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(DiscCentre, DiscRadius, DiscRadius);
    painter.fillRect(GreySquare, QColor(160, 160, 160));
    painter.end();
    const int dotsPerMetre = int(1000.0 / MmPerPixel);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

int vertexCount(const QList<PathShape*>& paths)
{
    int n = 0;
    for (PathShape* p : paths)
        n += int(p->verts.size());
    return n;
}

class TraceImage : public ShapesWindowFixture
{
protected:
    void SetUp() override
    {
        ShapesWindowFixture::SetUp();
        image = new BitmapShape;
        image->cutSetting = layerSettingAt(1, true);
        ASSERT_TRUE(image->SetImage(discAndSquare(), false, false));
        image->SetTransform(XForm(ImagePlace));
        currentDocument()->AddShape(image, true);
        select({image});
        ASSERT_NEAR(image->width, ImageWidth * MmPerPixel, 1e-3);
        ASSERT_TRUE(form().actionTrace_Image->isEnabled());
    }

    // Runs Trace Image from its menu command; the script acts on the dialog
    // once its first trace is shown.
    void trace(const std::function<void(TraceImageDialog&)>& script)
    {
        runModalCommand<TraceImageDialog>(window.get(), [&] { form().actionTrace_Image->trigger(); },
                                          [&](TraceImageDialog& dialog) {
                                              ASSERT_TRUE(settle(dialog));
                                              script(dialog);
                                          });
    }
    static bool settle(TraceImageDialog& dialog)
    {
        return QTest::qWaitFor([&] { return !dialog.tracing(); }, 20000);
    }
    template <class W>
    static W* control(TraceImageDialog& dialog, const char* name)
    {
        auto* widget = dialog.findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Presses a key on a control as many times as asked.
    static void press(QWidget* widget, Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(widget, key);
    }
    static void click(QAbstractButton* button)
    {
        // The left end holds a check box's indicator, whatever width the layout gives it.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }
    // Drags a rectangle over the preview between two image pixels (y down the rows).
    static void dragOverPreview(TraceImageDialog& dialog, const QPointF& fromPixel, const QPointF& toPixel)
    {
        auto* preview = control<PreviewWidget>(dialog, "pwPreview");
        const auto widgetAt = [&](const QPointF& pixel) {
            return preview->viewTransform().toWidget(QPointF(pixel.x(), ImageHeight - pixel.y())).toPoint();
        };
        QTest::mousePress(preview, Qt::LeftButton, Qt::NoModifier, widgetAt(fromPixel));
        QMouseEvent move(QEvent::MouseMove, widgetAt(toPixel), preview->mapToGlobal(widgetAt(toPixel)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(preview, &move);
        QTest::mouseRelease(preview, Qt::LeftButton, Qt::NoModifier, widgetAt(toPixel));
    }

    BitmapShape* image = nullptr;
};

TEST_F(TraceImage, TheFirstTraceFitsThePreviewAndFollowsTheDrawnDisc)
{
    trace([&](TraceImageDialog& dialog) {
        const QList<PathShape*> paths = dialog.tracedShapes();
        ASSERT_EQ(paths.size(), 1) << "the grey square is lighter than the threshold";
        PathShape* disc = paths.first();
        ASSERT_TRUE(disc->IsClosed());
        // Vertices and the middles of the curves lie on the drawn circle.
        const auto offCircle = [](double x, double y) {
            return std::abs(std::hypot(x - DiscCentre.x(), y - DiscCentre.y()) - DiscRadius);
        };
        for (const PathPrim& prim : disc->prims) {
            const PathVert& a = disc->verts[prim.p0];
            const PathVert& b = disc->verts[prim.p1];
            EXPECT_LE(offCircle(a.vx, a.vy), 1.0);
            if (prim.type == PathPrim::Bezier) {
                const double mx = (a.vx + 3.0 * a.c0x + 3.0 * b.c1x + b.vx) / 8.0;
                const double my = (a.vy + 3.0 * a.c0y + 3.0 * b.c1y + b.vy) / 8.0;
                EXPECT_LE(offCircle(mx, my), 1.0);
            }
        }
        // The whole image is in view.
        auto* preview = control<PreviewWidget>(dialog, "pwPreview");
        for (const QPointF corner : {QPointF(0, 0), QPointF(ImageWidth, ImageHeight)})
            EXPECT_TRUE(preview->rect().contains(preview->viewTransform().toWidget(corner).toPoint()));
    });
}

TEST_F(TraceImage, ThresholdAndCutoffPushEachOtherAndSketchModeSetsTheCutoffAside)
{
    trace([&](TraceImageDialog& dialog) {
        auto* threshold = control<QSlider>(dialog, "hsThreshold");
        auto* cutoff = control<QSlider>(dialog, "hsCutoff");
        auto* thresholdBox = control<QSpinBox>(dialog, "sbThreshold");
        auto* cutoffBox = control<QSpinBox>(dialog, "sbCutoff");
        const auto consistent = [&](const char* step) {
            EXPECT_EQ(threshold->value(), thresholdBox->value()) << step;
            EXPECT_EQ(cutoff->value(), cutoffBox->value()) << step;
            EXPECT_LE(cutoff->value(), threshold->value()) << step;
        };
        const int page = cutoff->pageStep();
        press(cutoff, Qt::Key_PageUp, 10);
        consistent("cutoff raised below the threshold");
        EXPECT_EQ(cutoff->value(), 10 * page);
        EXPECT_EQ(threshold->value(), 128);

        for (int i = 0; i < 4; ++i) {
            press(threshold, Qt::Key_PageDown);
            consistent("threshold lowered");
        }
        EXPECT_EQ(threshold->value(), 128 - 4 * page);
        EXPECT_EQ(cutoff->value(), 128 - 4 * page) << "the cutoff follows the threshold down";

        for (int i = 0; i < 6; ++i) {
            press(cutoff, Qt::Key_PageUp);
            consistent("cutoff raised");
        }
        EXPECT_EQ(threshold->value(), 128 + 2 * page) << "the threshold follows the cutoff up";
        press(threshold, Qt::Key_PageUp, 2);
        consistent("threshold raised");
        ASSERT_TRUE(settle(dialog));
        EXPECT_EQ(dialog.tracedShapes().size(), 1) << "between 148 and 168 only the grey square is left";

        auto* sketch = control<QCheckBox>(dialog, "cbSketchTrace");
        auto* label = control<QLabel>(dialog, "lblCutoff");
        click(sketch);
        ASSERT_TRUE(sketch->isChecked());
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(cutoff), static_cast<QWidget*>(cutoffBox)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        click(sketch);
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(cutoff), static_cast<QWidget*>(cutoffBox)})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    });
}

TEST_F(TraceImage, ABoundaryTracesOnlyWhatLiesInsideItUntilItIsCleared)
{
    trace([&](TraceImageDialog& dialog) {
        auto* threshold = control<QSlider>(dialog, "hsThreshold");
        press(threshold, Qt::Key_PageUp, 7);
        ASSERT_EQ(threshold->value(), 128 + 7 * threshold->pageStep());
        ASSERT_TRUE(settle(dialog));
        ASSERT_EQ(dialog.tracedShapes().size(), 2) << "up to 198 the grey square is traced too";

        dragOverPreview(dialog, QPointF(15, 5), QPointF(110, 110));
        ASSERT_TRUE(settle(dialog));
        const QList<PathShape*> inside = dialog.tracedShapes();
        ASSERT_EQ(inside.size(), 1);
        // The preview turns the rows over; the columns stay.
        EXPECT_NEAR(inside.first()->Bounds().x, DiscCentre.x() - DiscRadius, 1.0);
        auto* preview = control<PreviewWidget>(dialog, "pwPreview");
        preview->finishDrawing();
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("trace-image-boundary")));

        click(control<QPushButton>(dialog, "pbClearBoundary"));
        ASSERT_TRUE(settle(dialog));
        EXPECT_EQ(dialog.tracedShapes().size(), 2);
        EXPECT_FALSE(preview->hasRect);
    });
}

TEST_F(TraceImage, FadeAndShowPointsOnlyRedrawWhileOptimizeZeroTracesWithoutCurveOptimisation)
{
    trace([&](TraceImageDialog& dialog) {
        auto* preview = control<PreviewWidget>(dialog, "pwPreview");
        const QList<PathShape*> traced = dialog.tracedShapes();
        const int optimisedVertices = vertexCount(traced);
        const struct {
            const char* button;
            std::function<bool()> shown;
        } rows[] = {
            {"pbFade", [&] { return preview->imageAlpha < 255; }},
            {"pbShowPoints", [&] { return preview->showPoints; }},
        };
        for (const auto& row : rows) {
            click(control<QPushButton>(dialog, row.button));
            EXPECT_TRUE(row.shown()) << row.button;
            EXPECT_FALSE(dialog.tracing()) << row.button << " retraced";
            EXPECT_EQ(dialog.tracedShapes(), traced) << row.button;
            EXPECT_EQ(vertexCount(dialog.tracedShapes()), optimisedVertices) << row.button;
        }

        auto* optimize = control<QDoubleSpinBox>(dialog, "sbCurveOpt");
        optimize->setFocus();
        QTest::keyClick(optimize, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(optimize, QStringLiteral("0"));
        ASSERT_EQ(optimize->value(), 0.0);
        ASSERT_TRUE(settle(dialog));
        EXPECT_GT(vertexCount(dialog.tracedShapes()), optimisedVertices);
    });
}

TEST_F(TraceImage, F1OpensTheTracePageAndTheDialogStays)
{
    RecordingDocs docs(QJsonObject{{QStringLiteral("Trace"), QStringLiteral("https://docs.test/Trace")}});
    trace([&](TraceImageDialog& dialog) {
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(docs.opened, QStringList{QStringLiteral("https://docs.test/Trace")});
    });
}

TEST_F(TraceImage, OkGivesOneStepThatReplacesTheImageByItsPathsOverItsPlace)
{
    currentLayerIndex() = 3;
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    const Point2 discOnBed(ImagePlace.x + float((DiscCentre.x() - ImageWidth / 2.0) * MmPerPixel),
                           ImagePlace.y - float((DiscCentre.y() - ImageHeight / 2.0) * MmPerPixel));
    trace([&](TraceImageDialog& dialog) {
        click(control<QCheckBox>(dialog, "cbDeleteImageAfterTrace"));
        EXPECT_FALSE(globalPreferences()->DeleteAfterTrace) << "stored on OK only";
        click(control<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok));
    });
    currentLayerIndex() = -1;
    EXPECT_TRUE(globalPreferences()->DeleteAfterTrace);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Trace Bitmap"));
    const QList<Shape*> after = shapes();
    ASSERT_EQ(after.size(), 1) << "the image is gone";
    ASSERT_EQ(after.first()->GetType(), ShapeKind::Group);
    auto* group = static_cast<GroupShape*>(after.first());
    const QList<Shape*> children = group->FlattenChildren();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children.first()->cutSetting, layerSettingAt(3, false));
    const Rect2 disc = group->Bounds();
    EXPECT_NEAR(disc.x + disc.w / 2.0f, discOnBed.x, 0.05);
    EXPECT_NEAR(disc.y + disc.h / 2.0f, discOnBed.y, 0.05);
    EXPECT_NEAR(disc.w, 2.0 * DiscRadius * MmPerPixel, 0.5);

    undoHistory().undo();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TraceImage, CancelChangesNothingAndKeepsTheDeleteChoiceUnsaved)
{
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    trace([&](TraceImageDialog& dialog) {
        click(control<QCheckBox>(dialog, "cbDeleteImageAfterTrace"));
        click(control<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel));
    });
    EXPECT_FALSE(globalPreferences()->DeleteAfterTrace);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TraceImage, TheCanvasBackgroundOverlayIsNeverDeleted)
{
    auto* overlay = static_cast<BitmapShape*>(image->Clone());
    window->canvas()->setBackgroundOverlay(overlay);
    globalPreferences()->DeleteAfterTrace = true;
    const int before = int(shapes().size());
    runModalCommand<TraceImageDialog>(window.get(), [&] { traceImage(*window, overlay); },
                                      [&](TraceImageDialog& dialog) {
                                          ASSERT_TRUE(settle(dialog));
                                          EXPECT_TRUE(control<QCheckBox>(dialog, "cbDeleteImageAfterTrace")->isChecked());
                                          dialog.accept();
                                      });
    EXPECT_EQ(window->canvas()->backgroundOverlay(), overlay);
    EXPECT_EQ(int(shapes().size()), before + 1) << "the traced paths are added, the project's image stays";
    EXPECT_TRUE(shapes().contains(image));
}

} // namespace
