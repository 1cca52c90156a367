#pragma once

#include "testpatterns/TestPatternJob.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWizard>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "camera/wizards/CameraPresets.h"

class AppContext;
class AspectQLabel;
class QComboBox;
class QExpandingFrame;
class QTextBrowser;
class NewCameraWizardPreview;
class VisionDevice;
class VisionFrame;
class CameraCap;
class MachineSession;
class JobRoad;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class UserDeviceCamera;
struct QVCamInfo;
struct UserDeviceCameraCalibration;
class AppContext;
class CameraCalibrationWizard;
class MultiCameraAlignmentWizard;
class QPushButton;

namespace Ui {
class NewCameraWizard;
}

struct ModeInfo;

namespace Vision {
class StreamPlayer;
}

// The one way to set up a camera: choose its kind, find its source, calibrate
// its lens, choose its mounting and align it with the bed, each on a page of
// its own. The wizard drives one stream player; the camera record it sets up
// is the player's. A player that already holds a record is edited.
//
// Page ids are fixed by the form's order; they stay the same in edit mode,
// where only the summary and the two embedded wizards' pages remain.
class NewCameraWizard : public QWizard
{
    Q_OBJECT

public:
    enum Page {
        ChooseTypePage = 0,
        ChoosePresetPage,
        FindSourcePage,
        ChooseLensCalibrationPage,
        CalibrateLensPage,
        SelectMountTypePage,
        AlignWorkspacePage,
        EditCameraPage,
        CalibrateWithWizardPage,
        AlignWithWizardPage,
    };
    // The status levels of the icons: good, attention, bad or absent.
    enum class StatusLevel { Good = 0, Attention = 1, Bad = 2 };

    // Without a player the wizard makes its own (see takeStreamPlayer).
    explicit NewCameraWizard(QWidget* parent = nullptr, std::shared_ptr<Vision::StreamPlayer> player = {});
    // On a camera service other than the program's (its USB devices fill the source list).
    NewCameraWizard(QWidget* parent, std::shared_ptr<Vision::StreamPlayer> player, CameraCap& service);
    ~NewCameraWizard() override;

    const std::shared_ptr<Vision::StreamPlayer>& streamPlayer() const { return player; }
    // The wizard's own player for the opener; empty when it was given one.
    std::shared_ptr<Vision::StreamPlayer> takeStreamPlayer();
    bool isEditing() const { return editedRecord != nullptr; }
    // The device's other cameras, handed by the opener: their USB devices are
    // left out of the source list.
    void setOtherCameras(QList<std::shared_ptr<UserDeviceCamera>> cameras) { otherCameras = std::move(cameras); }
    int chosenCameraType() const { return cameraType; }
    int chosenMountType() const { return mountType; }
    QSize streamResolution() const { return streamSize; }
    // The source page's live picture; null until the page is first entered.
    AspectQLabel* findSourcePreview() const;

    // "Overhead -" or "Head -" by mount, followed by "Network Camera" or the
    // USB device's name; empty without a record.
    QString defaultCameraName() const;

    // A heading, and a card whose "Select" button runs the action, appended to
    // a page's column.
    void addCameraTypeSection(QVBoxLayout* layout, const QString& heading);
    void addCameraTypeButton(QVBoxLayout* layout, const QString& iconPath, const QString& title,
                             const QString& description, const QString& buttonText, std::function<void()> action);
    // A fresh record of the type (1 USB, 2 network) for the player, then Next.
    void createNewCamera(int type);

    // Moves to the page on the next event-loop turn: back step by step to a
    // visited page, straight ahead to an unvisited later one, else one Next.
    void navigateToPageDeferred(int id);

    // The source page from the record: its device list (or address and
    // rate), then the stream when it is disconnected.
    void refreshFindSourcePage();
    // The source page's hints and warnings (HTML).
    void updateFindSourceInfo();
    // The warning that the camera's calibration is not applied to the chosen
    // mode (another aspect ratio), for the source pages; empty when it is.
    QString calibrationModeHtml() const;
    void findSourceStatusChanged();

    void updateTypeLabels();
    void updateMountCards();
    static void setStatusIcon(QLabel* label, int level);

    // Finishing and the origin check before an alignment.
    // The window's job road, whose Start From mode the origin check reads
    // (and whose context gives the driver); none: the wizard runs without a
    // main window, and the check passes.
    // hook-given: the wizard's opener, with the window's job road (a test's road)
    void setJobRoad(JobRoad* road) { jobRoad.road = road; }
    // Before an alignment burn: the job starts from absolute coordinates (or
    // a Trocen controller sits at its soft origin); otherwise a box says what
    // to change, and false.
    bool checkOriginForAlignment();
    // The messages of the missing set-up steps in order ("no_source",
    // "uncalibrated", "unaligned"), each kind only when its flag is set.
    QStringList pendingSetupSteps(bool includeNoSource, bool includeUncalibrated, bool includeUnaligned) const;
    // Set when the alignment wizard saves and exits: the next acceptance
    // skips the finish checks, once.
    bool skipFinishChecksOnce = false;

public slots:
    // Acceptance first checks the selected alignment, the missing steps and
    // the warnings, each of which may keep the wizard open.
    void done(int result) override;
    // Reframing a calibration invalidates its alignments: asked once per
    // wizard, yes removes them (and selects "No Alignment"). False when the
    // user said no.
    bool acknowledgReframe(const QString& calibrationName);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The summary page's Next is Finish, however it is pressed.
    bool validateCurrentPage() override;

private slots:
    void on_NewCameraWizard_accepted();
    void on_NewCameraWizard_rejected();
    void on_findSourceComboBox_currentIndexChanged(int index);
    void on_camNameEditText_textEdited(const QString& text);
    void onConnectionStateChanged();
    void on_findSourceIPAddress_editingFinished();
    void onVisionFrameReady(const VisionFrame& frame);
    void on_sourceIPAddress_editingFinished();
    // A camera was plugged in or out: the lists again, and a stream that
    // waits for its device, or is stuck leaving one that is gone, moves on.
    void onDeviceChange();

private:
    void setMountPictures();
    void wireMountCards();
    void chooseMountType(int mount);
    void buildTypePage();
    void clearStreamInfo();
    void onCurrentIdChanged(int id);
    void enterPage(int id, bool forward);
    // Going back to the start forgets the chosen device and drops the stream.
    void forgetSource();
    void moveToPage(int id);
    // Both mode combos list the modes of the first mode's resolution.
    void prepareFindSourcePage();
    void onModesAvailable(const QList<ModeInfo>& modes, int currentIndex);
    void fillFindSourceDevices(UserDeviceCamera& record);
    // The camera page's device list, without the other cameras' devices;
    // the record's device, when it is plugged in.
    std::shared_ptr<VisionDevice> fillCameraPageDevices(const std::shared_ptr<UserDeviceCamera>& record);
    void showNetworkSource(const UserDeviceCamera& record);
    // The chosen device is not the one the camera used before.
    bool differsFromPreferred(const QVCamInfo& entry) const;
    QVCamInfo selectedFindSource() const;
    // The typed address (a password still shown masked is the stored one),
    // stored in a network record and opened.
    void commitTypedAddress(QLineEdit* field);

    CameraCap& service;
    std::unique_ptr<NewCameraWizardPreview> imagePreview;
    QPointer<AspectQLabel> findSourceLabel;
    Ui::NewCameraWizard* ui;
    QList<std::shared_ptr<UserDeviceCamera>> otherCameras;
    std::shared_ptr<Vision::StreamPlayer> player;
    bool ownsPlayer = false;
    std::shared_ptr<UserDeviceCamera> editedRecord;
    QSize streamSize;
    int cameraType = 0;
    int mountType = 1;
    bool nameEdited = false;
    bool resolutionWarningShown = false;
    bool typePageBuilt = false;
    int lastPageId = -1;
    QString lastDeviceId;
    QString lastDeviceName;

    // The calibration and alignment lists. The player's stream information
    // owns them; the four combo boxes, their status icons, error texts,
    // remove buttons, the reframe row and the information frames mirror it,
    // and every change made elsewhere must be followed by
    // refreshCalibrationViews.
public:
    void refreshCalibrationViews();
    // Reload the lists from the record; keepSelection reselects the chosen
    // rows by name. The first also gives the lists the device's name and the
    // stream's size; nothing happens without a record.
    void reloadCameraInfo(bool keepSelection);
    void reloadCameraEntries(bool keepSelection);
    // The lens page's warning and information frames, the alignment page's.
    void refreshCalibrationTexts();
    void refreshAlignmentTexts();
    // The selected alignment, when it has a valid record, to the stream; the
    // tile size row from the alignment in use.
    void applySelectedAlignment();
    // Warns that the chosen calibration was made for another size than the
    // stream's, once until another preset or source is chosen.
    void checkCalibrationResolution(QSize calibrationSize);

public slots:
    // With changed, the lists again from the record, selecting what it names.
    void updateAlignmenStatus(bool changed);

private slots:
    void on_calibsComboBox_currentIndexChanged(int index);
    void on_calibrateLensComboBox_currentIndexChanged(int index);
    void on_alignsComboBox_currentIndexChanged(int index);
    void on_alignWorkspaceComboBox_currentIndexChanged(int index);
    void on_ckReframeView_stateChanged(int state);
    void on_hsReframeView_valueChanged(int value);
    void on_sbReframeView_valueChanged(int percent);
    void onStreamResolutionChanged(QSize resolution);

private:
    void wireCalibrationLists();
    void reloadLists(bool keepSelection, bool withCameraState);
    void refreshListButtons();
    void refreshStreamStatus();
    void refreshInfoFrames();
    void showReframeViewState(const std::shared_ptr<UserDeviceCameraCalibration>& calibration);
    // The selected calibration when its reframing may go ahead (asked once);
    // null otherwise, with the row shown as it was.
    std::shared_ptr<UserDeviceCameraCalibration> reframableCalibration();
    // The selected calibration's new field of view into the stream, then the views.
    void applyReframe(const std::shared_ptr<UserDeviceCameraCalibration>& calibration);
    void selectCalibrationNamed(const QString& name);
    void selectAlignmentNamed(const QString& name);

    bool reframeConfirmed = false;
    // Camera presets (NewCameraWizardPresets.cpp).
public:
    // The preset page from nothing: the migration of older settings when the
    // device has them, the Vexlar cards its driver and transport offer, the
    // other vendors' cards.
    void initPresetPage();
    void addUVCVendorPresets(QVBoxLayout* layout);
    void addHTTPVendorPresets(QVBoxLayout* layout);
    // One card per named entry of the preset file.
    void addCorvaneCameraPresets(QVBoxLayout* layout);
    // A USB camera with the entry's lens calibration, then the source page.
    void loadCorvanePreset(const QJsonObject& entry, const QString& name);
    // Seams: the program's camera preset file and the vendor table
    // (builtInVendorPresets unless set).
    void setPresetFile(const QString& path) { presetFilePath = path; }
    const QString& presetFile() const { return presetFilePath; }
    void setVendorPresets(QList<VendorCameraPreset> presets);
    // The machine the camera is for (not owned): its driver and transport
    // choose the Vexlar cards, its record offers the migration. Without one
    // the page shows the other vendors' cards alone.
    void setPresetMachine(const MachineSession* machine) { presetMachine = machine; }

private:
    void addPresetTypeCard(QVBoxLayout* column);
    // The vendor cards of the Vexlar rows (vexlar) or of the others.
    void addVendorPresetCards(QVBoxLayout* layout, bool vexlar);
    void applyVendorPreset(const VendorCameraPreset& preset);
    void migrateOlderSettings();
    void showEditPage();
    void selectPresetCalibration(const QString& name);

    QString presetFilePath = QString::fromLatin1(builtInCameraPresetFile);
    std::optional<QList<VendorCameraPreset>> vendorPresetTable;
    const MachineSession* presetMachine = nullptr;
    // The embedded lens calibration (page 8) and alignment (page 9). They
    // need the window's context and job road; a wizard built without them
    // (no main window) leaves both pages empty and nothing opens them.
public:
    NewCameraWizard(QWidget* parent, std::shared_ptr<Vision::StreamPlayer> player, AppContext& context,
                    TestPatternRoad road);
    NewCameraWizard(QWidget* parent, std::shared_ptr<Vision::StreamPlayer> player, CameraCap& service,
                    AppContext& context, TestPatternRoad road);

    // Prepare the embedded wizard for the camera: Back at its first step
    // returns to returnPage, finishing, cancelling or skipping it goes on to
    // forwardPage. The caller then makes page 8 (9) current. False, with
    // nothing changed, when the wizard has no embedded wizards.
    bool startCalibrationWizard(int returnPage, int forwardPage);
    bool startAlignmentWizard(int returnPage, int forwardPage);
    int nextId() const override;

    CameraCalibrationWizard* embeddedCalibration() const { return calibrationWizard; }
    MultiCameraAlignmentWizard* embeddedAlignment() const { return alignmentWizard; }
    // The window's context; null when there is no main window.
    AppContext* windowContext() const { return appContext; }
    const TestPatternRoad& windowRoad() const { return jobRoad; }


private:
    void attachEmbeddedWizards(AppContext& context, TestPatternRoad road);
    void releaseEmbeddedWizards();
    void wireCalibrationWizard();
    void wireAlignmentWizard();
    // Back and Next reach onBackPressed/onNextPressed however they are
    // pressed (mouse, Space, mnemonic, Return on the default button); the
    // wizard's own back() and next() stay for the code's page moves.
    void routeNavigationButtons();
    void onBackPressed();
    void onNextPressed();
    void calibrationBack();
    void alignmentBack();
    void alignmentNext();
    void mountPageNext();
    void onSkipClicked();
    void onCalibrationFinished(const QString& name);
    void onAlignmentFinished();
    void returnToAlignForwardPage();
    // Page entry for pages 8 and 9, and Skip's visibility on every page.
    void enterEmbeddedPage(int id);
    void showCalibrationButtons();
    void showAlignmentButtons();
    bool alignmentStateComplete() const;

    AppContext* appContext = nullptr;
    TestPatternRoad jobRoad;
    CameraCalibrationWizard* calibrationWizard = nullptr;
    MultiCameraAlignmentWizard* alignmentWizard = nullptr;
    QPushButton* skipButton = nullptr;
    int calibReturnPage = -1;
    int calibForwardPage = -1;
    int alignReturnPage = -1;
    int alignForwardPage = -1;
    // The camera page, the record edits, the import and the acceptance.
public:
    // What an edited camera's wizard opens by itself once it is shown.
    enum class StartAction { None = 0, LensCalibration = 1, Alignment = 2 };
    // Set by the opener before the wizard is shown (0, 1 or 2).
    void setStartAction(int action) { startActionValue = action; }
    int startAction() const { return startActionValue; }
    // The record is edited: the player takes it, and at the show the wizard
    // keeps only the camera page and the two embedded wizards.
    void setCamera(std::shared_ptr<UserDeviceCamera> record);
    // The camera page from the record; starts a disconnected stream.
    void loadEditCameraPage();
    void updateSourceInfoFrame();
    // Imports a camera settings file into the record. The form has no button
    // for it: openers and tests call it.
    void on_pbImportCamera_clicked();
    // Chooses the camera page's source for a device: by id, else by its only
    // entry of that name, else as the user picks it; false when none is.
    bool selectImportedSource(const QString& id, const QString& name);

private slots:
    // Saves the camera's settings file, as the camera panel's Export does.
    void on_pbExportCamera_clicked();
    void on_fpsComboBox_currentIndexChanged(int index);
    void on_findSourceFpsComboBox_currentIndexChanged(int index);

private:
    void enterEditMode();
    void runStartAction();
    // The summary page's folded Source, Calibration and Alignment Info frames.
    void addSourceInfoFrame();
    // Wraps the summary page's camera settings group in a collapsed
    // "Advanced Settings" frame.
    void addAdvancedFrame();
    void wireRateBoxes();
    void loadUsbSource(const UserDeviceCamera& record);
    void loadNetworkSource(const UserDeviceCamera& record);
    void startEditStream(const UserDeviceCamera& record);
    // The capture mode of the box's current entry, stored and opened.
    void applyModeFrom(QComboBox* box);
    void onRateChanged(double rate, bool findSourceBox);
    void writeAcceptedValues(UserDeviceCamera& record);
    // The lens choice page entered back from the calibration page.
    void confirmDroppingCalibrations();
    void reloadRecordStreamInfo(const UserDeviceCamera& record);

    int startActionValue = 0;
    int lastModeIndex = -1; // shared by both mode combos
    int previousPageId = -1;
    QPointer<QTextBrowser> sourceInfoView;
    QPointer<QExpandingFrame> advancedFrame;
    // Finishing and the origin check.
    bool passesFinishChecks();
    bool confirmSelectedAlignment();
    bool confirmPendingSteps();
    bool confirmWarnings();
    bool playerConnected() const;
    // Live previews. The image pipeline (the stream's undistortion) feeds the
    // source and lens pages, the pixmap pipeline (the player's aligned
    // picture with its grid) the alignment and summary pages; each label is
    // null until made.
public:
    AspectQLabel* lensPreview() const;
    AspectQLabel* alignmentPreview() const;
    AspectQLabel* editPreview() const;
    const NewCameraWizardPreview& imagePipeline() const;
    const NewCameraWizardPreview& pixmapPipeline() const;
    // The lens (alignment) page's preview label, made on its first call.
    AspectQLabel* makeLensPreview();
    AspectQLabel* makeAlignmentPreview();

private slots:
    // Editing an address makes the source a new one for the stream.
    void on_findSourceIPAddress_textEdited(const QString& text);
    void on_sourceIPAddress_textEdited(const QString& text);

private:
    void setUpPreviews();
    void preparePreviewOf(int pageId);
    // Centred between two vertically expanding spacers, at the end of the layout.
    AspectQLabel* addPreviewLabel(QWidget* contents, QVBoxLayout* layout, Qt::Alignment alignment);
    void clearPreviews();

    std::unique_ptr<NewCameraWizardPreview> pixmapPreview;
    QPointer<AspectQLabel> lensPreviewLabel;
    QPointer<AspectQLabel> alignmentPreviewLabel;
    QPointer<AspectQLabel> editPreviewLabel;
    // The lens and alignment choices (NewCameraWizardChoices.cpp): the lens
    // choice page, the information columns of the lens and alignment pages,
    // the summary page's Calibrate, Align, Import and Remove buttons and the
    // usable-region boxes.
public:
    // True when a source streams; otherwise a box says to connect one first.
    bool requireCameraSource();
    // Rebuilt at every entry: the three choices, and the built-in lens
    // presets of the stream's size for a USB camera.
    void initChooseLensCalibrationPage();
    void initCalibrateLensPage();
    void initAlignWorkspacePage();
    void addCorvaneLensPresets(QVBoxLayout* layout);
    // The entry's calibration, named name, as the camera's only one; then Next.
    void loadCorvaneLensPreset(const QJsonObject& entry, const QString& name);
    void onCreateNewLensCalibration();
    void onLoadLensCalibrationFromFile();
    // The lens without correction, selected; then Next, except on the summary page.
    void onUsePrecalibratedCamera();
    // The four text views of the lens and alignment pages; null until made.
    QTextBrowser* lensInfoView() const;
    QTextBrowser* alignmentInfoView() const;

private slots:
    void on_calibrateLensRemoveBtn_clicked();
    void on_alignWorkspaceBtn_clicked();
    void on_pbCalibLens_clicked();
    void on_pbCalibImport_clicked();
    void on_pbCalibRemove_clicked();
    void on_pbCalibAlignment_clicked();
    void on_pbAlignImport_clicked();
    void on_pbAlignRemove_clicked();

private:
    // The steps missing before an embedded wizard may open, told in a box
    // titled title after lead; true when none is.
    bool readyForEmbeddedWizard(bool includeUncalibrated, const QString& title, const QString& lead);
    void openAlignmentFrom(int returnPage, int forwardPage);
    // Makes page 8 or 9 current from any page, the summary page included
    // (whose own Next finishes the wizard).
    void openEmbeddedPage(int id);
    // Page 6's Next: without a usable alignment the user is asked first.
    void alignWorkspaceNext();
    void wireTileSizeBoxes();
    void onTileSizeChanged();
    // Calibrations without a size get the stream's, except those in kept.
    void fillCalibrationSizes(const QList<std::shared_ptr<UserDeviceCameraCalibration>>& kept);
    // The column of two collapsible text frames put in place of what
    // follows the panel; its information and matrix views.
    std::pair<QTextBrowser*, QTextBrowser*> addInfoColumn(QVBoxLayout* layout, QWidget* panel, const QString& infoName,
                                                          const QString& infoTitle, const QString& matrixName);

    // The built-in lenses (NewCameraWizardLenses.cpp).
    struct LensPreset {
        QJsonObject entry;
        QString shown; // the preset's name as the user sees it
        QString model; // the camera it was measured with
    };
    // The presets of the stream's size, for a USB camera.
    QList<LensPreset> lensPresets() const;
    std::shared_ptr<UserDeviceCameraCalibration> presetLens(const LensPreset& preset) const;
    // The calibration into the record, selected and loaded.
    void adoptBuiltInLens(const std::shared_ptr<UserDeviceCameraCalibration>& calibration);
    // The summary page's "Precalibrated Lens" menu: the lens without
    // correction and the presets, as the lens choice page offers them.
    void wirePrecalibratedMenu();
    void fillPrecalibratedMenu();

    bool openingEmbeddedPage = false;
    QPointer<QTextBrowser> lensInfoBrowser;
    QPointer<QTextBrowser> lensMatrixBrowser;
    QPointer<QTextBrowser> alignmentInfoBrowser;
    QPointer<QTextBrowser> alignmentMatrixBrowser;
};
