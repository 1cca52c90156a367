#include "app/job/GalvoWindowFixture.h"

#include "DebianTool.h"
#include "NextModalDialog.h"
#include "Screenshots.h"
#include "TestFiles.h"
#include "prefs/Preferences.h"
#include "runtools/GalvoCorrectionWizard.h"

#include "cutsettings/CutSetting.h"
#include "job/CutBuilder.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

// The galvo lens calibration wizard over the window, with the fake galvo
// marker current and a device record of a 300 mm field: walked page by page
// through its own buttons.

namespace {

class GalvoCorrectionWizardTest : public GalvoWindowFixture
{
protected:
    void SetUp() override
    {
        appStartupRecord().settingsFolderCache = temp.path();
        GalvoWindowFixture::SetUp();
        appStartupRecord().settingsFolderCache = temp.path();
        device = new UserDevice;
        device->Name = QStringLiteral("Fake Galvo");
        device->Width = device->Height = 300.0f;
        prefs->DeviceList.append(device);
        appStartupRecord().device = device;
        workspaceExtents().setActiveAreaSize(Point2(300.0f, 300.0f));
        marker.calls.clear();
        wizard = std::make_unique<GalvoCorrectionWizard>(road(), window.get());
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    }

    void TearDown() override
    {
        wizard.reset();
        GalvoWindowFixture::TearDown();
    }

    template <typename W>
    W* child(const QString& name)
    {
        W* found = wizard->findChild<W*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    QLabel* label(const char* name) { return child<QLabel>(QLatin1String(name)); }
    QDoubleSpinBox* measurement(char axis, int k)
    {
        return child<QDoubleSpinBox>(QStringLiteral("sb_%1Point%2").arg(QLatin1Char(axis)).arg(k));
    }
    QList<QDoubleSpinBox*> measurements()
    {
        QList<QDoubleSpinBox*> boxes;
        for (char axis : {'H', 'V'})
            for (int k = 1; k <= 6; ++k)
                boxes.append(measurement(axis, k));
        return boxes;
    }
    void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Next as a user reaches it: the output page offers it once the box is
    // marked, so the walk marks it there first.
    void next()
    {
        if (wizard->currentId() == GalvoCorrectionWizard::SettingsPage
            && !wizard->button(QWizard::NextButton)->isEnabled())
            click(child<QPushButton>("pbStart"));
        click(wizard->button(QWizard::NextButton));
    }
    void back() { click(wizard->button(QWizard::BackButton)); }
    void nextTo(int page)
    {
        for (int step = 0; step < GalvoCorrectionWizard::ResultsPage && wizard->currentId() < page; ++step)
            next();
        ASSERT_EQ(wizard->currentId(), page);
    }
    void done()
    {
        nextTo(GalvoCorrectionWizard::ResultsPage);
        click(wizard->button(QWizard::FinishButton));
    }

    UserDevice* device = nullptr;
    std::unique_ptr<GalvoCorrectionWizard> wizard;
};

TEST_F(GalvoCorrectionWizardTest, OpensOnTheDevicesFieldWithTheCorrectionSwitchedOff)
{
    EXPECT_EQ(wizard->windowTitle(), "Galvo Lens Calibration");
    EXPECT_EQ(marker.count("ResetFieldCorrection"), 1);
    EXPECT_EQ(child<QSpinBox>("sbFieldSize")->value(), 300);
    EXPECT_EQ(child<QSpinBox>("sbBoxSize")->value(), 260);
    EXPECT_EQ(label("lblBoxPercent")->text(), "86.7% of field.  (About 85% to 90% is ideal)");
    child<QSpinBox>("sbFieldSize")->setValue(175);
    EXPECT_EQ(child<QSpinBox>("sbBoxSize")->value(), 150);
    EXPECT_EQ(wizard->button(QWizard::NextButton)->text(), "Next");
    EXPECT_FALSE(wizard->pixmap(QWizard::BackgroundPixmap).isNull());
}

TEST_F(GalvoCorrectionWizardTest, EnteringTheOutputPageResetsEveryMeasurementToHalfTheBox)
{
    next();
    for (QDoubleSpinBox* box : measurements())
        EXPECT_DOUBLE_EQ(box->value(), 130.0) << box->objectName().toStdString();
    nextTo(GalvoCorrectionWizard::HorizontalPage);
    measurement('H', 2)->setValue(131.5);
    // Back to the size page, a box under 20 mm: the boxes' minimum of 10.
    while (wizard->currentId() > GalvoCorrectionWizard::SizePage)
        back();
    child<QSpinBox>("sbBoxSize")->setValue(15);
    next();
    for (QDoubleSpinBox* box : measurements())
        EXPECT_DOUBLE_EQ(box->value(), 10.0) << box->objectName().toStdString();
}

TEST_F(GalvoCorrectionWizardTest, StartMarksTheBoxInTheNominalFieldWithTheChosenOutput)
{
    QList<Rect2> paths;
    QList<SubLayer> layers;
    Point2 bedDuringJob;
    marker.onGenerateCuts = [&](CutBuilder& cuts, JobSettings&) {
        bedDuringJob = workspaceExtents().activeSize;
        for (Shape* shape : cuts.output) {
            paths.append(shape->Bounds());
            layers.append(shape->cutSetting->ConstParams());
        }
    };
    const bool optimise = prefs->Optimize_OptimizeCuts = true;
    next();
    click(child<QPushButton>("pbStart"));
    ASSERT_EQ(marker.count("GenerateCuts"), 1) << marker.ops().join(' ').toStdString();
    EXPECT_EQ(bedDuringJob, Point2(100.0f, 100.0f));
    EXPECT_EQ(workspaceExtents().activeSize, Point2(300.0f, 300.0f));
    EXPECT_EQ(prefs->Optimize_OptimizeCuts, optimise);
    // The box's sides 260 / 300 of the nominal field about its centre, the
    // cross over all of it (the rectangle is a tool layer: framed, not marked).
    auto has = [&](float left, float bottom, float right, float top) {
        return std::any_of(paths.begin(), paths.end(), [&](const Rect2& r) {
            return std::abs(r.x - left) < 0.01f && std::abs(r.y - bottom) < 0.01f &&
                   std::abs((r.x + r.w) - right) < 0.01f && std::abs((r.y + r.h) - top) < 0.01f;
        });
    };
    const float low = 50.0f - 43.3333f;
    const float high = 50.0f + 43.3333f;
    std::string all;
    for (const Rect2& r : paths)
        all += QStringLiteral("(%1 %2 %3 %4) ").arg(r.x).arg(r.y).arg((r.x + r.w)).arg((r.y + r.h)).toStdString();
    EXPECT_TRUE(has(0, low, 100, low)) << all;
    EXPECT_TRUE(has(0, high, 100, high)) << all;
    EXPECT_TRUE(has(low, 0, low, 100)) << all;
    EXPECT_TRUE(has(high, 0, high, 100)) << all;
    EXPECT_TRUE(has(50, 0, 50, 100)) << all;
    EXPECT_TRUE(has(0, 50, 100, 50)) << all;
    ASSERT_FALSE(layers.isEmpty());
    for (const SubLayer& layer : layers) {
        EXPECT_FLOAT_EQ(layer.speed, 100.0f); // 300 mm/s in the real field
        EXPECT_EQ(layer.frequency, 30000);
        EXPECT_FLOAT_EQ(layer.maxPower, 20.0f);
        EXPECT_FLOAT_EQ(layer.QPulseWidth, 200.0f);
    }
    click(child<QPushButton>("pbStop"));
    EXPECT_EQ(marker.count("Stop"), 1);
}

// Nothing is measured before the box is marked: Next past the output page
// waits for a mark, and a box of another size is marked again.
TEST_F(GalvoCorrectionWizardTest, NextPastTheOutputPageWaitsForTheBoxToBeMarked)
{
    QAbstractButton* nextButton = wizard->button(QWizard::NextButton);
    click(nextButton);
    ASSERT_EQ(wizard->currentId(), GalvoCorrectionWizard::SettingsPage);
    EXPECT_FALSE(nextButton->isEnabled());
    EXPECT_TRUE(label("lblMarkFirst")->isVisible());
    click(child<QPushButton>("pbStart"));
    ASSERT_EQ(marker.count("GenerateCuts"), 1) << marker.ops().join(' ').toStdString();
    EXPECT_TRUE(nextButton->isEnabled());
    EXPECT_FALSE(label("lblMarkFirst")->isVisible());
    back();
    child<QSpinBox>("sbBoxSize")->setValue(250);
    click(nextButton);
    ASSERT_EQ(wizard->currentId(), GalvoCorrectionWizard::SettingsPage);
    EXPECT_FALSE(nextButton->isEnabled()) << "the 250 mm box is not marked yet";
    click(child<QPushButton>("pbStart"));
    click(nextButton);
    EXPECT_EQ(wizard->currentId(), GalvoCorrectionWizard::OrientationPage);
}

TEST_F(GalvoCorrectionWizardTest, APerfectBoxGivesNeutralResults)
{
    nextTo(GalvoCorrectionWizard::ResultsPage);
    EXPECT_TRUE(label("lblChanges")->text().startsWith("The field size stays 300 mm."))
        << label("lblChanges")->text().toStdString();
    EXPECT_EQ(label("lblG1Scale")->text(), "100.0000");
    EXPECT_EQ(label("lblG2Scale")->text(), "100.0000");
    for (const char* name : {"lblG1Bulge", "lblG2Bulge", "lblG1Trapezoid", "lblG2Trapezoid"})
        EXPECT_EQ(label(name)->text(), "1.0000") << name;
    EXPECT_EQ(label("lblG1Axis")->text(), "X axis");
    EXPECT_EQ(label("lblMaxField")->text(), "300");
    EXPECT_EQ(label("lblRecommended")->text(), "300");
}

TEST_F(GalvoCorrectionWizardTest, DoneWritesTheResultsAndTheWindowStoresThem)
{
    const QString missing = debianToolMissing(QStringLiteral("jq"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    nextTo(GalvoCorrectionWizard::OrientationPage);
    click(child<QPushButton>("pb_Orient_100"));
    nextTo(GalvoCorrectionWizard::VerticalPage);
    // Heights 2 % short: Y scale 1.02, which galvo 1 takes with the axes swapped.
    for (int k = 1; k <= 6; ++k)
        measurement('V', k)->setValue(127.4);
    done();
    EXPECT_EQ(device->Settings.value("Galvo_1_is_X"), QJsonValue(false));
    EXPECT_EQ(device->Settings.value("Galvo_1_Sign").toDouble(), 1.0);
    EXPECT_EQ(device->Settings.value("Galvo_2_Sign").toDouble(), 1.0);
    EXPECT_NEAR(device->Settings.value("Galvo_1_Scale").toDouble(), 130.0 / 127.4, 0.0001);
    EXPECT_NEAR(device->Settings.value("Galvo_2_Scale").toDouble(), 1.0, 0.0001);
    EXPECT_FLOAT_EQ(device->Width, 300.0f);
    EXPECT_GE(marker.count("LoadDeviceSettings"), 1);
    // Stored by the running window, not at its exit.
    const QString file = temp.filePath(QStringLiteral("prefs.ini"));
    const DebianToolRun keys = runDebianTool(
        QStringLiteral("jq"),
        {"-c", R"(.DeviceList[] | select(.Name == "Fake Galvo") | .Settings | ([keys[] | select(startswith("Galvo_"))], .Galvo_1_is_X, .Galvo_2_Sign))", file});
    EXPECT_EQ(keys.exitCode, 0) << keys.output.toStdString();
    EXPECT_EQ(QString::fromUtf8(keys.output.trimmed()).toStdString(),
              "[\"Galvo_1_Bulge\",\"Galvo_1_Scale\",\"Galvo_1_Sign\",\"Galvo_1_Trapezoid\",\"Galvo_1_is_X\","
              "\"Galvo_2_Bulge\",\"Galvo_2_Scale\",\"Galvo_2_Sign\",\"Galvo_2_Trapezoid\"]\nfalse\n1");
}

TEST_F(GalvoCorrectionWizardTest, MirroredAxesWriteNegativeSignsAndMaximizingEnlargesTheField)
{
    nextTo(GalvoCorrectionWizard::OrientationPage);
    click(child<QPushButton>("pb_Orient_011"));
    nextTo(GalvoCorrectionWizard::HorizontalPage);
    // Widths 3 % too wide, heights 5 %: scales 0.97 and 0.95 or so.
    for (int k = 1; k <= 6; ++k)
        measurement('H', k)->setValue(130.0 / 0.97);
    next();
    for (int k = 1; k <= 6; ++k)
        measurement('V', k)->setValue(130.0 / 0.95);
    next();
    EXPECT_EQ(label("lblG1Axis")->text(), "X axis (reversed)");
    EXPECT_EQ(label("lblG2Axis")->text(), "Y axis (reversed)");
    click(child<QCheckBox>("cbMaximizeArea"));
    EXPECT_TRUE(label("lblChanges")->text().startsWith("The field size goes from 300 mm to 308 mm."))
        << label("lblChanges")->text().toStdString();
    EXPECT_EQ(label("lblMaxField")->text(), "308");
    EXPECT_EQ(label("lblRecommended")->text(), "300");
    click(wizard->button(QWizard::FinishButton));
    EXPECT_EQ(device->Settings.value("Galvo_1_is_X"), QJsonValue(true));
    EXPECT_EQ(device->Settings.value("Galvo_1_Sign").toDouble(), -1.0);
    EXPECT_EQ(device->Settings.value("Galvo_2_Sign").toDouble(), -1.0);
    EXPECT_NEAR(device->Settings.value("Galvo_1_Scale").toDouble(), 0.97 * 308 / 300, 0.0001);
    EXPECT_NEAR(device->Settings.value("Galvo_2_Scale").toDouble(), 0.95 * 308 / 300, 0.0001);
    EXPECT_FLOAT_EQ(device->Width, 308.0f);
    EXPECT_FLOAT_EQ(device->Height, 308.0f);
    EXPECT_FALSE(device->Settings.contains("Galvo_1_Skew"));
}

TEST_F(GalvoCorrectionWizardTest, CancelWritesNothingAndClosingRestoresTheStoredCorrection)
{
    device->Settings.insert("Galvo_1_Scale", 0.99);
    const QJsonObject before = device->Settings;
    nextTo(GalvoCorrectionWizard::ResultsPage);
    click(wizard->button(QWizard::CancelButton));
    EXPECT_EQ(device->Settings, before);
    EXPECT_FLOAT_EQ(device->Width, 300.0f);
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("prefs.ini"))));
    EXPECT_EQ(marker.count("LoadDeviceSettings"), 0);
    wizard.reset();
    EXPECT_EQ(marker.count("LoadDeviceSettings"), 1);
}

TEST_F(GalvoCorrectionWizardTest, FrameTracesTheBoundaryAndItsStartMarksFromTheWizard)
{
    prefs->Frame_ToolsOnly = false;
    prefs->Frame_Mode = 1;
    next();
    bool framed = false;
    onNextModalDialog<FrameAdvanced>([&](FrameAdvanced& framing) {
        framed = handedOver();
        EXPECT_TRUE(framing.findChild<QPushButton*>("pbOFrame")->isChecked());
        EXPECT_FALSE(framing.findChild<QPushButton*>("pbFrame")->isChecked());
        EXPECT_TRUE(framing.findChild<QCheckBox*>("cbToolLayersOnly")->isChecked());
        EXPECT_FALSE(framing.findChild<QCheckBox*>("cbRepeat")->isVisible());
        // The boundary rectangle scaled to the box, traced with the pointer.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        ASSERT_FALSE(marker.lastOutline.isEmpty());
        for (const FramePoint& p : marker.lastOutline) {
            left = std::min(left, p.pos.x);
            right = std::max(right, p.pos.x);
            bottom = std::min(bottom, p.pos.y);
            top = std::max(top, p.pos.y);
        }
        EXPECT_NEAR(left + marker.lastOffset.x, 6.667f, 0.01f);
        EXPECT_NEAR(right + marker.lastOffset.x, 93.333f, 0.01f);
        EXPECT_NEAR(bottom + marker.lastOffset.y, 6.667f, 0.01f);
        EXPECT_NEAR(top + marker.lastOffset.y, 93.333f, 0.01f);
        QTest::mouseClick(framing.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
    });
    click(child<QPushButton>("pbFrame"));
    EXPECT_TRUE(framed);
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return marker.count("GenerateCuts") == 1; }, 3000))
        << marker.ops().join(' ').toStdString();
    EXPECT_FALSE(prefs->Frame_ToolsOnly);
}

TEST_F(GalvoCorrectionWizardTest, TheGuidesFollowTheChosenOrientation)
{
    next();
    saveScreenshot(*wizard, QStringLiteral("galvo-calibration-output"));
    next();
    click(child<QPushButton>("pb_Orient_101"));
    EXPECT_EQ(wizard->orientationIndex(), 5);
    saveScreenshot(*wizard, QStringLiteral("galvo-calibration-orientation"));
    next();
    const QImage horizontal = label("lblMeasure_H")->pixmap().toImage();
    ASSERT_EQ(horizontal.size(), QSize(479, 479));
    // Arrow 1 runs along the top edge in dark red.
    EXPECT_EQ(QColor(horizontal.pixel(137, 35)).rgb() & 0xffffff, 0x800000u);
    saveScreenshot(*wizard, QStringLiteral("galvo-calibration-horizontal"));
    next();
    const QImage vertical = label("lblMeasure_V")->pixmap().toImage();
    EXPECT_EQ(QColor(vertical.pixel(34, 139)).rgb() & 0xffffff, 0x800000u);
    EXPECT_NE(vertical, horizontal);
    saveScreenshot(*wizard, QStringLiteral("galvo-calibration-vertical"));
    next();
    saveScreenshot(*wizard, QStringLiteral("galvo-calibration-results"));
}

} // namespace
