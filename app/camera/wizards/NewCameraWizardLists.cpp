// The calibration and alignment lists of the new-camera wizard: the combo
// boxes that mirror the stream information, their reloading from the record,
// the reframe control of a fisheye calibration and the resolution warning.
#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "messages/MessageBoxes.h"

#include "device/CalibrationModeFit.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"

#include <QBrush>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The rows of one list as the combo boxes show them.
struct MirroredRows {
    QStringList names;
    QList<bool> usable;
    int selected = 0;
};

// The rows of a calibration or alignment list as the boxes show them.
template <class Entries>
MirroredRows rowsOf(const Entries& entries, int selected)
{
    MirroredRows rows;
    for (const auto& entry : entries) {
        rows.names.append(entry.name);
        rows.usable.append(entry.valid);
    }
    rows.selected = selected;
    return rows;
}

// Both boxes show the rows; main decides whether the items are still the
// rows' (then they are kept, so an open popup and the keyboard position
// survive a refresh), twin follows it. Signals stay blocked throughout.
void mirrorRows(QComboBox& main, QComboBox& twin, const MirroredRows& rows)
{
    const QSignalBlocker mainBlocker(main);
    const QSignalBlocker twinBlocker(twin);
    bool same = main.count() == rows.names.size();
    for (int i = 0; same && i < main.count(); ++i)
        same = main.itemText(i) == rows.names[i];
    if (!same) {
        for (QComboBox* box : {&main, &twin}) {
            box->clear();
            box->addItems(rows.names);
        }
    }
    for (QComboBox* box : {&main, &twin}) {
        const QBrush text = box->palette().brush(QPalette::Text);
        for (int i = 0; i < rows.usable.size(); ++i)
            box->setItemData(i, rows.usable[i] ? text : QBrush(Qt::darkGray, Qt::SolidPattern), Qt::ForegroundRole);
        box->setCurrentIndex(rows.selected);
    }
}

// The text view of an information frame, once the frame has been made.
QTextEdit* frameView(const QWidget& wizard, const char* frameName)
{
    const auto* frame = wizard.findChild<QWidget*>(QLatin1String(frameName));
    return frame ? frame->findChild<QTextEdit*>() : nullptr;
}

void showHtml(const QWidget& wizard, const char* frameName, const QString& html)
{
    if (QTextEdit* view = frameView(wizard, frameName))
        view->setHtml(html);
}

bool hasRecord(const Vision::CalibrationEntry* entry)
{
    return entry && entry->calibration;
}

} // namespace

void NewCameraWizard::wireCalibrationLists()
{
    connect(player.get(), &Vision::StreamPlayer::streamResolutionChanged, this,
            &NewCameraWizard::onStreamResolutionChanged);
    reloadCameraInfo(true);
}

void NewCameraWizard::onStreamResolutionChanged(QSize resolution)
{
    streamSize = resolution;
    reloadCameraInfo(true);
}

void NewCameraWizard::refreshCalibrationViews()
{
    if (!player)
        return;
    mirrorRows(*ui->calibsComboBox, *ui->calibrateLensComboBox,
               rowsOf(player->calibrations(), player->selectedCalibrationIndex()));
    mirrorRows(*ui->alignsComboBox, *ui->alignWorkspaceComboBox,
               rowsOf(player->alignments(), player->selectedAlignmentIndex()));
    ui->calibErrorLabel->setText(player->selectedCalibrationError());
    ui->alignErrorLabel->setText(player->selectedAlignmentError());
    ui->alignWorkspaceErrorLabel->setText(player->selectedAlignmentError());
    setStatusIcon(ui->calibStatisIcon, player->calibrationStatus());
    setStatusIcon(ui->calibrateLensStatusIcon, player->calibrationStatus());
    setStatusIcon(ui->alignStatisIcon, player->alignmentStatus());
    setStatusIcon(ui->alignWorkspaceStatusIcon, player->alignmentStatus());
    refreshListButtons();
    refreshStreamStatus();
    refreshInfoFrames();
}

void NewCameraWizard::refreshListButtons()
{
    const Vision::CalibrationEntry* calibration = player->selectedCalibration();
    // "Uncalibrated" and a calibration that cannot be used are not removable here.
    const bool removable = hasRecord(calibration) && calibration->index >= 0 && calibration->calibration->valid;
    ui->pbCalibRemove->setEnabled(removable);
    ui->calibrateLensRemoveBtn->setEnabled(removable);
    ui->reframeViewRow->setVisible(hasRecord(calibration));
    if (hasRecord(calibration))
        showReframeViewState(calibration->calibration);
    const Vision::AlignmentEntry* alignment = player->selectedAlignment();
    ui->pbAlignRemove->setEnabled(alignment && alignment->alignment && alignment->alignment->valid);
}

void NewCameraWizard::refreshStreamStatus()
{
    if (currentId() == FindSourcePage) {
        findSourceStatusChanged();
    } else if (currentId() == EditCameraPage) {
        ui->camStatusText->setText(player->connectionStateText());
        setStatusIcon(ui->sourceStatusIcon, player->connectionAlertState());
    }
}

void NewCameraWizard::refreshInfoFrames()
{
    showHtml(*this, "editCalibInfoFrame", player->calibrationInfoHtml());
    showHtml(*this, "editAlignInfoFrame", player->alignmentInfoHtml());
}

void NewCameraWizard::refreshCalibrationTexts()
{
    if (!player)
        return;
    ui->calibrateLensErrorLabel->setText(player->calibrationWarningText());
    showHtml(*this, "calibInfoFrame", player->calibrationInfoHtml());
    showHtml(*this, "calibMatrixFrame", player->calibrationMatrixHtml());
}

void NewCameraWizard::refreshAlignmentTexts()
{
    if (!player)
        return;
    ui->alignWorkspaceErrorLabel->setText(player->alignmentWarningText());
    showHtml(*this, "alignInfoFrame", player->alignmentInfoHtml());
    showHtml(*this, "alignMatrixFrame", player->alignmentMatrixHtml());
}

void NewCameraWizard::reloadCameraInfo(bool keepSelection)
{
    reloadLists(keepSelection, true);
}

void NewCameraWizard::reloadCameraEntries(bool keepSelection)
{
    reloadLists(keepSelection, false);
}

void NewCameraWizard::updateAlignmenStatus(bool changed)
{
    if (changed)
        reloadLists(false, false);
}

void NewCameraWizard::reloadLists(bool keepSelection, bool withCameraState)
{
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    QString calibrationName;
    QString alignmentName;
    if (keepSelection) {
        if (const auto* entry = player->selectedCalibration())
            calibrationName = entry->name;
        if (const auto* entry = player->selectedAlignment())
            alignmentName = entry->name;
    }
    player->loadFromCamera(record.get());
    if (withCameraState) {
        player->setCameraState(record->LastCameraName, streamSize);
    } else {
        player->refreshCalibrationErrors();
        player->refreshAlignmentErrors();
    }
    selectCalibrationNamed(calibrationName);
    selectAlignmentNamed(alignmentName);
    refreshCalibrationViews();
    player->loadSelectedCalibration();
    applySelectedAlignment();
}

void NewCameraWizard::selectCalibrationNamed(const QString& name)
{
    if (name.isEmpty())
        return;
    const auto& entries = player->calibrations();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            player->selectCalibration(i);
            return;
        }
    }
}

void NewCameraWizard::selectAlignmentNamed(const QString& name)
{
    if (name.isEmpty())
        return;
    const auto& entries = player->alignments();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            player->selectAlignment(i);
            return;
        }
    }
}

void NewCameraWizard::applySelectedAlignment()
{
    if (!player)
        return;
    const Vision::AlignmentEntry* entry = player->selectedAlignment();
    if (entry && entry->alignment && entry->alignment->valid)
        player->setAlignment(entry->alignment, player->mountType());
    else
        player->clearAlignment();
    const auto current = player->getCurrentAlignment();
    const bool usable = current && current->valid;
    {
        // Without a usable alignment the boxes show no region.
        const QSignalBlocker width(ui->sbTileSizeX);
        const QSignalBlocker height(ui->sbTileSizeY);
        ui->sbTileSizeX->setValue(usable ? current->json.value(u"TileGridX"_s).toDouble() : 0.0);
        ui->sbTileSizeY->setValue(usable ? current->json.value(u"TileGridY"_s).toDouble() : 0.0);
    }
    ui->tileSizeRow->setEnabled(usable);
    ui->tileSizeRow->setVisible(player->mountType() == MountHead);
}

void NewCameraWizard::on_calibsComboBox_currentIndexChanged(int index)
{
    if (index < 0 || !player)
        return;
    player->selectCalibration(index);
    player->loadSelectedCalibration();
    refreshCalibrationViews();
    refreshCalibrationTexts();
    applySelectedAlignment();
}

void NewCameraWizard::on_calibrateLensComboBox_currentIndexChanged(int index)
{
    if (index < 0 || !player)
        return;
    player->selectCalibration(index);
    player->loadSelectedCalibration();
    refreshCalibrationViews();
    if (const auto calibration = player->selectedCalibrationRecord()) {
        const QSize made(calibration->width, calibration->height);
        if (made.isValid())
            checkCalibrationResolution(made);
    }
    refreshCalibrationTexts();
    // The source pages say when the calibration does not fit the chosen mode.
    updateFindSourceInfo();
    updateSourceInfoFrame();
    applySelectedAlignment();
}

void NewCameraWizard::on_alignsComboBox_currentIndexChanged(int index)
{
    if (index < 0 || !player)
        return;
    player->selectAlignment(index);
    player->storeSelectedAlignment();
    refreshCalibrationViews();
    applySelectedAlignment();
}

void NewCameraWizard::on_alignWorkspaceComboBox_currentIndexChanged(int index)
{
    if (index < 0 || !player)
        return;
    on_alignsComboBox_currentIndexChanged(index);
    refreshAlignmentTexts();
}

void NewCameraWizard::checkCalibrationResolution(QSize calibrationSize)
{
    // Without a known stream size there is nothing to compare with: a warning
    // would name a 0x0 stream and use up the one warning of this choice.
    if (!calibrationSize.isValid() || calibrationSize.isEmpty() || resolutionWarningShown || !player
        || !player->isDeviceStreaming() || streamSize.isEmpty())
        return;
    if (calibrationSize.width() == streamSize.width() && calibrationSize.height() == streamSize.height())
        return;
    resolutionWarningShown = true;
    const QString notApplied = calibrationModeText(calibrationSize, streamSize, player->sensorModes());
    if (!notApplied.isEmpty()) {
        showWarningMessage(tr("Calibration Not Applied"), notApplied, false, false, this);
        return;
    }
    showWarningMessage(tr("Calibration Resolution Mismatch"),
                       tr("The imported calibration was created for %1x%2 resolution, but the current camera "
                          "resolution is %3x%4.\n\nThe calibration may not work correctly. Consider selecting a "
                          "different camera mode or re-calibrating for this resolution.")
                           .arg(calibrationSize.width())
                           .arg(calibrationSize.height())
                           .arg(streamSize.width())
                           .arg(streamSize.height()),
                       false, false, this);
}
