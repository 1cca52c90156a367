// The lens and alignment choices of the new-camera wizard: the lens choice
// page and its built-in presets, the imports, the removals, the checks
// before the embedded wizards open, the start actions and the usable region.
#include "NewCameraWizardTestRig.h"

#include "EventRecorder.h"
#include "GroupBoxTitles.h"
#include "Screenshots.h"
#include "app/camera/CameraMessageBoxes.h"
#include "app/context/FakeAppContext.h"
#include "app/messages/MessageBoxDriver.h"
#include "mainwindow/WindowStyleSheet.h"
#include "widgets/FileDialog.h"

#include "base/LaserEvent.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Box = MessageBoxDriver;

const QSize presetSize(2592, 1944);
const QSize fullHd(1920, 1080);
const QString noSource = u"Select valid camera source."_s;
const QString uncalibrated = u"Run/select valid lens calibration."_s;
const QString initializing = u"Camera is still initializing. Please wait for the stream to start."_s;

std::shared_ptr<UserDeviceCameraCalibration> lens(const QString& name, QSize size)
{
    auto made = std::make_shared<UserDeviceCameraCalibration>();
    made->setCalibrationName(name);
    made->setCameraSize(size);
    made->setCameraMatrix({1500, 0, 0, 0, 1500, 0, size.width() / 2.0, size.height() / 2.0, 1});
    made->setDistortionMatrix({-0.1, 0.01, 0, 0, 0});
    made->setIsFisheye(false);
    made->updateValid();
    return made;
}

std::shared_ptr<UserDeviceCameraAlignment> aligned(const QString& name, int mount, const QString& calibrationName)
{
    auto made = std::make_shared<UserDeviceCameraAlignment>();
    made->setAlignmentName(name);
    made->setCalibrationName(calibrationName);
    made->setMountType(mount);
    made->valid = true;
    return made;
}

// A camera settings file's lens calibration as an older program writes it: no size.
QJsonObject sizelessLens(const QString& name)
{
    return QJsonObject{{"CalibrationName", name},
                       {"CameraMatrix", QJsonArray{1700.0, 0.0, 0.0, 0.0, 1702.0, 0.0, 960.0, 540.0, 1.0}},
                       {"DistortionMatrix", QJsonArray{-0.2, 0.05, 0.0, 0.0, 0.0}},
                       {"IsFisheye", false}};
}

// The wizard as the window opens it: with its context, so that the imports
// and the embedded wizards are there; the file dialog answers with
// chosenFile, or cancels while it is empty.
class NewCameraWizardChoicesTest : public NewCameraWizardRig
{
protected:
    NewCameraWizardChoicesTest()
        : NewCameraWizardRig({FakeCaptureBackend::camera(u"usb-big"_s, u"Big Cam"_s, u"MJPG"_s, presetSize, 15),
                              FakeCaptureBackend::camera(u"usb-hd"_s, u"HD Cam"_s, u"MJPG"_s, fullHd, 15)})
    {
    }
    void SetUp() override
    {
        NewCameraWizardRig::SetUp();
        ASSERT_TRUE(folder.isValid());
        device.Width = 400.0f;
        device.Height = 300.0f;
        context.device = &device;
        context.prefsRecord = &prefs;
        remakeWizard();
        setFileDialogRunner([this](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            ++dialogs;
            if (chosenFile.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{chosenFile}, 0};
        });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        wizard.reset();
        NewCameraWizardRig::TearDown();
    }
    void remakeWizard()
    {
        wizard.reset();
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service, context, TestPatternRoad{});
    }

    // A new camera of the type, shown on the page.
    void newCameraOn(int type, int pageId)
    {
        if (!wizard->isVisible())
            showWizard();
        // From the start: creating moves on with Next, which finishes on the summary page.
        if (wizard->currentId() != NewCameraWizard::ChooseTypePage) {
            wizard->setStartId(NewCameraWizard::ChooseTypePage);
            wizard->restart();
        }
        wizard->createNewCamera(type);
        if (type == CameraUsb)
            player->cameraRecord()->setLastCamera(u"usb-big"_s, u"Big Cam"_s);
        wizard->setStartId(pageId);
        wizard->restart();
        ASSERT_EQ(wizard->currentId(), pageId);
    }
    // The record's USB device streaming, its size known to the wizard.
    void stream(const QString& id, const QString& name, QSize size)
    {
        player->cameraRecord()->setLastCamera(id, name);
        player->requestDeviceSource(id, name, {}, {}, {}, CameraUsb);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return player->state() == Vision::ConnectionState::Connected && player->isDeviceStreaming()
                    && wizard->streamResolution() == size;
            },
            UsbCameraRig::waitMs));
    }
    // An existing camera (the player holds its record), the wizard made for it.
    std::shared_ptr<UserDeviceCamera> editCamera(int mount, QList<std::shared_ptr<UserDeviceCameraCalibration>> lenses,
                                                 const QString& selected = {})
    {
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(CameraUsb);
        record->setMountType(mount);
        record->setDisplayName(u"Bed Camera"_s);
        record->setLastCamera(u"usb-hd"_s, u"HD Cam"_s);
        record->LensCalibrations = std::move(lenses);
        record->setSelectedCalibrationName(selected);
        record->resolveSelectedCalibration();
        wizard.reset();
        player->setCamera(record);
        remakeWizard();
        return record;
    }

    // The lens choice page from the top: "# heading" and the cards' titles.
    QStringList lensChoices() const
    {
        QStringList shown;
        const QLayout* layout = child<QWidget>("chooseLensCalibrationScrollContents")->layout();
        for (int i = 0; i < layout->count(); ++i) {
            const QWidget* widget = layout->itemAt(i)->widget();
            if (const auto* heading = qobject_cast<const QLabel*>(widget)) {
                shown << u"# "_s + heading->text();
            } else if (widget) {
                for (const QLabel* label : widget->findChildren<QLabel*>()) {
                    if (label->text().startsWith(u"<b>"_s))
                        shown << label->text().mid(3).chopped(4);
                }
            }
        }
        return shown;
    }
    QPushButton* lensCard(const QString& title) const
    {
        const QLayout* layout = child<QWidget>("chooseLensCalibrationScrollContents")->layout();
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* card = layout->itemAt(i)->widget();
            if (!qobject_cast<QFrame*>(card) || qobject_cast<QLabel*>(card))
                continue;
            for (const QLabel* label : card->findChildren<QLabel*>()) {
                if (label->text() == u"<b>%1</b>"_s.arg(title))
                    return card->findChild<QPushButton*>();
            }
        }
        return nullptr;
    }
    // Every text of the card with this title.
    QString lensCardText(const QString& title) const
    {
        const QPushButton* button = lensCard(title);
        QStringList texts;
        for (const QLabel* label : button ? button->parentWidget()->findChildren<QLabel*>() : QList<QLabel*>())
            texts << label->text();
        return texts.join(u" | "_s);
    }
    QStringList comboTexts(const char* name) const
    {
        QStringList shown;
        const auto* box = child<QComboBox>(name);
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        return shown;
    }
    QString writeFile(const QString& name, const QJsonObject& object) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
        return path;
    }
    QString boxText(const Box::SeenBox& box) const { return box.title + u" | "_s + box.text; }

    QTemporaryDir folder;
    UserDevice device;
    Preferences prefs;
    FakeAppContext context;
    QString chosenFile;
    int dialogs = 0;
};

TEST_F(NewCameraWizardChoicesTest, LensPresetsAreOfferedToAUsbCameraStreamingAtTheirSize)
{
    struct Case {
        const char* what;
        int type;
        QSize streaming;
        QStringList presets; // after the three choices
    };
    const QStringList choices{u"# New Calibration"_s, u"Create New Lens Calibration"_s, u"Load from File"_s,
                              u"Precalibrated Camera"_s};
    for (const Case& c : {Case{"USB at the preset's size", CameraUsb, presetSize,
                               {u"# Corvane Camera Presets"_s, u"Halden-B"_s}},
                          Case{"USB at another size", CameraUsb, fullHd, {}},
                          Case{"USB without a stream", CameraUsb, QSize(), {}},
                          Case{"network at the preset's size", CameraHttp, presetSize, {}}}) {
        SCOPED_TRACE(c.what);
        newCameraOn(c.type, NewCameraWizard::ChooseLensCalibrationPage);
        emit player->streamResolutionChanged(c.streaming);
        wizard->initChooseLensCalibrationPage();
        EXPECT_EQ(lensChoices(), choices + c.presets);
        EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled()) << "a choice moves on by itself";
    }
}

TEST_F(NewCameraWizardChoicesTest, OnlyNamedEntriesOfTheStreamsSizeBecomeCardsOnce)
{
    QJsonArray entries;
    for (const auto& [name, width] : {std::pair{"Halden-A (discontinued 2021)", 2592}, std::pair{"", 2592},
                                      std::pair{"Wide-1", 1920}, std::pair{"Halden-C", 2592}}) {
        QJsonObject entry = sizelessLens(QString::fromLatin1(name));
        entry.insert("CameraSizeX", width);
        entry.insert("CameraSizeY", width == 2592 ? 1944 : 1080);
        entries.append(entry);
    }
    wizard->setPresetFile(writeFile(u"presets.qvcm"_s, QJsonObject{{"LensCalibrations", entries}}));
    newCameraOn(CameraUsb, NewCameraWizard::ChooseLensCalibrationPage);
    emit player->streamResolutionChanged(presetSize);
    wizard->initChooseLensCalibrationPage();
    EXPECT_EQ(lensChoices().mid(4), (QStringList{u"# Corvane Camera Presets"_s, u"Halden-A (discontinued 2021)"_s,
                                                 u"Halden-C"_s}));
    // Entered again, the page is rebuilt, not added to.
    wizard->initChooseLensCalibrationPage();
    EXPECT_EQ(lensChoices().size(), 7);

    wizard->setPresetFile(folder.filePath(u"missing.qvcm"_s));
    wizard->initChooseLensCalibrationPage();
    EXPECT_EQ(lensChoices().size(), 4) << "a missing file offers no presets";
}

TEST_F(NewCameraWizardChoicesTest, ALensPresetReplacesTheCalibrationsAndMovesOn)
{
    newCameraOn(CameraUsb, NewCameraWizard::ChooseLensCalibrationPage);
    stream(u"usb-big"_s, u"Big Cam"_s, presetSize);
    const auto record = player->cameraRecord();
    record->LensCalibrations = {lens(u"Old A"_s, presetSize), lens(u"Old B"_s, presetSize)};
    wizard->initChooseLensCalibrationPage();
    QPushButton* load = lensCard(u"Halden-B"_s);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->text(), u"Load"_s);
    load->click();

    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::CalibrateLensPage));
    ASSERT_EQ(record->LensCalibrations.size(), 1);
    const UserDeviceCameraCalibration& preset = *record->LensCalibrations.first();
    EXPECT_EQ(preset.name, u"Halden-B"_s);
    EXPECT_EQ(QSize(preset.width, preset.height), presetSize);
    EXPECT_TRUE(preset.valid);
    EXPECT_EQ(record->json.value("SelectedCalibrationName").toString(), u"Halden-B"_s);
    EXPECT_EQ(player->selectedCalibrationName(), u"Halden-B"_s);
    EXPECT_EQ(comboTexts("calibrateLensComboBox"), (QStringList{u"Uncalibrated"_s, u"Halden-B"_s}));
    EXPECT_TRUE(player->isCalibrated()) << "the stream undistorts with it";
}

TEST_F(NewCameraWizardChoicesTest, PrecalibratedTwiceGivesTwoIdentityLensesAndSelectsTheFirst)
{
    newCameraOn(CameraUsb, NewCameraWizard::ChooseLensCalibrationPage);
    const auto record = player->cameraRecord();
    record->setLastCamera(u"usb-big"_s, u"Big Cam"_s);
    lensCard(u"Precalibrated Camera"_s)->click();
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::CalibrateLensPage));
    wizard->onUsePrecalibratedCamera();

    ASSERT_EQ(record->LensCalibrations.size(), 2);
    for (const auto& made : record->LensCalibrations) {
        EXPECT_EQ(made->name, u"Precalibrated"_s);
        EXPECT_TRUE(made->valid);
        EXPECT_EQ(made->json.value("CameraMatrix").toArray(), (QJsonArray{1, 0, 0, 0, 1, 0, 0, 0, 1}));
        EXPECT_EQ(made->json.value("DistortionMatrix").toArray(), (QJsonArray{0, 0, 0, 0, 0}));
        EXPECT_EQ(made->json.value("CameraName").toString(), u"Big Cam"_s);
        EXPECT_LE(made->width, 0) << "no size";
    }
    EXPECT_EQ(record->json.value("SelectedCalibrationName"), QJsonValue(u"Precalibrated"_s));
    EXPECT_EQ(player->selectedCalibrationIndex(), 1) << "the first of the two";
    EXPECT_EQ(player->selectedCalibrationRecord(), record->LensCalibrations.first());
}

// An edited camera has no lens choice page: its summary page offers the
// built-in lenses, and each names the camera it belongs to.
TEST_F(NewCameraWizardChoicesTest, TheSummaryOffersTheBuiltInLensesToAnEditedCamera)
{
    const auto record = editCamera(MountOverhead, {lens(u"Own"_s, presetSize)}, u"Own"_s);
    showWizard();
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
    stream(u"usb-big"_s, u"Big Cam"_s, presetSize);
    auto* button = child<QPushButton>("pbCalibPrecalibrated");
    ASSERT_TRUE(button && button->menu());
    emit button->menu()->aboutToShow();
    QStringList offered;
    for (const QAction* action : button->menu()->actions())
        offered << action->text();
    EXPECT_EQ(offered, (QStringList{u"Precalibrated Camera (no lens correction)"_s, u"Halden-B"_s}));
    const auto calibrationInfo = [&] {
        return child<QWidget>("editCalibInfoFrame")->findChild<QTextBrowser*>()->toPlainText();
    };

    button->menu()->actions().last()->trigger();
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage)) << "the summary stays";
    ASSERT_EQ(record->LensCalibrations.size(), 2) << "added to the camera's own";
    EXPECT_EQ(record->LensCalibrations.last()->json.value("CameraName").toString(), u"Corvane Halden-B"_s);
    EXPECT_EQ(player->selectedCalibrationName(), u"Halden-B"_s);
    EXPECT_TRUE(player->isCalibrated());
    EXPECT_TRUE(calibrationInfo().contains(u"Corvane Halden-B"_s)) << calibrationInfo().toStdString();
    EXPECT_FALSE(calibrationInfo().contains(u"Missing"_s));

    button->menu()->actions().first()->trigger();
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
    EXPECT_EQ(player->selectedCalibrationName(), u"Precalibrated"_s);
    EXPECT_EQ(record->LensCalibrations.last()->json.value("CameraName").toString(), u"Big Cam"_s);

    // A network camera has no device name: its precalibrated lens says what it is.
    wizard.reset();
    player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
    remakeWizard();
    newCameraOn(CameraHttp, NewCameraWizard::ChooseLensCalibrationPage);
    EXPECT_TRUE(lensCardText(u"Create New Lens Calibration"_s).contains(u"AprilTag calibration pattern"_s))
        << "the board the calibration wizard asks for";
    lensCard(u"Precalibrated Camera"_s)->click();
    ASSERT_FALSE(player->cameraRecord()->LensCalibrations.isEmpty());
    EXPECT_EQ(player->cameraRecord()->LensCalibrations.last()->json.value("CameraName").toString(),
              u"Any camera (no lens correction)"_s);
}

TEST_F(NewCameraWizardChoicesTest, LoadFromFileClearsTheLensesFirstAndMovesOnOnlyAfterAnImport)
{
    const QString file = writeFile(
        u"lens.qvcm"_s, QJsonObject{{"CameraType", "uvc"}, {"LensCalibrations", QJsonArray{sizelessLens(u"Bench"_s)}}});
    struct Case {
        const char* what;
        QSize streaming;
        QString chosen;
        QStringList boxes;
        int dialogs;
        QStringList lenses; // the record's afterwards
        int page;
    };
    for (const Case& c :
         {Case{"no source", QSize(), file,
               {u"No Camera Source | Connect a camera source first so the calibration or alignment can be imported."_s},
               0, {u"Kept"_s}, NewCameraWizard::ChooseLensCalibrationPage},
          Case{"cancelled", fullHd, {}, {}, 1, {}, NewCameraWizard::ChooseLensCalibrationPage},
          Case{"imported", fullHd, file, {}, 1, {u"Bench"_s}, NewCameraWizard::CalibrateLensPage}}) {
        SCOPED_TRACE(c.what);
        newCameraOn(CameraUsb, NewCameraWizard::ChooseLensCalibrationPage);
        const auto record = player->cameraRecord();
        record->LensCalibrations = {lens(u"Kept"_s, fullHd)};
        wizard->reloadCameraInfo(false);
        emit player->streamResolutionChanged(c.streaming);
        chosenFile = c.chosen;
        dialogs = 0;
        {
            Box boxes({Box::close(), Box::close()});
            lensCard(u"Load from File"_s)->click();
            QStringList seen;
            for (const Box::SeenBox& box : boxes.seen())
                seen << boxText(box);
            EXPECT_EQ(seen, c.boxes);
        }
        EXPECT_EQ(dialogs, c.dialogs);
        QStringList names;
        for (const auto& made : record->LensCalibrations)
            names << made->name;
        EXPECT_EQ(names, c.lenses);
        EXPECT_EQ(comboTexts("calibrateLensComboBox"), QStringList{u"Uncalibrated"_s} + c.lenses)
            << "the lists show what the record holds";
        EXPECT_EQ(wizard->currentId(), c.page);
        if (c.lenses == QStringList{u"Bench"_s}) {
            EXPECT_EQ(QSize(record->LensCalibrations[0]->width, record->LensCalibrations[0]->height), fullHd);
            EXPECT_EQ(player->selectedCalibrationName(), u"Bench"_s);
        }
    }
}

TEST_F(NewCameraWizardChoicesTest, ANewCalibrationNeedsAConnectedCameraAndStartsWithoutTheOldLenses)
{
    newCameraOn(CameraUsb, NewCameraWizard::ChooseLensCalibrationPage);
    const auto record = player->cameraRecord();
    record->LensCalibrations = {lens(u"Old"_s, presetSize)};
    {
        CameraMessageBoxes boxes;
        lensCard(u"Create New Lens Calibration"_s)->click();
        EXPECT_EQ(boxes.shown, QStringList{u"Cannot Calibrate Lens | Camera has not been connected. Please go back and "
                                           u"connect to a camera first."_s});
    }
    EXPECT_EQ(record->LensCalibrations.size(), 1) << "nothing changes";
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::ChooseLensCalibrationPage));

    stream(u"usb-big"_s, u"Big Cam"_s, presetSize);
    lensCard(u"Create New Lens Calibration"_s)->click();
    EXPECT_TRUE(record->LensCalibrations.isEmpty());
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::CalibrateWithWizardPage));
    // Back at the calibration's first step returns to the choices.
    QTest::mouseClick(wizard->button(QWizard::BackButton), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wizard->currentId() == NewCameraWizard::ChooseLensCalibrationPage; },
                                UsbCameraRig::waitMs));
}

TEST_F(NewCameraWizardChoicesTest, ImportedLensesWithoutASizeAllGetTheStreamsSize)
{
    auto record = editCamera(MountOverhead, {lens(u"One"_s, fullHd), lens(u"Two"_s, fullHd), lens(u"Three"_s, fullHd)});
    showWizard();
    emit player->streamResolutionChanged(fullHd);
    QJsonObject sized = sizelessLens(u"Sized"_s);
    sized.insert("CameraSizeX", 1280);
    sized.insert("CameraSizeY", 720);
    chosenFile = writeFile(u"two.qvcm"_s,
                           QJsonObject{{"CameraType", "uvc"},
                                       {"LensCalibrations", QJsonArray{sizelessLens(u"Left"_s), sizelessLens(u"Right"_s), sized}}});
    child<QPushButton>("pbCalibImport")->click();

    ASSERT_EQ(record->LensCalibrations.size(), 3) << "the file's replace the camera's";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QSize(record->LensCalibrations[i]->width, record->LensCalibrations[i]->height), fullHd);
    }
    EXPECT_EQ(QSize(record->LensCalibrations[2]->width, record->LensCalibrations[2]->height), QSize(1280, 720))
        << "a size of its own is kept";
    EXPECT_EQ(record->json.value("SelectedCalibrationName").toString(), u"Sized"_s);
    EXPECT_EQ(comboTexts("calibsComboBox"), (QStringList{u"Uncalibrated"_s, u"Left"_s, u"Right"_s, u"Sized"_s}));
    EXPECT_EQ(child<QComboBox>("calibsComboBox")->currentIndex(), 3);
}

TEST_F(NewCameraWizardChoicesTest, AnUnnamedImportedAlignmentIsSelectedByItsMountAndHeight)
{
    auto record = editCamera(MountOverhead, {lens(u"Lens"_s, fullHd)}, u"Lens"_s);
    showWizard();
    emit player->streamResolutionChanged(fullHd);
    const QJsonObject unnamed{{"ImageProjection", QJsonArray{0.2, 0.0, 0.0, 0.0, 0.2, 0.0, 10.0, 12.0, 1.0}},
                              {"ImageSizeX", 1920}, {"ImageSizeY", 1080}, {"ImageDPM", 5000},
                              {"MountType", "over"}, {"MaterialHeight", 3}, {"CalibrationName", "Lens"}};
    chosenFile = writeFile(u"align.qvcm"_s, QJsonObject{{"CameraType", "uvc"}, {"ImageAlignments", QJsonArray{unnamed}}});
    child<QPushButton>("pbAlignImport")->click();

    ASSERT_EQ(record->ImageAlignments.size(), 1);
    EXPECT_EQ(record->json.value("SelectedAlignmentName").toString(), u"Overview @ 3.0mm"_s);
    EXPECT_EQ(child<QComboBox>("alignsComboBox")->currentText(), u"Overview @ 3.0mm"_s);
    EXPECT_EQ(player->getCurrentAlignment(), record->ImageAlignments.first()) << "handed to the stream";
}

TEST_F(NewCameraWizardChoicesTest, RemovalAsksAndReturnsToThePlaceholder)
{
    struct Case {
        const char* what;
        const char* button;
        QString answer;
        QString question;
        int lenses, alignments;
    };
    for (const Case& c : {Case{"lens, cancelled", "pbCalibRemove", u"Cancel"_s,
                               u"Remove Calibration | Are you sure you want to remove the calibration 'B'?"_s, 2, 1},
                          Case{"lens", "pbCalibRemove", u"Remove"_s, {}, 1, 1},
                          Case{"lens page's button", "calibrateLensRemoveBtn", u"Remove"_s, {}, 1, 1},
                          Case{"alignment, cancelled", "pbAlignRemove", u"Cancel"_s,
                               u"Remove Alignment | Are you sure you want to remove the alignment 'Bed'?"_s, 2, 1},
                          Case{"alignment", "pbAlignRemove", u"Remove"_s, {}, 2, 0}}) {
        SCOPED_TRACE(c.what);
        auto record = editCamera(MountOverhead, {lens(u"A"_s, fullHd), lens(u"B"_s, fullHd)}, u"B"_s);
        record->ImageAlignments = {aligned(u"Bed"_s, MountOverhead, u"B"_s)};
        record->setSelectedAlignmentName(u"Bed"_s);
        wizard->reloadCameraInfo(false);
        showWizard();
        const auto removedLens = record->LensCalibrations[1];
        {
            Box boxes({Box::clickButton(c.answer)});
            child<QPushButton>(c.button)->click();
            ASSERT_EQ(boxes.seen().size(), 1);
            if (!c.question.isEmpty()) {
                EXPECT_EQ(boxText(boxes.seen()[0]), c.question);
            }
        }
        EXPECT_EQ(record->LensCalibrations.size(), c.lenses);
        EXPECT_EQ(record->ImageAlignments.size(), c.alignments);
        const bool lensGone = c.lenses == 1;
        const bool alignmentGone = c.alignments == 0;
        if (lensGone) {
            EXPECT_FALSE(record->LensCalibrations.contains(removedLens)) << "the selected one went";
        }
        EXPECT_EQ(child<QComboBox>("calibsComboBox")->currentIndex(), lensGone ? 0 : 2);
        EXPECT_EQ(child<QComboBox>("alignsComboBox")->currentIndex(), alignmentGone ? 0 : 1);
        if (alignmentGone) {
            EXPECT_FALSE(player->getCurrentAlignment()) << "the stream shows no alignment";
        }
        wizard->hide();
    }
}

TEST_F(NewCameraWizardChoicesTest, TheEmbeddedWizardsOpenOnlyWhenTheirStepsAreDone)
{
    struct Case {
        const char* what;
        const char* button;
        bool streaming;
        bool calibrated;
        QStringList steps; // the box's list; none: the page opens
        int page;
    };
    const int summary = NewCameraWizard::EditCameraPage;
    for (const Case& c : {Case{"align, camera not found", "pbCalibAlignment", false, true, {noSource, initializing}, summary},
                          Case{"align, uncalibrated", "pbCalibAlignment", true, false, {uncalibrated}, summary},
                          Case{"align, ready", "pbCalibAlignment", true, true, {}, NewCameraWizard::AlignWithWizardPage},
                          Case{"calibrate, camera not found", "pbCalibLens", false, false, {noSource, initializing},
                               summary},
                          Case{"calibrate, uncalibrated", "pbCalibLens", true, false, {},
                               NewCameraWizard::CalibrateWithWizardPage}}) {
        SCOPED_TRACE(c.what);
        auto record = editCamera(MountOverhead, c.calibrated ? QList{lens(u"Lens"_s, fullHd)} : QList<std::shared_ptr<UserDeviceCameraCalibration>>{},
                                 c.calibrated ? u"Lens"_s : QString());
        if (!c.streaming)
            record->setLastCamera(u"usb-gone"_s, u"Gone Cam"_s);
        showWizard();
        if (c.streaming) {
            stream(u"usb-hd"_s, u"HD Cam"_s, fullHd);
        } else {
            player->requestDeviceSource(u"usb-gone"_s, u"Gone Cam"_s, {}, {}, {}, CameraUsb);
            ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::WaitingForDevice; },
                                        UsbCameraRig::waitMs));
        }
        {
            Box boxes({Box::close()});
            child<QPushButton>(c.button)->click();
            if (c.steps.isEmpty()) {
                EXPECT_TRUE(boxes.seen().isEmpty());
            } else {
                ASSERT_EQ(boxes.seen().size(), 1);
                const bool align = QByteArray(c.button) == "pbCalibAlignment";
                EXPECT_EQ(boxes.seen()[0].title, align ? u"Cannot Align Camera"_s : u"Cannot Calibrate Lens"_s);
                EXPECT_TRUE(boxes.seen()[0].text.endsWith(u"\n\n"_s + c.steps.join(u'\n')))
                    << boxes.seen()[0].text.toStdString();
            }
        }
        EXPECT_EQ(wizard->currentId(), c.page);
        EXPECT_TRUE(wizard->isVisible()) << "opening a page does not finish the wizard";
        wizard->hide();
    }
}

TEST_F(NewCameraWizardChoicesTest, AStartActionClicksItsButtonOnTheNextTurnOnce)
{
    struct Case {
        const char* what;
        int action;
        bool calibrated;
        int page;
        int boxes;
    };
    for (const Case& c : {Case{"lens calibration", 1, false, NewCameraWizard::CalibrateWithWizardPage, 0},
                          Case{"alignment", 2, true, NewCameraWizard::AlignWithWizardPage, 0},
                          Case{"alignment refused", 2, false, NewCameraWizard::EditCameraPage, 1}}) {
        SCOPED_TRACE(c.what);
        editCamera(MountOverhead, c.calibrated ? QList{lens(u"Lens"_s, fullHd)} : QList<std::shared_ptr<UserDeviceCameraCalibration>>{},
                   c.calibrated ? u"Lens"_s : QString());
        wizard->setStartAction(c.action);
        Box boxes({Box::close()});
        wizard->show(); // no waiting: the event loop must not turn yet
        EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage)) << "not at once";
        EXPECT_EQ(wizard->startAction(), c.action);
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->startAction() == 0; }, UsbCameraRig::waitMs));
        QTest::qWait(50);
        EXPECT_EQ(wizard->currentId(), c.page);
        EXPECT_EQ(boxes.seen().size(), c.boxes);
        EXPECT_TRUE(wizard->isVisible());
        if (c.page == NewCameraWizard::EditCameraPage) {
            // A later show starts nothing.
            wizard->hide();
            showWizard();
            QTest::qWait(50);
            EXPECT_EQ(boxes.seen().size(), c.boxes);
            EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
        }
        wizard->hide();
    }
}

TEST_F(NewCameraWizardChoicesTest, TheAlignmentPageAsksBeforeGoingOnWithoutAnAlignment)
{
    struct Case {
        const char* what;
        bool alignment;
        QString answer;
        int page;
    };
    for (const Case& c : {Case{"no", false, u"No"_s, NewCameraWizard::AlignWorkspacePage},
                          Case{"yes", false, u"Yes"_s, NewCameraWizard::EditCameraPage},
                          Case{"aligned", true, {}, NewCameraWizard::EditCameraPage}}) {
        SCOPED_TRACE(c.what);
        newCameraOn(CameraUsb, NewCameraWizard::AlignWorkspacePage);
        if (c.alignment) {
            const auto record = player->cameraRecord();
            record->ImageAlignments = {aligned(u"Bed"_s, MountOverhead, {})};
            record->setSelectedAlignmentName(u"Bed"_s);
            wizard->reloadCameraEntries(false);
        }
        CameraMessageBoxes boxes(c.answer.isEmpty() ? QStringList{} : QStringList{c.answer});
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        EXPECT_EQ(boxes.shown,
                  c.answer.isEmpty() ? QStringList{}
                                     : QStringList{u"No Alignment Selected | Are you sure you want to continue "
                                                   u"without an alignment?"_s});
        EXPECT_EQ(wizard->currentId(), c.page);
    }
}

TEST_F(NewCameraWizardChoicesTest, TheLensAndAlignmentPagesGetTheirInformationColumnsOnce)
{
    newCameraOn(CameraUsb, NewCameraWizard::CalibrateLensPage);
    QTextBrowser* lensInfo = wizard->lensInfoView();
    ASSERT_TRUE(lensInfo);
    for (const char* frame : {"calibInfoFrame", "calibMatrixFrame"})
        EXPECT_TRUE(child<QWidget>(frame)) << frame;
    const auto plain = [](const QString& html) {
        QTextDocument document;
        document.setHtml(html);
        return document.toPlainText();
    };
    EXPECT_FALSE(lensInfo->toPlainText().isEmpty());
    EXPECT_EQ(lensInfo->toPlainText(), plain(player->calibrationInfoHtml()));
    wizard->setStartId(NewCameraWizard::AlignWorkspacePage);
    wizard->restart();
    ASSERT_TRUE(wizard->alignmentInfoView());
    EXPECT_EQ(wizard->alignmentInfoView()->toPlainText(), plain(player->alignmentInfoHtml()));
    wizard->setStartId(NewCameraWizard::CalibrateLensPage);
    wizard->restart();
    EXPECT_EQ(wizard->lensInfoView(), lensInfo) << "made once";
    EXPECT_EQ(wizard->findChildren<QWidget*>(u"calibInfoFrame"_s).size(), 1);
}

TEST_F(NewCameraWizardChoicesTest, TheUsableRegionRowFollowsAHeadCamerasAlignment)
{
    struct Case {
        const char* what;
        int mount;
        bool alignment;
        bool shown;
        bool enabled;
        double x, y;
    };
    for (const Case& c : {Case{"overhead", MountOverhead, false, false, false, 0, 0},
                          Case{"head, no alignment", MountHead, false, true, false, 0, 0},
                          Case{"head, aligned", MountHead, true, true, true, 30, 20}}) {
        SCOPED_TRACE(c.what);
        auto record = editCamera(c.mount, {lens(u"Lens"_s, fullHd)}, u"Lens"_s);
        if (c.alignment) {
            auto made = aligned(u"Head"_s, MountHead, u"Lens"_s);
            made->json.insert("TileGridX", 30);
            made->json.insert("TileGridY", 20);
            record->ImageAlignments = {made};
            record->setSelectedAlignmentName(u"Head"_s);
            wizard->reloadCameraInfo(false);
        }
        showWizard();
        auto* row = child<QWidget>("tileSizeRow");
        EXPECT_EQ(!row->isHidden(), c.shown);
        EXPECT_EQ(row->isEnabled(), c.enabled);
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbTileSizeX")->value(), c.x);
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbTileSizeY")->value(), c.y);
        if (c.alignment) {
            EventRecorder events;
            child<QDoubleSpinBox>("sbTileSizeX")->setValue(45);
            const auto current = player->getCurrentAlignment();
            ASSERT_TRUE(current);
            EXPECT_EQ(current->json.value("TileGridX").toDouble(), 45.0);
            EXPECT_EQ(current->json.value("TileGridY").toDouble(), 20.0);
            EXPECT_TRUE(events.codes().contains(LE_CameraPrefsChanged));
        }
        wizard->hide();
    }
}

TEST_F(NewCameraWizardChoicesTest, TheSummarysSourceInfoFollowsTheConnection)
{
    editCamera(MountOverhead, {});
    showWizard();
    const auto sourceInfo = [&] { return child<QWidget>("sourceInfoFrame")->findChild<QTextBrowser*>()->toPlainText(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Connected; },
                                UsbCameraRig::waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sourceInfo() != u"Not connected"_s; }, UsbCameraRig::waitMs));
    EXPECT_FALSE(sourceInfo().isEmpty());
    player->requestDisconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Disconnected; },
                                UsbCameraRig::waitMs));
    EXPECT_EQ(sourceInfo(), u"Not connected"_s);
}

} // namespace

// Under the main window's style sheet, which the wizard inherits, a panel's
// title stays on its top edge, clear of the status icon beside its rows, on
// each page with panels, for a new camera and for one with a lens.
TEST_F(NewCameraWizardChoicesTest, PanelTitlesStayClearOfTheirStatusIconsUnderTheWindowsStyleSheet)
{
    const auto expectTitlesClear = [this](const char* what) {
        SCOPED_TRACE(what);
        QTest::qWait(50);
        EXPECT_EQ(coveredGroupBoxTitles(*wizard->currentPage()).join('\n').toStdString(), "");
    };
    wizard->setStyleSheet(windowStyleSheet());
    for (const int page : {int(NewCameraWizard::CalibrateLensPage), int(NewCameraWizard::AlignWorkspacePage),
                           int(NewCameraWizard::EditCameraPage)}) {
        newCameraOn(CameraUsb, page);
        expectTitlesClear(wizard->currentPage()->objectName().toLatin1().constData());
    }
    editCamera(MountOverhead, {lens(u"Lens"_s, fullHd)}, u"Lens"_s);
    wizard->setStyleSheet(windowStyleSheet());
    showWizard();
    wizard->setStartId(NewCameraWizard::EditCameraPage);
    wizard->restart();
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
    expectTitlesClear("the summary of a camera with a lens");
    EXPECT_TRUE(saveScreenshot(*wizard, u"NewCameraWizardSummaryUnderTheWindowsStyleSheet"_s));
}
