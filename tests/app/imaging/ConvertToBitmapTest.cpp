#include "app/ShapesWindowFixture.h"
#include "app/shapedialogs/ModalCommand.h"
#include "RadioButtonClick.h"
#include "Screenshots.h"

#include "dialogs/ConvertToBitmapDialog.h"
#include "prefs/Preferences.h"

#include "render/ShapeImageRenderer.h"
#include "shapes/BitmapShape.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

class ConvertToBitmap : public ShapesWindowFixture
{
protected:
    void convert(const std::function<void(ConvertToBitmapDialog&)>& script)
    {
        ASSERT_TRUE(form().actionConvert_to_Bitmap->isEnabled());
        runModalCommand<ConvertToBitmapDialog>(window.get(), [&] { form().actionConvert_to_Bitmap->trigger(); },
                                               script);
    }
    template <class W>
    static W* control(ConvertToBitmapDialog& dialog, const char* name)
    {
        auto* widget = dialog.findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Types a resolution into the DPI box as a user does, replacing what it shows.
    static void typeDpi(ConvertToBitmapDialog& dialog, const QString& text)
    {
        auto* box = control<QSpinBox>(dialog, "sbDPI");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    static QList<QAbstractButton*> buttons(ConvertToBitmapDialog& dialog)
    {
        return control<QDialogButtonBox>(dialog, "buttonBox")->buttons();
    }
};

TEST(ConvertToBitmapLimits, TheLargestResolutionKeepsTheImageAllocatable)
{
    const struct {
        double width, height;
        int maximum;
    } rows[] = {
        {100.0, 100.0, 2000},
        {1000.0, 500.0, 832},
        {2000.0, 2000.0, 410},
        {100.0, 0.0, 2000}, // a horizontal line: its zero height counts as one pixel
    };
    for (const auto& row : rows)
        EXPECT_EQ(ConvertToBitmapDialog::maximumDpi(row.width, row.height, 254), row.maximum)
            << row.width << " x " << row.height;
}

TEST_F(ConvertToBitmap, TheDialogOffersTheSelectionsLimitAndTheViewsRenderType)
{
    const struct {
        bool line;
        bool filledView;
        const char* checked;
    } rows[] = {
        {false, true, "rbRender_UseCuts"},
        {true, false, "rbRender_NoFill"},
    };
    for (const auto& row : rows) {
        clearDrawing();
        globalPreferences()->FilledView = row.filledView;
        select({row.line ? static_cast<Shape*>(addLine({0, 20}, {100, 20})) : addRect(0, 0, 100, 100)});
        convert([&](ConvertToBitmapDialog& dialog) {
            EXPECT_EQ(control<QSlider>(dialog, "sliderDPI")->maximum(), 2000);
            EXPECT_EQ(control<QSpinBox>(dialog, "sbDPI")->maximum(), 2000);
            EXPECT_EQ(control<QLabel>(dialog, "lblDPI_Max")->text(), QStringLiteral("2000"));
            EXPECT_EQ(control<QSpinBox>(dialog, "sbDPI")->value(), 254);
            EXPECT_TRUE(control<QRadioButton>(dialog, row.checked)->isChecked()) << row.checked;
            EXPECT_FALSE(control<QRadioButton>(dialog, "rbRender_FillAll")->isChecked());
            EXPECT_FALSE(dialog.previewPixmap().isNull());
        });
    }
}

TEST_F(ConvertToBitmap, SliderAndBoxFollowEachOtherWithOneRenderingEach)
{
    select({addRect(0, 0, 50, 20)});
    convert([&](ConvertToBitmapDialog& dialog) {
        QList<int> rendered;
        dialog.setRenderer([&](ShapeImageRenderer& settings, const QList<Shape*>& shapes) {
            rendered.append(settings.dpi);
            return renderShapesToImage(settings, shapes);
        });
        auto* slider = control<QSlider>(dialog, "sliderDPI");
        auto* box = control<QSpinBox>(dialog, "sbDPI");
        QTest::keyClick(slider, Qt::Key_PageUp);
        EXPECT_EQ(box->value(), slider->value());
        EXPECT_EQ(rendered, QList<int>{slider->value()});

        rendered.clear();
        typeDpi(dialog, QStringLiteral("40")); // "4" is below the minimum: not a value yet
        EXPECT_EQ(slider->value(), 40);
        EXPECT_EQ(rendered, QList<int>{40});
    });
}

TEST_F(ConvertToBitmap, AnUnallocatableSizeSaysSoAndCapsTheResolution)
{
    select({addRect(0, 0, 50, 20)});
    convert([&](ConvertToBitmapDialog& dialog) {
        // The renderer cannot allocate above 300 DPI.
        dialog.setRenderer([](ShapeImageRenderer& settings, const QList<Shape*>& shapes) {
            return settings.dpi > 300 ? QImage() : renderShapesToImage(settings, shapes);
        });
        typeDpi(dialog, QStringLiteral("500"));
        EXPECT_EQ(control<QSlider>(dialog, "sliderDPI")->maximum(), 500);
        EXPECT_EQ(control<QLabel>(dialog, "lblDPI_Max")->text(), QStringLiteral("500"));
        for (QAbstractButton* button : buttons(dialog))
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        // The message: two lines of dark text on a white square.
        const QImage message = dialog.previewPixmap().toImage();
        ASSERT_EQ(message.size(), QSize(1024, 1024));
        const auto darkRows = [&](int from, int to) {
            int rows = 0;
            for (int y = from; y < to; ++y)
                for (int x = 0; x < message.width(); ++x)
                    if (qGray(message.pixel(x, y)) < 64) {
                        ++rows;
                        break;
                    }
            return rows;
        };
        EXPECT_GT(darkRows(0, 512), 0);
        EXPECT_GT(darkRows(512, 1024), 0);
        EXPECT_EQ(qGray(message.pixel(0, 0)), 255);
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("convert-to-bitmap-too-large")));

        typeDpi(dialog, QStringLiteral("200"));
        for (QAbstractButton* button : buttons(dialog))
            EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    });
}

TEST_F(ConvertToBitmap, CancelLeavesTheProjectAlone)
{
    select({addRect(0, 0, 50, 20), addRect(60, 0, 10, 10)});
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    convert([&](ConvertToBitmapDialog& dialog) {
        clickRadioIndicator(control<QRadioButton>(dialog, "rbRender_FillAll"));
        ASSERT_TRUE(control<QRadioButton>(dialog, "rbRender_FillAll")->isChecked());
        QTest::mouseClick(control<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ConvertToBitmap, OkReplacesTheShapesByTheirRenderingAsOneStep)
{
    currentLayerIndex() = 2;
    RectShape* low = addRect(10, 10, 20, 10);
    RectShape* high = addRect(40, 30, 10, 10);
    low->stateFlags |= Shape::Locked; // unlocked by the conversion, locked again by undo
    select({low, high});
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    constexpr int Dpi = 100;
    convert([&](ConvertToBitmapDialog& dialog) {
        clickRadioIndicator(control<QRadioButton>(dialog, "rbRender_FillAll"));
        ASSERT_TRUE(control<QRadioButton>(dialog, "rbRender_FillAll")->isChecked());
        typeDpi(dialog, QString::number(Dpi));
        ASSERT_EQ(control<QSlider>(dialog, "sliderDPI")->value(), Dpi);
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("convert-to-bitmap")));
        QTest::mouseClick(control<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    currentLayerIndex() = -1;

    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Convert shapes to bitmap"));
    const QList<Shape*> after = shapes();
    ASSERT_EQ(after.size(), 1);
    ASSERT_EQ(after.first()->GetType(), ShapeKind::Bitmap);
    auto* image = static_cast<BitmapShape*>(after.first());
    EXPECT_EQ(image->cutSetting, layerSettingAt(2, true));
    const float pixelMm = 25.4f / Dpi;
    const Rect2 bounds = image->Bounds();
    EXPECT_NEAR(bounds.x, 10.0f, pixelMm / 2.0f);
    EXPECT_NEAR(bounds.y, 10.0f, pixelMm / 2.0f);

    const QImage png = QImage::fromData(image->fileData, "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(int(std::ceil(40.0 * Dpi / 25.4)), int(std::ceil(30.0 * Dpi / 25.4))));
    EXPECT_NEAR(png.dotsPerMeterX(), Dpi / 0.0254, 1.0);
    // A point of the bed, in the image's pixels (row 0 on top).
    const XForm toLocal = image->GetWorldTransform().inverted();
    const auto alphaAt = [&](const Point2& bed) {
        const Point2 local = toLocal.map(bed);
        const int col = int((local.x + image->halfWidth) / image->width * float(png.width()));
        const int row = int((image->halfHeight - local.y) / image->height * float(png.height()));
        return qAlpha(png.pixel(col, row));
    };
    const struct {
        Point2 at;
        bool filled;
    } points[] = {
        {{20, 15}, true},  // inside the lower rectangle
        {{45, 35}, true},  // inside the upper one
        {{45, 15}, false}, // below the upper one
        {{20, 35}, false}, // above the lower one
    };
    for (const auto& p : points)
        EXPECT_EQ(alphaAt(p.at) > 0, p.filled) << p.at.x << ", " << p.at.y;

    undoHistory().undo();
    EXPECT_EQ(snapshot(), before);
}

} // namespace
