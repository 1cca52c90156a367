// The galvo layer editor, driven through its real form with a galvo driver
// whose device record holds a speed limit and a frequency range.
#include "dialogs/CutSettingEditGalvo.h"
#include "prefs/Preferences.h"

#include "AppStartupRecord.h"
#include "FakeGalvoDriver.h"
#include "GlobalStateFixture.h"
#include "RecordingDocs.h"
#include "Screenshots.h"
#include "base/DisplayUnits.h"
#include "cutsettings/DifferingFields.h"
#include "cutsettings/LayerTables.h"
#include "image/DitherMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

class CutSettingEditGalvoTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        controlUnits().setMode(0);
        galvo.device.Settings.insert(QStringLiteral("MaxSpeed"), 3000);
        galvo.device.Settings.insert(QStringLiteral("Laser_MinFreq"), 30);
        galvo.device.Settings.insert(QStringLiteral("Laser_MaxFreq"), 60);
        line = layerSettingAt(3, false);
        line->Params().type = CutType_Cut;
        fill = layerSettingAt(4, false);
        fill->Params().type = CutType_Scan;
        image = layerSettingAt(5, true);
        image->Params().type = CutType_Image;
    }
    void TearDown() override
    {
        dialog.reset();
        GlobalStateFixture::TearDown();
    }

    void open(const QList<CutSetting*>& layers, int row = 0)
    {
        dialog = std::make_unique<CutSettingEditGalvo>(CutSettingEditorScope{controlUnits(), globalPreferences(), nullptr, currentDevice()});
        dialog->loadLayers(layers, row, &galvo);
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

    void typeInto(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    void pressOk()
    {
        QTest::mouseClick(child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    void clickRow(int row)
    {
        auto* list = child<QListWidget>("lwPalette");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    FakeGalvoDriver galvo;
    CutSetting* line = nullptr;
    CutSetting* fill = nullptr;
    CutSetting* image = nullptr;
    std::unique_ptr<CutSettingEditGalvo> dialog;
};

} // namespace

// Only what was typed differs after OK; the limits of the device apply.
TEST_F(CutSettingEditGalvoTest, OkChangesOnlyWhatWasTyped)
{
    line->Params().speed = 5000;
    fill->Params().frequency = 20000;
    image->ditherMode = Dither_DotMode;
    const CutSetting lineBefore(*line), fillBefore(*fill), imageBefore(*image);
    open({line, fill, image});

    auto* speed = child<QDoubleSpinBox>("sbSpeed");
    EXPECT_DOUBLE_EQ(speed->value(), 3000.0) << "limited to the device's maximum";
    EXPECT_DOUBLE_EQ(speed->maximum(), 3000.0);
    typeInto(child<QSpinBox>("sbNumPasses"), QStringLiteral("3"));
    clickRow(1);
    EXPECT_EQ(child<QStackedWidget>("swTypePane")->currentIndex(), 1);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbFrequency")->value(), 30.0) << "20 kHz below the device's range";
    typeInto(child<QDoubleSpinBox>("sbMaxPower"), QStringLiteral("55"));
    clickRow(2);
    EXPECT_EQ(child<QStackedWidget>("swTypePane")->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>("cbImgMode")->count(), 11) << "no dot mode here";
    EXPECT_EQ(child<QComboBox>("cbImgMode")->currentIndex(), -1) << "dot mode has no item";
    pressOk();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);

    const QList<CutSetting>& edited = dialog->editedLayers();
    ASSERT_EQ(edited.size(), 3);
    CutSetting lineExpected(lineBefore);
    lineExpected.Params().speed = 3000;
    lineExpected.Params().numPasses = 3;
    EXPECT_TRUE(DifferingFields(lineExpected, edited[0]).isEmpty()) << DifferingFields(lineExpected, edited[0]).size();
    EXPECT_EQ(edited[0].ConstParams().speed, 3000.0f);
    CutSetting fillExpected(fillBefore);
    fillExpected.Params().maxPower = 55;
    EXPECT_TRUE(DifferingFields(fillExpected, edited[1]).isEmpty()) << DifferingFields(fillExpected, edited[1]).size();
    EXPECT_EQ(edited[1].ConstParams().frequency, 20000) << "an untouched frequency stays";
    EXPECT_TRUE(DifferingFields(imageBefore, edited[2]).isEmpty());
    EXPECT_EQ(edited[2].ditherMode, Dither_DotMode);
}

TEST_F(CutSettingEditGalvoTest, SlicedImageGetsOneCleanupSubLayer)
{
    image->ditherMode = Dither_Threshold;
    open({image});
    auto* bar = child<QTabBar>("tabCuts");
    EXPECT_FALSE(bar->isVisible());
    auto* mode = child<QComboBox>("cbImgMode");
    auto* cleanup = child<QCheckBox>("cbEnableCleanUpPass");
    EXPECT_FALSE(cleanup->isVisible());
    mode->setCurrentIndex(Dither_3DSlice);
    ASSERT_TRUE(cleanup->isVisible());
    EXPECT_EQ(child<QStackedWidget>("swHalftoneOrDot")->currentIndex(), 2);
    const QImage black = child<QLabel>("lblDitherPreview")->pixmap().toImage();
    EXPECT_EQ(black.size(), QSize(384, 90) * dialog->devicePixelRatioF());
    EXPECT_EQ(QColor(black.pixel(10, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(black.pixel(300, 80)), QColor(Qt::black));

    cleanup->click();
    EXPECT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(0), QStringLiteral("1 3D Slice"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("2 Cleanup"));

    cleanup->click();
    EXPECT_FALSE(bar->isVisible());
    cleanup->click();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->count(), 2) << "the same sub-layer again, no second one";

    // The clean-up sub-layer shows its own texts.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(child<QStackedWidget>("swTypePane")->currentIndex(), 1);
    EXPECT_EQ(child<QLabel>("lblNumPasses_Scan")->text(), QStringLiteral("Clean after # passes"));
    EXPECT_EQ(child<QCheckBox>("cbFloodFill")->text(), QStringLiteral("Clean whole image"));
    EXPECT_FALSE(child("sbRampLength")->isVisible());
    pressOk();
    const CutSetting& result = dialog->editedLayers()[0];
    ASSERT_EQ(result.subLayers.size(), 2);
    EXPECT_TRUE(result.subLayers[1].isCleanup);
    EXPECT_TRUE(result.subLayers[1].suboutput);
    EXPECT_EQ(result.subLayers[1].type, CutType_Scan);
    EXPECT_TRUE(result.cleanupPass);
    EXPECT_EQ(result.ditherMode, Dither_3DSlice);
}

TEST_F(CutSettingEditGalvoTest, CleanupTextsGoAwayOnAnOrdinaryFill)
{
    fill->subLayers.append(SubLayer());
    fill->subLayers[0].isCleanup = true;
    fill->subLayers[1].type = CutType_Scan;
    open({fill});
    EXPECT_EQ(child<QLabel>("lblNumPasses_Scan")->text(), QStringLiteral("Clean after # passes"));
    auto* bar = child<QTabBar>("tabCuts");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(child<QLabel>("lblNumPasses_Scan")->text(), QStringLiteral("Number of Passes"));
    EXPECT_EQ(child<QCheckBox>("cbFloodFill")->text(), QStringLiteral("Flood Fill"));
    EXPECT_TRUE(child("sbRampLength")->isVisible());
}

TEST_F(CutSettingEditGalvoTest, TimingOverrideKeepsTypedValuesAndShowsDeviceDefaults)
{
    galvo.device.Settings.insert(QStringLiteral("Default_LaserOn_TC"), 150);
    galvo.device.Settings.insert(QStringLiteral("Default_JumpSpeed"), 2500.7);
    line->Params().OverrideGalvoTimings = true;
    line->Params().LaserOn_TC = 20;
    open({line});
    auto* show = child<QPushButton>("pbEditTiming");
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(child<QStackedWidget>("swTypePane")->currentIndex(), 3);
    EXPECT_EQ(show->text(), QStringLiteral("Hide Timings"));
    auto* laserOn = child<QSpinBox>("sbLaserOnTC");
    EXPECT_EQ(laserOn->value(), 20);
    typeInto(laserOn, QStringLiteral("77"));
    child<QCheckBox>("cbOverrideTiming")->click();
    EXPECT_FALSE(laserOn->isEnabled());
    EXPECT_EQ(laserOn->value(), 150) << "the device's default";
    EXPECT_EQ(child<QSpinBox>("sbJumpSpeed")->value(), 2500);
    EXPECT_EQ(child<QSpinBox>("sbLaserOffTC")->value(), 100) << "the family's default where the record has none";
    EXPECT_EQ(child<QSpinBox>("sbMaxJumpDelay")->value(), 400);
    EXPECT_EQ(child<QSpinBox>("sbLaserOffTC")->minimum(), 0);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(child<QStackedWidget>("swTypePane")->currentIndex(), 0) << "back on the line page";
    EXPECT_EQ(show->text(), QStringLiteral("Show Timings"));
    pressOk();
    const SubLayer& result = dialog->editedLayers()[0].ConstParams();
    EXPECT_FALSE(result.OverrideGalvoTimings);
    EXPECT_EQ(result.LaserOn_TC, 77) << "the typed timing stays in the sub-layer";

    dialog.reset();
    galvo.answers.deviceName = QStringLiteral("EZCad 3");
    open({line});
    EXPECT_EQ(child<QSpinBox>("sbLaserOffTC")->minimum(), -30000);
}

// The frequency box of a JCZ marker starts where the board can pulse, even
// when the device record allows less (its period code is one 16-bit word);
// other kinds follow the record alone.
TEST_F(CutSettingEditGalvoTest, TheFrequencyBoxOffersOnlyWhatTheBoardCanPulse)
{
    galvo.device.Settings.insert(QStringLiteral("Laser_MinFreq"), 0.01);
    fill->Params().frequency = 100;
    const struct {
        const char* kind;
        int laserType;
        double lowest;
    } cases[] = {{"JCZFiber", 1, 0.31}, {"JCZFiber", 0, 0.16}, {"EZCad 3", 1, 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.laserType));
        galvo.answers.deviceName = QString::fromLatin1(c.kind);
        galvo.device.Settings.insert(QStringLiteral("Laser_Type"), c.laserType);
        open({fill});
        auto* frequency = child<QDoubleSpinBox>("sbFrequency");
        EXPECT_DOUBLE_EQ(frequency->minimum(), c.lowest);
        EXPECT_GE(frequency->value(), c.lowest);
        dialog.reset();
    }
}

TEST_F(CutSettingEditGalvoTest, FormAsBuilt)
{
    dialog = std::make_unique<CutSettingEditGalvo>(CutSettingEditorScope{controlUnits(), globalPreferences(), nullptr, currentDevice()});
    EXPECT_TRUE(child<QLabel>("lblDitherDesc")->text().isEmpty()) << "no slot ran for the set-up selections";
    EXPECT_EQ(child<QStackedWidget>("swTypePane")->currentIndex(), 0);
    EXPECT_EQ(child<QStackedWidget>("swHalftoneOrDot")->currentIndex(), 0);
    EXPECT_EQ(child<QSpinBox>("sbImgDPI")->value(), 254);
    EXPECT_EQ(child<QSpinBox>("sbImgDPI")->singleStep(), 25);
    EXPECT_EQ(child<QSpinBox>("sbImgDPI")->maximum(), 254000);
    EXPECT_EQ(child<QSpinBox>("sbJumpSpeed")->value(), 10);
    struct Range {
        const char* box;
        int low, high;
    };
    for (const Range& r : {Range{"sbLaserOnTC", -20000, 20000}, Range{"sbLaserOffTC", 0, 30000},
                           Range{"sbEndTC", 0, 30000}, Range{"sbPolyTC", 0, 30000}}) {
        EXPECT_EQ(child<QSpinBox>(r.box)->minimum(), r.low) << r.box;
        EXPECT_EQ(child<QSpinBox>(r.box)->maximum(), r.high) << r.box;
    }
    auto* name = child<QLineEdit>("txtSubLayerName");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(name->text(), QStringLiteral("abcdefghijklmnop"));
    dialog.reset();

    // Every text but "Wobble" follows the translation.
    class Shouting : public QTranslator
    {
    public:
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            return QLatin1String(context) == QLatin1String("CutSettingEditGalvo") ? QString::fromUtf8(source).toUpper()
                                                                                  : QString();
        }
        bool isEmpty() const override { return false; }
    } shouting;
    QCoreApplication::installTranslator(&shouting);
    dialog = std::make_unique<CutSettingEditGalvo>(CutSettingEditorScope{controlUnits(), globalPreferences(), nullptr, currentDevice()});
    QCoreApplication::removeTranslator(&shouting);
    EXPECT_EQ(child<QCheckBox>("cbWobble")->text(), QStringLiteral("Wobble"));
    EXPECT_EQ(child<QCheckBox>("cbWobble_Scan")->text(), QStringLiteral("Wobble"));
    EXPECT_EQ(child<QCheckBox>("cbPerforationMode")->text(), QStringLiteral("PERFORATION MODE"));
    EXPECT_EQ(child<QDoubleSpinBox>("sbMinDotDelay")->suffix(), QStringLiteral("MS"));
}

TEST_F(CutSettingEditGalvoTest, F1OpensTheGalvoPage)
{
    RecordingDocs docs(QJsonObject{{QStringLiteral("CutSettingsGalvo"), QStringLiteral("https://docs.test/galvo")}});
    open({line});
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(docs.opened, QStringList{QStringLiteral("https://docs.test/galvo")});
}

TEST_F(CutSettingEditGalvoTest, ScreenshotsOfTheFourPages)
{
    open({line, fill, image});
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("cut-setting-edit-galvo-line")));
    clickRow(1);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("cut-setting-edit-galvo-fill")));
    clickRow(2);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("cut-setting-edit-galvo-image")));
    QTest::mouseClick(child<QPushButton>("pbEditTiming"), Qt::LeftButton);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("cut-setting-edit-galvo-timings")));
}
