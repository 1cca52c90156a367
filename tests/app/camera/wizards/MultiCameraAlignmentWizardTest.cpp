// The alignment wizard's form, mode cards and pattern page, offscreen, on a
// player of a camera record with no stream (the procedures' limits and the
// layout they write need no picture).
#include "camera/wizards/MultiCameraAlignmentWizard.h"
#include "ui_MultiCameraAlignmentWizard.h"

#include "app/camera/AlignTargetScene.h"
#include "base/UserQuestions.h"
#include "app/camera/CameraMessageBoxes.h"
#include "app/context/FakeAppContext.h"
#include "app/job/ScriptedFileChoice.h"
#include "app/messages/ModalDialogDriver.h"
#include "FakeGalvoDriver.h"
#include "GlobalStateFixture.h"
#include "Screenshots.h"
#include "SyntheticCameraScene.h"
#include "UsbCameraRig.h"

#include "camera/alignment/AutoHeadAlignCamera.h"
#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/alignment/ManualHeadAlignCamera.h"
#include "camera/alignment/ManualOverheadAlignCamera.h"
#include "dialogs/CutSettingEditorBase.h"
#include "move/JogWidget.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutLibrary.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "cutsettings/CutType.h"
#include "capture/CameraControl.h"
#include "device/CameraTypes.h"
#include "render/ShapePrintHandler.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include <opencv2/calib3d.hpp>

#include <QAbstractButton>
#include <QJsonArray>
#include <QDialog>
#include <QGroupBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Every text of the wizard's context comes back marked.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) != QLatin1String("MultiCameraAlignmentWizard") || !*source)
            return {};
        return QStringLiteral("#") + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class AlignmentWizardPage : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        device.Width = 600.0f;
        device.Height = 400.0f;
        context.device = &device;
        camera->setMountType(1);
        player->setCamera(camera);
    }
    void TearDown() override
    {
        wizard.reset();
        GlobalStateFixture::TearDown();
    }

    MultiCameraAlignmentWizard& makeWizard()
    {
        wizard = std::make_unique<MultiCameraAlignmentWizard>(context, TestPatternRoad{});
        wizard->resize(1140, 817);
        wizard->setStreamPlayer(player);
        return *wizard;
    }
    // Through the mode page to the pattern page, with the procedure of the mode.
    void walkToPatternPage(bool automatic)
    {
        wizard->next();
        (automatic ? form().rbAutomatic : form().rbManual)->setChecked(true);
        wizard->next();
        wizard->next();
        ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::PatternSetup);
        ASSERT_TRUE(wizard->alignProcedure());
    }
    // On through the burn page to the automatic instruction page.
    void walkToAutoInstructions()
    {
        walkToPatternPage(true);
        wizard->next();
        wizard->next();
        ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::AutoInstructions);
    }
    Ui::MultiCameraAlignmentWizard& form() const { return wizard->form(); }
    // A box value typed by the user (the slot runs as for a typed value).
    static void type(QDoubleSpinBox* box, double value) { box->setValue(value); }

    CameraCap service;
    std::shared_ptr<Vision::StreamPlayer> player = std::make_shared<Vision::StreamPlayer>(service, nullptr);
    std::shared_ptr<UserDeviceCamera> camera = std::make_shared<UserDeviceCamera>();
    UserDevice device;
    FakeAppContext context;
    std::unique_ptr<MultiCameraAlignmentWizard> wizard;
};

TEST_F(AlignmentWizardPage, TheFormHasItsPagesAndNeverShowsTheHiddenOptions)
{
    makeWizard().show();
    const QStringList pages{"pg_BeforeYouBegin", "pg_SelectAlignmentMode", "pg_ManualIntro", "pg_AutoIntro",
                            "pg_PatternSetup",   "pg_PatternBurn",         "pg_Instructions", "pg_Complete"};
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(form().swPages->widget(i)->objectName(), pages[i]);
    const char* named[] = {"rbManual", "rbAutomatic", "manualCard", "automaticCard", "pbSaveAndExit",
                           "patternScaleWidgetPlaceholder", "gbPattern", "sbPatternSize", "sbPatternHeight", "sbTagSize",
                           "lbPatternPreset", "cbPatternPreset", "tabsCutFill", "sbFillSpeed", "sbFillPower",
                           "sbFillQPulseWidth", "pbImportLayer", "pbEditFillMat", "sbLineSpeed", "sbLinePower",
                           "sbLineQPulseWidth", "pbImportLineLayer", "pbEditLineMat", "lbFillPower", "lbFillQPulseWidth",
                           "lbLinePower", "lbLineQPulseWidth", "gbJobControls", "pbPreview", "pbStart", "pbStop",
                           "pbFrame", "pbSend", "pbPause", "gbHeightControl", "lbSupport", "sbSupportHeight",
                           "lbSupportUnits", "lbMaterial", "sbMaterialHeight", "lbMaterialUnits", "pbSave",
                           "cbInvertTag", "cbEnableText", "patternBurnStep3Frame", "patternBurnPreviewPlaceholder",
                           "lblInstructions", "lbInstructionsHeader", "lbInstructionsBody", "lbAlignInfo",
                           "pbInstructionsDiscard", "pbInstructionsNext", "bmPreviewPlaceholder",
                           "cameraSettingsPlaceholder", "manualImage", "automaticImage", "autoStep3Image",
                           "manualStep4Image", "lbCompleteIcon"};
    for (const char* name : named)
        EXPECT_TRUE(wizard->findChild<QWidget*>(name)) << name;
    EXPECT_FALSE(form().automaticImage->pixmap().isNull()) << "the card pictures are loaded";
    EXPECT_FALSE(form().autoStep3Image->pixmap().isNull());

    walkToPatternPage(true);
    wizard->next();
    ASSERT_EQ(form().swPages->currentWidget(), form().pg_PatternBurn);
    for (QWidget* hidden : {static_cast<QWidget*>(form().pbSave), static_cast<QWidget*>(form().cbInvertTag),
                            static_cast<QWidget*>(form().cbEnableText)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_FALSE(form().cbInvertTag->isChecked()) << "tags are drawn plain";
    EXPECT_TRUE(form().cbEnableText->isChecked()) << "text is drawn";
}

TEST_F(AlignmentWizardPage, ReturnInABurnPageBoxPressesNoButton)
{
    QDialog host;
    auto* layout = new QVBoxLayout(&host);
    wizard = std::make_unique<MultiCameraAlignmentWizard>(context, TestPatternRoad{}, &host);
    layout->addWidget(wizard.get());
    auto* hostNext = new QPushButton("Next", &host);
    hostNext->setDefault(true);
    layout->addWidget(hostNext);
    wizard->setStreamPlayer(player);
    host.show();
    walkToPatternPage(true);
    wizard->next();
    QList<QPushButton*> buttons = host.findChildren<QPushButton*>();
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QPushButton* button : buttons)
        spies.append(std::make_shared<QSignalSpy>(button, &QPushButton::clicked));
    for (QDoubleSpinBox* box : form().pg_PatternBurn->findChildren<QDoubleSpinBox*>()) {
        if (!box->isVisible())
            continue;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
    }
    for (int i = 0; i < buttons.size(); ++i)
        EXPECT_TRUE(spies[i]->isEmpty()) << buttons[i]->objectName().toStdString() << " was pressed";
    EXPECT_TRUE(host.isVisible());
    spies.clear();
    wizard.reset(); // before its host goes
}

TEST_F(AlignmentWizardPage, TheHighlightFollowsTheCheckedModeAtOnce)
{
    makeWizard().show();
    wizard->next();
    const QColor highlight = wizard->palette().color(QPalette::Highlight);
    const QString tint = QStringLiteral("rgba(%1, %2, %3, 25)").arg(highlight.red()).arg(highlight.green()).arg(highlight.blue());
    const auto highlighted = [&](QFrame* card) { return card->styleSheet().contains("border: 3px solid palette(highlight)"); };
    EXPECT_TRUE(form().rbAutomatic->isChecked());
    EXPECT_FALSE(form().rbManual->isChecked());
    EXPECT_TRUE(highlighted(form().automaticCard));
    EXPECT_TRUE(form().automaticCard->styleSheet().contains(tint)) << form().automaticCard->styleSheet().toStdString();
    EXPECT_FALSE(highlighted(form().manualCard));

    form().rbManual->setChecked(true);
    EXPECT_TRUE(highlighted(form().manualCard));
    EXPECT_FALSE(highlighted(form().automaticCard));
    EXPECT_FALSE(wizard->automaticMode);
    // A click on the card checks its button.
    QTest::mouseClick(form().automaticCard, Qt::LeftButton);
    EXPECT_TRUE(form().rbAutomatic->isChecked());
    EXPECT_TRUE(highlighted(form().automaticCard));
    EXPECT_TRUE(wizard->automaticMode);
}

TEST_F(AlignmentWizardPage, ReTranslatingChangesEveryTextButTheTwoHeightCaptions)
{
    makeWizard();
    MarkingTranslator marks;
    QCoreApplication::installTranslator(&marks);
    QCoreApplication::processEvents();
    const QStringList fixed{"Material Thickness:", "Support Height:"};
    // The form's texts and the wizard's own; the jog pads translate themselves.
    const auto ours = [](const QWidget* w) {
        for (; w; w = w->parentWidget())
            if (qobject_cast<const JogWidget*>(w))
                return false;
        return true;
    };
    QStringList unchanged;
    for (QLabel* label : wizard->findChildren<QLabel*>())
        if (ours(label) && !label->text().isEmpty() && !label->text().startsWith('#'))
            unchanged.append(label->text());
    for (QAbstractButton* button : wizard->findChildren<QAbstractButton*>())
        if (ours(button) && !button->text().isEmpty() && !button->text().startsWith('#') &&
            !button->objectName().isEmpty())
            unchanged.append(button->text());
    for (QGroupBox* box : wizard->findChildren<QGroupBox*>())
        if (!box->title().isEmpty() && !box->title().startsWith('#'))
            unchanged.append(box->title());
    QCoreApplication::removeTranslator(&marks);
    // The badges' digits are texts too; the two captions are never translated.
    unchanged.removeIf([](const QString& text) { return text.size() == 1 && text[0].isDigit(); });
    EXPECT_EQ(unchanged, fixed);
    EXPECT_TRUE(form().tabsCutFill->tabText(0).startsWith('#'));
    EXPECT_TRUE(form().sbLinePower->suffix().startsWith('#'));
}

TEST_F(AlignmentWizardPage, ScreenshotsOfTheModeSetupBurnAndInstructionPages)
{
    makeWizard().show();
    wizard->next();
    EXPECT_TRUE(saveScreenshot(*wizard, "MultiCameraAlignmentWizard-1-mode"));
    form().rbAutomatic->setChecked(true);
    wizard->next();
    wizard->next();
    EXPECT_TRUE(saveScreenshot(*wizard, "MultiCameraAlignmentWizard-4-pattern"));
    wizard->next();
    EXPECT_TRUE(saveScreenshot(*wizard, "MultiCameraAlignmentWizard-5-burn"));
    wizard->state = MultiCameraAlignmentWizard::AutoInstructions;
    wizard->showState();
    EXPECT_TRUE(saveScreenshot(*wizard, "MultiCameraAlignmentWizard-6-instructions"));
}

TEST_F(AlignmentWizardPage, TheSizeBoxesShowWhatTheProcedureAllows)
{
    struct Case {
        const char* what;
        double width, height, tag;          // set first
        const char* typed;                  // "width", "height" or "tag"
        double value;
        double shownWidth, shownHeight, shownTag;
    };
    const Case cases[] = {
        {"height beyond the bed", 100, 320, 10, "height", 500, 100, 400, 10},
        {"feature beyond 15 % of the smaller side", 100, 320, 10, "tag", 30, 100, 320, 15},
        {"width within the limits", 100, 320, 10, "width", 250, 250, 320, 10},
        {"width below the smallest pattern", 100, 320, 10, "width", 20, 200.0 / 3.0, 320, 10},
    };
    for (const Case& c : cases) {
        makeWizard().show();
        walkToPatternPage(true);
        type(form().sbPatternSize, c.width);
        type(form().sbPatternHeight, c.height);
        type(form().sbTagSize, c.tag);
        PatternScaleWidget* view = wizard->bedView();
        ASSERT_TRUE(view);
        QSignalSpy widthWrites(form().sbPatternSize, &QDoubleSpinBox::valueChanged);
        QSignalSpy heightWrites(form().sbPatternHeight, &QDoubleSpinBox::valueChanged);
        QSignalSpy tagWrites(form().sbTagSize, &QDoubleSpinBox::valueChanged);
        QSignalSpy scaleSignals(view, &PatternScaleWidget::patternScaleChanged);
        const QString typed = c.typed;
        QDoubleSpinBox* box = typed == "width" ? form().sbPatternSize
                              : typed == "height" ? form().sbPatternHeight : form().sbTagSize;
        type(box, c.value);
        EXPECT_NEAR(form().sbPatternSize->value(), c.shownWidth, 0.05) << c.what;
        EXPECT_NEAR(form().sbPatternHeight->value(), c.shownHeight, 0.05) << c.what;
        EXPECT_NEAR(form().sbTagSize->value(), c.shownTag, 0.05) << c.what;
        // Only the typed box signalled; the routines' own writes are silent.
        EXPECT_EQ(widthWrites.size(), typed == "width" ? 1 : 0) << c.what;
        EXPECT_EQ(heightWrites.size(), typed == "height" ? 1 : 0) << c.what;
        EXPECT_EQ(tagWrites.size(), typed == "tag" ? 1 : 0) << c.what;
        EXPECT_TRUE(scaleSignals.isEmpty()) << c.what;
        if (typed == "height") {
            EXPECT_DOUBLE_EQ(view->patternScaleY(), 1.0) << c.what;
        }
        // The layout follows what the page shows.
        const UserDeviceCameraAlignmentLayout& layout = camera->AlignmentLayout;
        EXPECT_NEAR(layout.ZoneSize.width(), 600.0 * view->patternScaleX(), 1e-6) << c.what;
        EXPECT_NEAR(layout.TagSize, form().sbTagSize->value(), 1e-4) << c.what;
    }
}

TEST_F(AlignmentWizardPage, TheDefaultPatternFitsASmallBed)
{
    device.Width = 300.0f;
    device.Height = 200.0f;
    makeWizard().show();
    walkToPatternPage(true);
    EXPECT_NEAR(form().sbPatternSize->value(), 220.0, 0.05);
    EXPECT_NEAR(form().sbPatternHeight->value(), 180.0, 0.05) << "90 % of the bed's 200 mm";
    EXPECT_NEAR(form().sbTagSize->value(), 180.0 * 20.0 / 220.0, 0.05);
    PatternScaleWidget* view = wizard->bedView();
    ASSERT_TRUE(view);
    EXPECT_NEAR(view->patternScaleY(), 0.9, 1e-6);
    const UserDeviceCameraAlignmentLayout& layout = camera->AlignmentLayout;
    EXPECT_LE(layout.ZoneSize.width(), 300.0);
    EXPECT_LE(layout.ZoneSize.height(), 200.0);
}

TEST_F(AlignmentWizardPage, InchesAreShownWhileTheLayoutKeepsMillimetres)
{
    context.project().designUnits().setMode(2);
    makeWizard().show();
    walkToPatternPage(true);
    type(form().sbTagSize, 1.0); // inch
    EXPECT_TRUE(form().sbTagSize->suffix().endsWith(context.project().designUnits().unitAbbrev));
    EXPECT_NEAR(form().sbTagSize->value(), 1.0, 1e-6);
    EXPECT_NEAR(camera->AlignmentLayout.TagSize, 25.4, 1e-3);
    type(form().sbPatternSize, 10.0);
    PatternScaleWidget* view = wizard->bedView();
    EXPECT_NEAR(view->patternScaleX(), 254.0 / 600.0, 1e-4);
    EXPECT_NEAR(camera->AlignmentLayout.ZoneSize.width(), 254.0, 0.05);
    EXPECT_NEAR(camera->AlignmentLayout.json.value("ZoneSize").toArray().at(0).toDouble(), 254.0, 0.05);
}

TEST_F(AlignmentWizardPage, AStoredLayoutIsShownWithoutApplyingItsPreset)
{
    struct Case {
        const char* what;
        bool zone;
        bool reason;
        double shownWidth;
        int preset;
    };
    const Case cases[] = {
        {"zone 300 x 200 at (10, -5), left half", true, true, 300, 3},
        {"zone without a preset code", true, false, 300, 0},
        {"no zone: the procedure's default for the 600 x 400 bed", false, false,
         AlignmentPatternRules(AlignProcedureKind::AutoOverhead).defaultPatternGeometry(600, 400).width, 0},
    };
    for (const Case& c : cases) {
        camera->AlignmentLayout.reset();
        if (c.zone) {
            camera->AlignmentLayout.setZoneSize(300, 200);
            camera->AlignmentLayout.setZoneOffset(10, -5);
            camera->AlignmentLayout.setTagSize(12);
        }
        if (c.reason)
            camera->AlignmentLayout.setReason(6);
        makeWizard().show();
        walkToPatternPage(true);
        PatternScaleWidget* view = wizard->bedView();
        ASSERT_TRUE(view);
        EXPECT_EQ(form().cbPatternPreset->currentIndex(), c.preset) << c.what;
        EXPECT_NEAR(form().sbPatternSize->value(), c.shownWidth, 0.05) << c.what;
        if (c.zone) {
            EXPECT_DOUBLE_EQ(view->patternScaleX(), 0.5) << c.what;
            EXPECT_DOUBLE_EQ(view->patternScaleY(), 0.5) << c.what;
            EXPECT_FLOAT_EQ(view->patternCenter().x, 310.0f) << c.what;
            EXPECT_FLOAT_EQ(view->patternCenter().y, 195.0f) << c.what;
            EXPECT_NEAR(form().sbPatternHeight->value(), 200.0, 0.05) << c.what;
            EXPECT_NEAR(form().sbTagSize->value(), 12.0, 0.05) << c.what;
        }
    }
}

TEST_F(AlignmentWizardPage, PresetsPlaceThePatternThroughTheProcedure)
{
    device.Width = 400.0f;
    device.Height = 300.0f;
    makeWizard().show();
    walkToPatternPage(true);
    EXPECT_FALSE(form().cbPatternPreset->isHidden()) << "offered for an overhead camera";
    ASSERT_EQ(form().cbPatternPreset->count(), 5);
    EXPECT_EQ(form().cbPatternPreset->itemText(3), "Two Zones - Left Half");
    PatternScaleWidget* view = wizard->bedView();
    form().cbPatternPreset->setCurrentIndex(2); // Fit Entire Bed
    EXPECT_NEAR(form().sbPatternSize->value(), 360.0, 0.05);
    EXPECT_NEAR(form().sbPatternHeight->value(), 270.0, 0.05);
    EXPECT_NEAR(form().sbTagSize->value(), 20.0, 0.05);
    EXPECT_DOUBLE_EQ(view->patternScaleX(), 0.9);
    EXPECT_EQ(camera->AlignmentLayout.Reason, 5);
    form().cbPatternPreset->setCurrentIndex(4); // Right Half: 120 x 150 at x + 100
    EXPECT_FLOAT_EQ(view->patternCenter().x, 300.0f);
    EXPECT_NEAR(camera->AlignmentLayout.ZoneOffset.x(), 100.0, 1e-6);
    EXPECT_NEAR(camera->AlignmentLayout.ZoneSize.width(), 120.0, 1e-6);
    EXPECT_DOUBLE_EQ(wizard->patternWidthShare(), 0.3);
    form().cbPatternPreset->setCurrentIndex(0);
    EXPECT_EQ(camera->AlignmentLayout.Reason, 1);
    EXPECT_NEAR(camera->AlignmentLayout.ZoneSize.width(), 120.0, 1e-6) << "Custom only stores the code";
}

TEST_F(AlignmentWizardPage, WithoutADeviceTheLimitsUseA500mmBedAndPresetsDoNothing)
{
    context.device = nullptr;
    makeWizard().show();
    walkToPatternPage(true);
    EXPECT_FALSE(wizard->bedView()) << "no bed drawing without a device";
    EXPECT_NEAR(form().sbPatternSize->maximum(), 500.0, 1e-6);
    EXPECT_NEAR(form().sbTagSize->maximum(), 75.0, 1e-6);
    const int reason = camera->AlignmentLayout.Reason;
    form().cbPatternPreset->setCurrentIndex(1);
    EXPECT_EQ(camera->AlignmentLayout.Reason, reason);
}

TEST_F(AlignmentWizardPage, TheTargetLayersStartAsTheirOwnAndTakeTheDocumentsFirstUsedOnes)
{
    makeWizard();
    const SubLayer& fill = wizard->fillLayer().ConstParams();
    EXPECT_EQ(fill.type, CutType_Scan);
    EXPECT_FLOAT_EQ(fill.minPower, 10.0f);
    EXPECT_FLOAT_EQ(fill.maxPower, 10.0f);
    EXPECT_FLOAT_EQ(fill.speed, 100.0f);
    EXPECT_FLOAT_EQ(fill.interval, 0.25f);
    EXPECT_EQ(fill.scanOpt, ScanOptimisation::ByGroup);
    EXPECT_FALSE(fill.runBlower);
    const SubLayer& line = wizard->lineLayer().ConstParams();
    EXPECT_EQ(line.type, CutType_Cut);
    EXPECT_FLOAT_EQ(line.maxPower, 10.0f);
    EXPECT_FLOAT_EQ(line.speed, 100.0f);
    EXPECT_NEAR(form().sbFillSpeed->value(), 100.0, 1e-6);
    EXPECT_TRUE(form().pbEditFillMat->icon().isNull());

    CutSetting* used = layerSettings()[3];
    used->Params().type = CutType_Offset;
    used->Params().maxPower = 33.0f;
    used->useCount = 2;
    CutSetting* usedLine = layerSettings()[5];
    usedLine->Params().type = CutType_Cut;
    usedLine->Params().speed = 42.0f;
    usedLine->useCount = 1;
    makeWizard();
    EXPECT_EQ(wizard->fillLayer().ConstParams().type, CutType_Offset);
    EXPECT_NEAR(form().sbFillPower->value(), 33.0, 1e-6);
    EXPECT_NEAR(form().sbLineSpeed->value(), 42.0, 1e-6);
    EXPECT_FALSE(form().pbEditFillMat->icon().isNull());
    EXPECT_FALSE(form().pbEditLineMat->icon().isNull());
    form().sbLinePower->setValue(55.0);
    EXPECT_FLOAT_EQ(wizard->lineLayer().ConstParams().minPower, 55.0f);
    EXPECT_FLOAT_EQ(used->ConstParams().maxPower, 33.0f) << "a copy: the document's layer stays";
    used->useCount = 0;
    usedLine->useCount = 0;
}

TEST_F(AlignmentWizardPage, AJogReachesTheProcedureAndKeepsAnOverheadCount)
{
    makeWizard().show();
    for (JogWidget* jog : wizard->jogWidgets())
        QTest::mouseClick(jog->xPosButton(), Qt::LeftButton); // no procedure yet: nothing happens
    walkToAutoInstructions();
    auto* procedure = qobject_cast<AutoOverheadAlignCamera*>(wizard->alignProcedure());
    ASSERT_TRUE(procedure);
    // Five tags on a 400 x 300 bed seen from above.
    SyntheticCameraScene scene(SyntheticLens::standard(), cv::Size2d(400, 300));
    FeatureMap target;
    for (int k = 0; k < 5; ++k) {
        const cv::Point2d at(90 + 200 * (k % 2), 40 + 200 * (k / 2 % 2));
        const cv::Point2d place = k == 4 ? cv::Point2d(190, 140) : at;
        scene.drawTag(260 + k, place, 20.0);
        QList<QPointF> corners;
        for (const cv::Point2d& c : scene.tagCornersMm(place, 20.0))
            corners.append(QPointF(c.x, c.y));
        target.insert(tagFeatureName(260 + k), corners);
    }
    scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
    cv::Mat frame;
    cv::undistort(scene.render(), frame, scene.lens().cameraMatrix, scene.lens().coefficients);
    procedure->setTargetFeatures(target);
    procedure->processFrame(frame);
    ASSERT_GE(procedure->collectedTags(), 4);

    const int counted = procedure->collectedTags();
    QTest::mouseClick(wizard->jogWidgets().first()->xPosButton(), Qt::LeftButton);
    // The head moved, an overhead camera did not: its procedure keeps what it counted.
    EXPECT_EQ(procedure->collectedTags(), counted);
    EXPECT_TRUE(procedure->canAdvance());
}

TEST_F(AlignmentWizardPage, BackToTheModePageReleasesTheProcedureAndTheStepsFollowTheMode)
{
    makeWizard();
    wizard->next();
    form().rbManual->setChecked(true);
    wizard->next();
    EXPECT_EQ(wizard->state, MultiCameraAlignmentWizard::ManualIntro);
    EXPECT_EQ(form().swPages->currentWidget(), form().pg_ManualIntro);
    // The host's Back from 2: the procedure goes, the player comes back.
    wizard->releaseProcedure();
    wizard->state = MultiCameraAlignmentWizard::SelectMode;
    wizard->showState();
    EXPECT_FALSE(wizard->alignProcedure());
    EXPECT_TRUE(form().rbManual->isChecked());
    form().rbAutomatic->setChecked(true);
    wizard->next();
    EXPECT_EQ(wizard->state, MultiCameraAlignmentWizard::AutoIntro);
    ASSERT_TRUE(wizard->alignProcedure());
    EXPECT_EQ(wizard->alignProcedure()->streamPlayer(), player);
}

TEST_F(AlignmentWizardPage, CameraDataNeedsALensCalibrationAndAnActiveAlignment)
{
    makeWizard().show();
    CameraMessageBoxes boxes;
    wizard->on_pbExportFile_clicked(); // no procedure yet
    walkToPatternPage(true);
    ScriptedFileChoice choice;
    choice.answer = QCoreApplication::applicationFilePath(); // any file that opens
    wizard->on_pbExportFile_clicked();
    wizard->on_pbImportFile_clicked();
    QTest::qWait(50);
    EXPECT_EQ(boxes.shown, (QStringList{"Camera data is incomplete | You likely haven't finished the camera calibration "
                                        "process - there is not enough data to save",
                                        "Camera data is incomplete | You likely haven't finished the camera calibration "
                                        "process - there is not enough data to save",
                                        "File open failed | No active alignment to import into."}));
    EXPECT_EQ(choice.requests.size(), 1) << "only the import asked for a file";
}

TEST_F(AlignmentWizardPage, AHeightWithinAThousandthReusesItsRecord)
{
    makeWizard();
    const auto first = wizard->alignmentForHeight(0.0, 0.001);
    const auto second = wizard->alignmentForHeight(3.0, 0.001);
    EXPECT_NE(first, second);
    EXPECT_EQ(wizard->alignmentForHeight(3.0005, 0.001), second);
    EXPECT_NE(wizard->alignmentForHeight(3.002, 0.001), second);
    EXPECT_DOUBLE_EQ(second->MaterialHeight, 3.0);
    EXPECT_EQ(second->MountType, 1);
    EXPECT_EQ(wizard->alignmentRecords().size(), 3);
}

TEST_F(AlignmentWizardPage, FreshCameraControlsStartFromTheirDefaultsButKeepTheCalibrationsZoom)
{
    const auto control = [](double min, double max, double def, double value) {
        return ControlState{true, true, false, def, min, max, 1, value, false};
    };
    auto usb = FakeCaptureBackend::camera("usb-front", "Front", "NV12", QSize(64, 48), 30);
    usb.controls.insert(CameraControl::Brightness, control(0, 255, 128, 100));
    usb.controls.insert(CameraControl::Zoom, control(100, 400, 100, 120));
    UsbCameraRig rig{{usb}};
    ASSERT_TRUE(rig.listed);
    camera->setCameraType(CameraUsb);
    camera->setLastCamera("usb-front", "usb-front");
    auto lens = std::make_shared<UserDeviceCameraCalibration>();
    lens->setCalibrationName("Lens A");
    lens->setCameraSize(QSize(64, 48));
    lens->setCameraMatrix({50, 0, 0, 0, 50, 0, 32, 24, 1});
    lens->setDistortionMatrix({0, 0, 0, 0, 0});
    lens->savedControls.insert(3, {150, true, false}); // the record's id of zoom
    lens->updateValid();
    camera->addCalibration(lens);
    player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
    player->setCamera(camera);
    makeWizard();
    wizard->calibrationName = "Lens A";
    wizard->next();
    wizard->next(); // the procedure, with the camera settings panel
    ASSERT_TRUE(wizard->alignProcedure());

    Vision::CameraTarget target;
    target.id = target.name = "usb-front";
    target.kind = Vision::CameraKind::Usb;
    player->requestSourceChange(target);
    const auto lastWrite = [&](const QString& control) {
        const QStringList writes = rig.backend->controlWrites().filter(control + " value ");
        return writes.isEmpty() ? QString() : writes.last();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastWrite("zoom") == "zoom value 150"; }, 20000))
        << rig.backend->controlWrites().join(", ").toStdString();
    QTest::qWait(100);
    const QStringList writes = rig.backend->controlWrites();
    EXPECT_EQ(lastWrite("zoom"), "zoom value 150") << writes.join(", ").toStdString();
    EXPECT_EQ(lastWrite("brightness"), "brightness value 128") << "reset to its default";
    EXPECT_LT(writes.indexOf("zoom value 100"), writes.lastIndexOf("zoom value 150")) << "the default first";
    wizard.reset();
    player.reset();
}

TEST_F(AlignmentWizardPage, ATargetLayerEditedIntoTheOtherKindIsReverted)
{
    makeWizard();
    for (const bool line : {false, true}) {
        CutSetting& layer = line ? wizard->lineLayer() : wizard->fillLayer();
        const int type = layer.ConstParams().type;
        CameraMessageBoxes boxes;
        ModalDialogDriver editor({ModalDialogDriver::on<CutSettingEditorBase>("the other kind", [line](CutSettingEditorBase& dialog) {
            auto* mode = dialog.findChild<QComboBox*>("cbCutMode");
            ASSERT_TRUE(mode);
            const int wanted = line ? CutType_Scan : CutType_Cut;
            int index = mode->findData(wanted);
            if (index < 0)
                index = wanted; // the box lists the types in their order
            mode->setCurrentIndex(index);
            dialog.accept();
        })});
        QTest::mouseClick(line ? form().pbEditLineMat : form().pbEditFillMat, Qt::LeftButton);
        EXPECT_TRUE(editor.finished()) << editor.pending().toStdString();
        QTest::qWait(50);
        ASSERT_EQ(boxes.shown.size(), 1) << line;
        EXPECT_TRUE(boxes.shown[0].startsWith("Invalid Cut Type | Camera alignment patterns require a")) << line;
        EXPECT_EQ(layer.ConstParams().type, type) << "reverted";
    }
}

TEST_F(AlignmentWizardPage, ImportAsksForTheSourceOnlyWhenBothHaveSettings)
{
    CutSetting entrySettings;
    entrySettings.Params().type = CutType_Scan;
    entrySettings.Params().speed = 77.0f;
    cutLibrary().addEntry("Card", 2.0f, "Fill", QString(), entrySettings, false);
    makeWizard();
    // Library only: straight to its list.
    ModalDialogDriver list({ModalDialogDriver::on<QDialog>("library list", [](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "importListDialog");
        EXPECT_EQ(dialog.windowTitle(), "Import from Material Library");
        dialog.accept();
    })});
    QTest::mouseClick(form().pbImportLayer, Qt::LeftButton);
    EXPECT_TRUE(list.finished());
    EXPECT_FLOAT_EQ(wizard->fillLayer().ConstParams().speed, 77.0f);
    EXPECT_NEAR(form().sbFillSpeed->value(), 77.0, 1e-6);

    // Layers too: the source is asked, and Cancel imports nothing.
    CutSetting* used = layerSettings()[4];
    used->Params().type = CutType_Scan;
    used->Params().speed = 12.0f;
    used->useCount = 1;
    ModalDialogDriver source({ModalDialogDriver::on<QDialog>("cancel the source", [](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "importSourceDialog");
        EXPECT_TRUE(dialog.findChild<QPushButton*>("pbFromLayers")->text().contains("(1 available)"));
        dialog.reject();
    })});
    QTest::mouseClick(form().pbImportLayer, Qt::LeftButton);
    EXPECT_TRUE(source.finished());
    EXPECT_FLOAT_EQ(wizard->fillLayer().ConstParams().speed, 77.0f) << "nothing imported";
    used->useCount = 0;
    cutLibrary().clear();
}

TEST_F(AlignmentWizardPage, TheZonePrintHandsTheTargetToThePrintHandler)
{
    QList<Rect2> printed;
    qsizetype shapeCount = 0;
    setShapePrintHandler([&](const QList<Shape*>& shapes, const Rect2& bounds) {
        shapeCount = shapes.size();
        printed.append(bounds);
    });
    makeWizard();
    wizard->on_pbZonePrint_clicked(); // no procedure: nothing to print
    EXPECT_TRUE(printed.isEmpty());
    walkToPatternPage(true);
    form().cbPatternPreset->setCurrentIndex(1);
    wizard->next();
    wizard->on_pbZonePrint_clicked();
    setShapePrintHandler({});
    ASSERT_EQ(printed.size(), 1);
    const std::unique_ptr<AlignmentTargetSet> target = wizard->buildTargetSet();
    EXPECT_EQ(shapeCount, target->shapes.size());
    EXPECT_GE(shapeCount, 4); // the four corner groups at least
    EXPECT_FLOAT_EQ(printed[0].x, target->bounds.x);
    EXPECT_FLOAT_EQ(printed[0].w, target->bounds.w);
    EXPECT_FLOAT_EQ(printed[0].h, target->bounds.h);
}

TEST_F(AlignmentWizardPage, APulseWidthSourceGetsPulseBoxesInPlaceOfPower)
{
    for (const bool fine : {false, true}) {
        FakeGalvoDriver marker;
        marker.answers.pulseWidth = true;
        marker.answers.finePulseWidth = fine;
        setCurrentProtocol(&marker);
        makeWizard();
        for (QDoubleSpinBox* pulse : {form().sbFillQPulseWidth, form().sbLineQPulseWidth}) {
            EXPECT_FALSE(pulse->isHidden()) << fine;
            EXPECT_EQ(pulse->decimals(), fine ? 2 : 0) << fine;
            EXPECT_DOUBLE_EQ(pulse->minimum(), fine ? 0.05 : 1.0) << fine;
        }
        EXPECT_TRUE(form().sbFillPower->isHidden());
        EXPECT_TRUE(form().lbLinePower->isHidden());
        EXPECT_FALSE(form().lbFillQPulseWidth->isHidden());
        form().sbLineQPulseWidth->setValue(fine ? 0.35 : 120.0);
        EXPECT_FLOAT_EQ(wizard->lineLayer().ConstParams().QPulseWidth, fine ? 0.35f : 120.0f);
        wizard.reset();
        setCurrentProtocol(nullptr);
    }
    makeWizard();
    EXPECT_TRUE(form().sbFillQPulseWidth->isHidden()) << "no driver: the power boxes";
    EXPECT_FALSE(form().sbFillPower->isHidden());
}

TEST_F(AlignmentWizardPage, TheCameraMountAndModeChooseTheProcedureAndOnlyOverheadOffersPresets)
{
    struct Case {
        int mount;
        bool automatic;
        const char* kind;
    };
    const Case cases[] = {
        {1, true, "AutoOverheadAlignCamera"},
        {1, false, "ManualOverheadAlignCamera"},
        {2, true, "AutoHeadAlignCamera"},
        {2, false, "ManualHeadAlignCamera"},
    };
    for (const Case& c : cases) {
        camera->setMountType(c.mount);
        makeWizard().show();
        walkToPatternPage(c.automatic);
        EXPECT_STREQ(wizard->alignProcedure()->metaObject()->className(), c.kind);
        EXPECT_EQ(form().cbPatternPreset->isVisible(), c.mount == 1) << c.kind;
        EXPECT_EQ(form().lbPatternPreset->isVisible(), c.mount == 1) << c.kind;
        EXPECT_EQ(form().pbInstructionsNext->isEnabled(), wizard->alignProcedure()->canNext()) << c.kind;
    }
}

TEST_F(AlignmentWizardPage, TheAutomaticHeadGridIsFifteenFeaturesSquare)
{
    camera->setMountType(2);
    makeWizard().show();
    walkToPatternPage(true);
    EXPECT_NEAR(form().sbTagSize->value(), 4.0, 0.05) << "the head grid's default feature";
    EXPECT_NEAR(form().sbPatternSize->value(), 60.0, 0.05);
    EXPECT_NEAR(form().sbPatternHeight->value(), 60.0, 0.05);
    QSignalSpy heightWrites(form().sbPatternHeight, &QDoubleSpinBox::valueChanged);
    type(form().sbPatternSize, 100.0);
    EXPECT_NEAR(form().sbPatternSize->value(), 60.0, 0.05) << "the width snaps back to 15 features";
    EXPECT_TRUE(heightWrites.isEmpty());
    type(form().sbTagSize, 5.0);
    EXPECT_NEAR(form().sbPatternSize->value(), 75.0, 0.05) << "a new feature sets width and height together";
    EXPECT_NEAR(form().sbPatternHeight->value(), 75.0, 0.05);
    // The procedure's layout, and so the target it burns, follows the page.
    EXPECT_NEAR(camera->AlignmentLayout.TagSize, 5.0, 1e-4);
    EXPECT_NEAR(camera->AlignmentLayout.ZoneSize.width(), 75.0, 1e-3);
    EXPECT_NEAR(camera->AlignmentLayout.ZoneSize.height(), 75.0, 1e-3);
    const std::unique_ptr<AlignmentTargetSet> target = wizard->buildTargetSet();
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->shapes.isEmpty());
    EXPECT_GT(target->bounds.w, 0.0);
}

TEST_F(AlignmentWizardPage, AJogStartsTheHeadTagCollectionOver)
{
    device.Width = 400.0f;
    device.Height = 300.0f;
    camera->setMountType(2);
    makeWizard().show();
    walkToAutoInstructions();
    auto* procedure = qobject_cast<AutoHeadAlignCamera*>(wizard->alignProcedure());
    ASSERT_TRUE(procedure);
    // Five grid tags (id 327 + 7 row + column) over the grid's four quarters,
    // as the head grid burns them, seen from above the bed's centre.
    SyntheticCameraScene scene(SyntheticLens::standard(), cv::Size2d(400, 300));
    for (const auto& [column, row] : {std::pair(1, 0), {5, 0}, {1, 3}, {5, 3}, {2, 0}})
        scene.drawTagTurned(327 + 7 * row + column, workspaceToBed(scene, cv::Point2d(180 + 6.0 * column, 140 - 6.0 * row)),
                            4.0);
    scene.mountOnHead(cv::Point2d(0, 0), 1000.0 / 12.0);
    scene.moveHead(workspaceToBed(scene, cv::Point2d(200, 150)));
    cv::Mat frame;
    cv::undistort(scene.render(), frame, scene.lens().cameraMatrix, scene.lens().coefficients);
    QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton);
    ASSERT_EQ(procedure->step(), 1);
    procedure->processFrame(frame);
    ASSERT_EQ(procedure->collectedTags(), 5);
    ASSERT_TRUE(form().pbInstructionsNext->isEnabled());

    QTest::mouseClick(wizard->jogWidgets().first()->xPosButton(), Qt::LeftButton);
    EXPECT_EQ(procedure->collectedTags(), 0) << "the head moved: what was seen is gone";
    EXPECT_FALSE(form().pbInstructionsNext->isEnabled());
    for (const std::vector<cv::Point2f>& corners : procedure->markerStore()->detectedMarkers())
        EXPECT_TRUE(corners.empty());
    procedure->processFrame(frame);
    EXPECT_EQ(procedure->collectedTags(), 5) << "the next frame collects anew";
}

TEST_F(AlignmentWizardPage, ASixthAlignmentDropsTheOldestOnlyWhenTheUserAgrees)
{
    for (const bool agree : {false, true}) {
        camera->ImageAlignments.clear();
        for (int k = 1; k <= 5; ++k) {
            auto record = std::make_shared<UserDeviceCameraAlignment>();
            record->setMaterialHeight(k);
            record->setAlignmentName(QStringLiteral("Height %1").arg(k));
            camera->ImageAlignments.append(record);
        }
        const auto names = [&] {
            QStringList list;
            for (const auto& record : camera->ImageAlignments)
                list.append(record->AlignmentName);
            return list;
        };
        const QStringList before = names();
        const auto kept = camera->ImageAlignments;
        player->setCamera(camera);
        makeWizard().show();
        walkToAutoInstructions();
        const std::shared_ptr<UserDeviceCameraAlignment> added = wizard->activeAlignment();
        ASSERT_TRUE(added);
        QStringList asked;
        setWarningMessageHandler([&](const QString& title, const QString& text, bool, bool) {
            asked.append(title + QStringLiteral(" | ") + text);
            return agree;
        });
        wizard->next();
        setWarningMessageHandler(nullptr);
        EXPECT_EQ(wizard->state, MultiCameraAlignmentWizard::Complete);
        ASSERT_EQ(asked.size(), 1) << agree;
        EXPECT_TRUE(asked.first().startsWith("Replace Oldest Alignments? | ")) << asked.first().toStdString();
        EXPECT_TRUE(asked.first().contains("Height 1")) << "the oldest is named";
        ASSERT_EQ(camera->ImageAlignments.size(), 5) << agree;
        if (agree) {
            EXPECT_EQ(names().mid(0, 4), before.mid(1)) << "the oldest went";
            EXPECT_EQ(camera->ImageAlignments.last(), added);
            EXPECT_EQ(player->getCurrentAlignment(), added);
        } else {
            EXPECT_EQ(camera->ImageAlignments, kept) << "refused: the camera keeps its records";
            EXPECT_NE(player->getCurrentAlignment(), added);
        }
    }
}
