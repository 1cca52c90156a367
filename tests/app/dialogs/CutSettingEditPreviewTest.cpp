// The gantry editor's pictures and read-outs (scan pattern, dither sample,
// overscan distance) and its tab boxes, driven through the real form.
#include "dialogs/CutSettingEdit.h"
#include "prefs/Preferences.h"

#include "AppStartupRecord.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "GlobalStateFixture.h"
#include "Screenshots.h"
#include "base/DisplayUnits.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "image/DitherMode.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "theme/Core_Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

class CutSettingEditPreviewTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        controlUnits().setMode(0);
        fill = layerSettingAt(4, false);
        fill->Params().type = CutType_Scan;
        fill->Params().angle = 30;
        fill->Params().crossHatch = true;
        image = layerSettingAt(5, true);
        image->Params().type = CutType_Image;
        line = layerSettingAt(3, false);
        line->Params().type = CutType_Cut;
        line->Params().tabsEnabled = true;
        grbl.ApplySettings(&device);
    }
    void TearDown() override
    {
        dialog.reset();
        GlobalStateFixture::TearDown();
    }

    void open(CutSetting* layer)
    {
        dialog = std::make_unique<CutSettingEdit>(CutSettingEditorScope{controlUnits(), globalPreferences(), nullptr, currentDevice()});
        dialog->loadLayers({layer}, 0, &grbl);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    template <typename T = QWidget>
    T* child(const char* name)
    {
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QImage picture(const char* label) { return child<QLabel>(label)->pixmap().toImage(); }

    void typeInto(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    UserDevice device;
    Protocol_GRBL grbl;
    CutSetting* fill = nullptr;
    CutSetting* image = nullptr;
    CutSetting* line = nullptr;
    std::unique_ptr<CutSettingEdit> dialog;
};

// Mean difference of two pictures per channel, 0 to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

TEST_F(CutSettingEditPreviewTest, FillPatternTurnsWithTheAngleAndFollowsAMirroredAxis)
{
    open(fill);
    const QImage plain = picture("lblScanVecPattern");
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.size(), QSize(110, 110) * dialog->devicePixelRatioF());

    auto* angle = child<QSpinBox>("sbAngle");
    angle->setValue(0);
    const QImage level = picture("lblScanVecPattern");
    EXPECT_GT(meanDifference(level, plain), 1.0) << "the angle turns the picture";
    angle->setValue(30);
    EXPECT_LT(meanDifference(picture("lblScanVecPattern"), plain), 0.5) << "back at 30 degrees";
    child<QCheckBox>("cbCrossHatch")->click();
    EXPECT_GT(meanDifference(picture("lblScanVecPattern"), plain), 1.0) << "no second copy without cross-hatch";
    child<QCheckBox>("cbCrossHatch")->click();

    dialog.reset();
    device.MirrorX = true;
    open(fill);
    const QImage mirrored = picture("lblScanVecPattern");
    EXPECT_LT(meanDifference(mirrored, plain.mirrored(true, false)), 2.0)
        << "one mirrored axis: the unmirrored picture flipped and turned the other way";
    EXPECT_GT(meanDifference(mirrored, plain), 5.0);

    dialog.reset();
    device.MirrorY = true;
    open(fill);
    EXPECT_LT(meanDifference(picture("lblScanVecPattern"), plain), 0.5) << "both axes mirrored look unmirrored";
}

TEST_F(CutSettingEditPreviewTest, DarkThemeInvertsThePatternsLightness)
{
    fill->Params().crossHatch = false;
    open(fill);
    const QImage light = picture("lblScanVecPattern");
    dialog.reset();
    ASSERT_TRUE(appTheme().loadBuiltIn(true));
    ASSERT_EQ(appTheme().colorScheme(), 1);
    open(fill);
    const QImage dark = picture("lblScanVecPattern");
    dialog.reset();
    ASSERT_TRUE(appTheme().loadBuiltIn(false));
    // The lines are dark on a light ground in the light theme, light on a dark one in the dark theme.
    const QColor lightGround(light.pixel(1, 1));
    const QColor darkGround(dark.pixel(1, 1));
    EXPECT_GT(lightGround.lightness(), darkGround.lightness());
    const auto inkLightness = [](const QImage& image, const QColor& ground) {
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c(image.pixel(x, y)); std::abs(c.lightness() - ground.lightness()) > 60) {
                    sum += c.lightness();
                    ++count;
                }
        return count ? sum / count : -1.0;
    };
    const double lightInk = inkLightness(light, lightGround);
    const double darkInk = inkLightness(dark, darkGround);
    ASSERT_GE(lightInk, 0.0);
    ASSERT_GE(darkInk, 0.0);
    EXPECT_LT(lightInk, 128.0);
    EXPECT_GT(darkInk, 128.0);
}

TEST_F(CutSettingEditPreviewTest, EveryDitherModeRedrawsTheSample)
{
    open(image);
    auto* mode = child<QComboBox>("cbImgMode");
    QList<QImage> samples;
    for (int m = 0; m < mode->count(); ++m) {
        mode->setCurrentIndex(m);
        const QImage sample = picture("lblDitherPreview");
        ASSERT_FALSE(sample.isNull()) << m;
        EXPECT_EQ(sample.size(), QSize(384, 90) * dialog->devicePixelRatioF()) << m;
        EXPECT_EQ(child<QLabel>("lblDitherDesc")->text(), ditherModeHelpText(m)) << m;
        EXPECT_EQ(child("sbHalftoneCells")->isEnabled(), m == Dither_Halftone) << m;
        EXPECT_EQ(child("rbMergeAll_Image")->isEnabled(), m != Dither_Grayscale) << m;
        for (qsizetype other = 0; other < samples.size(); ++other)
            EXPECT_NE(sample, samples[other]) << "modes " << m << " and " << other << " look alike";
        samples.append(sample);
    }
    mode->setCurrentIndex(Dither_Halftone);
    const QImage before = picture("lblDitherPreview");
    child<QDoubleSpinBox>("sbHalftoneCells")->setValue(20);
    EXPECT_NE(picture("lblDitherPreview"), before) << "coarser cells";
    const QImage coarse = picture("lblDitherPreview");
    child<QDoubleSpinBox>("sbHalftoneAngle")->setValue(45);
    EXPECT_NE(picture("lblDitherPreview"), coarse) << "turned screen";
    EXPECT_EQ(picture("lblScanImgPattern").size(), QSize(80, 80) * dialog->devicePixelRatioF());
}

TEST_F(CutSettingEditPreviewTest, OverscanShowsTheDistance)
{
    fill->Params().speed = 100;
    fill->Params().overscan = true;
    fill->Params().overscanPercent = 10;
    open(fill);
    EXPECT_EQ(child<QLabel>("lblOverscanSuffix")->text(), QStringLiteral("10.00mm"));
    typeInto(child<QDoubleSpinBox>("sbSpeed"), QStringLiteral("200"));
    EXPECT_EQ(child<QLabel>("lblOverscanSuffix")->text(), QStringLiteral("20.00mm"));
    child<QCheckBox>("cbOverscan")->click();
    EXPECT_TRUE(child<QLabel>("lblOverscanSuffix")->text().isEmpty());
    EXPECT_TRUE(child<QLabel>("lblOverscanSuffix_Image")->text().isEmpty()) << "not an image sub-layer";
    dialog.reset();

    image->Params().speed = 100;
    image->Params().overscan = true;
    image->Params().overscanPercent = 10;
    controlUnits().setMode(2);
    open(image);
    EXPECT_EQ(child<QLabel>("lblOverscanSuffix_Image")->text(),
              QString::asprintf("%2.2f", 10.0 * controlUnits().distanceFactor) + controlUnits().unitAbbrev);
    controlUnits().setMode(0);
}

TEST_F(CutSettingEditPreviewTest, ScreenshotsOfTheFillAndImagePages)
{
    open(fill);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("cut-setting-edit-fill-pattern")));
    dialog.reset();
    image->ditherMode = Dither_Jarvis;
    open(image);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("cut-setting-edit-dither-sample")));
}

namespace {
struct TabCountCase {
    const char* name;
    bool limit;
    int count;
    int countMax;
    const char* typed; // "count" or "max"
    int value;
    int expectedCount;
    int expectedMax;
};
} // namespace

// With even spacing and the limit on, the count and the maximum pull each other.
TEST_F(CutSettingEditPreviewTest, TabCountAndMaximumPullEachOther)
{
    const TabCountCase cases[] = {
        {"count above the maximum raises it", true, 2, 4, "count", 6, 6, 6},
        {"count below the maximum leaves it", true, 2, 4, "count", 3, 3, 4},
        {"count without the limit leaves the maximum", false, 2, 4, "count", 6, 6, 4},
        {"maximum below the count lowers it", true, 5, 8, "max", 3, 3, 3},
        {"maximum above the count leaves it", true, 5, 8, "max", 9, 5, 9},
    };
    for (const TabCountCase& c : cases) {
        line->tabs.manualTabs = false;
        line->tabs.tabsUseSpacing = true;
        line->tabs.limitMaxTabs = c.limit;
        line->tabs.tabCount = c.count;
        line->tabs.tabCountMax = c.countMax;
        open(line);
        auto* count = child<QSpinBox>("sbTabCount");
        auto* countMax = child<QSpinBox>("sbTabCountMax");
        EXPECT_EQ(countMax->isEnabled(), c.limit) << c.name;
        typeInto(std::string_view(c.typed) == "count" ? count : countMax, QString::number(c.value));
        EXPECT_EQ(count->value(), c.expectedCount) << c.name;
        EXPECT_EQ(countMax->value(), c.expectedMax) << c.name;
        dialog.reset();
    }
}

TEST_F(CutSettingEditPreviewTest, TabSpacingStartsOneMillimetreAboveTheTabSize)
{
    struct SpacingCase {
        int mode;
        double tabSize;
        double lowestMm;
    };
    const SpacingCase cases[] = {{0, 3.0, 4.0}, {0, 0.5, 1.5}, {2, 3.0, 4.0}};
    for (const SpacingCase& c : cases) {
        controlUnits().setMode(c.mode);
        const double factor = controlUnits().distanceFactor;
        line->tabs.tabSize = float(c.tabSize);
        line->tabs.manualTabs = false;
        open(line);
        auto* spacing = child<QDoubleSpinBox>("sbTabSpacing");
        EXPECT_NEAR(spacing->minimum() / factor, c.lowestMm, 0.01) << c.mode << " " << c.tabSize;
        EXPECT_NEAR(spacing->maximum() / factor, 2000.0, 0.01) << c.mode;
        // A larger tab moves the bound with it.
        typeInto(child<QDoubleSpinBox>("sbTabSize"), QString::number((c.tabSize + 2.0) * factor));
        EXPECT_NEAR(spacing->minimum() / factor, c.lowestMm + 2.0, 0.01) << c.mode;
        dialog.reset();
    }
    controlUnits().setMode(0);
}

TEST_F(CutSettingEditPreviewTest, TabControlsFollowTheGeneration)
{
    line->tabs.manualTabs = true;
    line->tabs.tabsUseSpacing = true;
    open(line);
    ASSERT_TRUE(child<QGroupBox>("grp_Tabs")->isChecked());
    EXPECT_TRUE(child("pbClearAllTabs")->isEnabled());
    EXPECT_FALSE(child("sbTabSpacing")->isEnabled()) << "manual tabs have no spacing";
    EXPECT_FALSE(child("sbTabCount")->isEnabled());
    child<QRadioButton>("rbTabsAuto")->click();
    EXPECT_TRUE(child("sbTabSpacing")->isEnabled());
    EXPECT_TRUE(child("cbSkipInner")->isEnabled());
    EXPECT_EQ(child<QLabel>("lblMinTabs")->text(), QStringLiteral("Min Tabs"));
    child<QRadioButton>("rbTabUseCount")->click();
    EXPECT_FALSE(child("sbTabSpacing")->isEnabled());
    EXPECT_FALSE(child("cbTabsLimitMax")->isEnabled());
    EXPECT_EQ(child<QLabel>("lblMinTabs")->text(), QStringLiteral("Tab Count"));
}

// Editing one setting on its own (library entry, material test) previews
// nothing: the shapes of the layer it came from keep their tabs.
TEST_F(CutSettingEditPreviewTest, StandAloneEditingLeavesTheShapesAlone)
{
    line->tabs.manualTabs = true;
    PathShape* square = groupfix::square(0.0f, 0.0f, 20.0f);
    square->cutSetting = line;
    square->AddTab(Point2(10.0f, 0.0f), true);
    ProjectDocument document;
    setCurrentDocument(&document);
    document.AddShape(square, true);
    QStringList questions;
    dialog = std::make_unique<CutSettingEdit>(CutSettingEditorScope{controlUnits(), globalPreferences(), nullptr, currentDevice()});
    dialog->setQuestionHandler([&](CutSettingEdit::QuestionKind, const QString& title, const QString&) {
        questions << title;
        return true;
    });
    dialog->loadCutSetting(line, &grbl);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::mouseClick(child<QPushButton>("pbClearAllTabs"), Qt::LeftButton);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(square->activeTabs().size(), 1);
    EXPECT_FALSE(line->appliedTabsValid);
    EXPECT_TRUE(dialog->takeLiveTabSteps().empty());
    dialog.reset();
    setCurrentDocument(nullptr);
}
