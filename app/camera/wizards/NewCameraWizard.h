#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWizard>

#include <functional>
#include <memory>

class AspectQLabel;
class NewCameraWizardPreview;
class VisionFrame;
class CameraCap;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class UserDeviceCamera;
struct QVCamInfo;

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

    // Set by the opener before the wizard is shown: 1 opens the lens
    // calibration, 2 the alignment at once (edit mode).
    int startAction = 0;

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
    void findSourceStatusChanged();

    void updateTypeLabels();
    void updateMountCards();
    static void setStatusIcon(QLabel* label, int level);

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
    bool resolutionMismatchWarned = false;
    bool typePageBuilt = false;
    int lastPageId = -1;
    QString lastDeviceId;
    QString lastDeviceName;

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
};
