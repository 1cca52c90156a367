// How the new-camera wizard gives its camera a lens calibration and an
// alignment: the lens choice page with its built-in presets, the imports,
// the removals, the checks before an embedded wizard opens, the information
// columns of the lens and alignment pages and the usable-region boxes.
#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "camera/CameraSettingsIODialog.h"
#include "camera/wizards/CameraPresets.h"
#include "camera/wizards/InfoFrame.h"
#include "messages/MessageBoxes.h"
#include "widgets/QExpandingFrame.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"
#include "selection/StreamInfo.h"

#include <QAbstractButton>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QLayoutItem>
#include <QPointer>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool hasSize(const UserDeviceCameraCalibration& calibration)
{
    return calibration.width >= 1 && calibration.height >= 1;
}

// Runs the call on the next event-loop turn, while the wizard lives.
template <class Call>
void later(NewCameraWizard* wizard, Call call)
{
    QTimer::singleShot(0, wizard, [guard = QPointer<NewCameraWizard>(wizard), call] {
        if (guard)
            call(*guard);
    });
}

} // namespace

QTextBrowser* NewCameraWizard::lensInfoView() const
{
    return lensInfoBrowser;
}

QTextBrowser* NewCameraWizard::alignmentInfoView() const
{
    return alignmentInfoBrowser;
}

bool NewCameraWizard::requireCameraSource()
{
    if (!streamSize.isEmpty())
        return true;
    showWarningMessage(tr("No Camera Source"),
                       tr("Connect a camera source first so the calibration or alignment can be imported."), false,
                       false, this);
    return false;
}

void NewCameraWizard::initChooseLensCalibrationPage()
{
    // A choice moves the wizard on by itself.
    button(NextButton)->setEnabled(false);
    QVBoxLayout* layout = ui->chooseLensCalibrationContentLayout;
    while (QLayoutItem* item = layout->takeAt(0)) {
        // The page may be rebuilt from one of its own cards' clicks.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    addCameraTypeSection(layout, tr("New Calibration", "Lens calibration section title"));
    const QString lens = u":/res/vexlar/lensClean.png"_s;
    addCameraTypeButton(layout, lens, tr("Create New Lens Calibration", "Lens calibration button title"),
                        tr("Capture calibration images of the AprilTag calibration pattern",
                           "Lens calibration button description"),
                        tr("Calibrate", "Button to start lens calibration"), [this] { onCreateNewLensCalibration(); });
    addCameraTypeButton(layout, u":/res/icons/import-icon.png"_s, tr("Load from File", "Lens calibration button title"),
                        tr("Import lens calibration from .qvcm file", "Lens calibration button description"),
                        tr("Load", "Button to load calibration from file"), [this] { onLoadLensCalibrationFromFile(); });
    addCameraTypeButton(layout, lens, tr("Precalibrated Camera", "Lens calibration button title"),
                        tr("Use identity matrix (no lens distortion correction)", "Lens calibration button description"),
                        tr("Load", "Button to use precalibrated setting"), [this] { onUsePrecalibratedCamera(); });
    addCorvaneLensPresets(layout); // a USB camera's, of the stream's size
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void NewCameraWizard::onCreateNewLensCalibration()
{
    if (!playerConnected()) {
        showWarningMessage(tr("Cannot Calibrate Lens"),
                           tr("Camera has not been connected. Please go back and connect to a camera first."), false,
                           false, this);
        return;
    }
    const auto record = player->cameraRecord();
    if (!record || !calibrationWizard)
        return;
    record->LensCalibrations.clear();
    record->resolveSelectedCalibration();
    if (startCalibrationWizard(ChooseLensCalibrationPage, SelectMountTypePage))
        openEmbeddedPage(CalibrateWithWizardPage);
}

void NewCameraWizard::onLoadLensCalibrationFromFile()
{
    if (!requireCameraSource())
        return;
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    if (!appContext) {
        qWarning() << "NewCameraWizard: no application context for the lens calibration import";
        return;
    }
    record->LensCalibrations.clear();
    record->resolveSelectedCalibration();
    CameraSettingsIODialog io(*appContext, this);
    const bool imported = io.importLensCalibration(record, streamSize);
    if (!imported) {
        // The lists must not go on showing the calibrations just dropped.
        reloadCameraInfo(false);
        return;
    }
    fillCalibrationSizes({});
    if (!record->LensCalibrations.isEmpty() && record->LensCalibrations.last())
        record->setSelectedCalibrationName(record->LensCalibrations.last()->name);
    record->resolveSelectedCalibration();
    reloadCameraInfo(false);
    next();
}

void NewCameraWizard::fillCalibrationSizes(const QList<std::shared_ptr<UserDeviceCameraCalibration>>& kept)
{
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record || !streamSize.isValid() || streamSize.isEmpty())
        return;
    for (const auto& calibration : std::as_const(record->LensCalibrations)) {
        if (calibration && !kept.contains(calibration) && !hasSize(*calibration))
            calibration->setCameraSize(streamSize);
    }
}

void NewCameraWizard::on_pbCalibImport_clicked()
{
    if (!requireCameraSource())
        return;
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    if (!appContext) {
        qWarning() << "NewCameraWizard: no application context for the lens calibration import";
        return;
    }
    // The import may replace the whole list: every calibration it brought
    // is told apart from the ones there before by identity, not position.
    const QList<std::shared_ptr<UserDeviceCameraCalibration>> before = record->LensCalibrations;
    CameraSettingsIODialog io(*appContext, this);
    if (!io.importLensCalibration(record, streamSize))
        return;
    fillCalibrationSizes(before);
    if (!record->LensCalibrations.isEmpty() && record->LensCalibrations.last())
        record->setSelectedCalibrationName(record->LensCalibrations.last()->name);
    record->resolveSelectedCalibration();
    reloadCameraInfo(false);
}

void NewCameraWizard::on_pbCalibRemove_clicked()
{
    const auto record = player ? player->cameraRecord() : nullptr;
    const Vision::CalibrationEntry* entry = player ? player->selectedCalibration() : nullptr;
    if (!record || !entry || entry->index < 0)
        return;
    const int index = entry->index;
    if (!askWarningTwoWay(tr("Remove Calibration"),
                          tr("Are you sure you want to remove the calibration '%1'?").arg(entry->name), tr("Remove"),
                          tr("Cancel"), false, this))
        return;
    if (index < record->LensCalibrations.size())
        record->LensCalibrations.removeAt(index);
    record->resolveSelectedCalibration();
    reloadCameraInfo(true);
    player->selectCalibration(0);
    player->loadSelectedCalibration();
    refreshCalibrationViews();
}

void NewCameraWizard::on_calibrateLensRemoveBtn_clicked()
{
    on_pbCalibRemove_clicked();
    if (!player)
        return;
    setStatusIcon(ui->calibrateLensStatusIcon, player->calibrationStatus());
    refreshCalibrationTexts();
}

void NewCameraWizard::on_pbAlignImport_clicked()
{
    if (!requireCameraSource())
        return;
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    if (!appContext) {
        qWarning() << "NewCameraWizard: no application context for the alignment import";
        return;
    }
    CameraSettingsIODialog io(*appContext, this);
    if (!io.importWorkspaceAlignment(record, streamSize))
        return;
    const std::shared_ptr<UserDeviceCameraAlignment> last =
        record->ImageAlignments.isEmpty() ? nullptr : record->ImageAlignments.last();
    if (last && last->valid)
        record->setSelectedAlignmentName(Vision::alignmentEntryName(*last));
    reloadCameraEntries(false);
}

void NewCameraWizard::on_pbAlignRemove_clicked()
{
    const auto record = player ? player->cameraRecord() : nullptr;
    const Vision::AlignmentEntry* entry = player ? player->selectedAlignment() : nullptr;
    if (!record || !entry || !entry->alignment || !entry->alignment->valid)
        return;
    const std::shared_ptr<UserDeviceCameraAlignment> chosen = entry->alignment;
    if (!askWarningTwoWay(tr("Remove Alignment"),
                          tr("Are you sure you want to remove the alignment '%1'?").arg(entry->name), tr("Remove"),
                          tr("Cancel"), false, this))
        return;
    record->ImageAlignments.removeAll(chosen);
    record->resolveSelectedAlignment();
    player->loadFromCamera(record.get());
    player->selectAlignment(0);
    refreshCalibrationViews();
    applySelectedAlignment();
}

bool NewCameraWizard::readyForEmbeddedWizard(bool includeUncalibrated, const QString& title, const QString& lead)
{
    if (!player)
        return false;
    const bool available = player->isDeviceAvailable();
    QStringList steps = pendingSetupSteps(!available, includeUncalibrated, false);
    if (!available && !player->isStreamRunning())
        steps.append(tr("Camera is still initializing. Please wait for the stream to start."));
    if (steps.isEmpty())
        return true;
    showWarningMessage(title, lead.arg(steps.join(u"\n"_s)), false, false, this);
    return false;
}

void NewCameraWizard::on_pbCalibLens_clicked()
{
    if (!readyForEmbeddedWizard(false, tr("Cannot Calibrate Lens"),
                                tr("Before you can calibrate the lens you will need to fix\n\n%1")))
        return;
    if (startCalibrationWizard(EditCameraPage, EditCameraPage))
        openEmbeddedPage(CalibrateWithWizardPage);
}

void NewCameraWizard::on_pbCalibAlignment_clicked()
{
    if (readyForEmbeddedWizard(true, tr("Cannot Align Camera"),
                               tr("Before you can align the camera you will need to fix\n\n%1")))
        openAlignmentFrom(EditCameraPage, EditCameraPage);
}

void NewCameraWizard::on_alignWorkspaceBtn_clicked()
{
    if (readyForEmbeddedWizard(true, tr("Cannot Align Camera"),
                               tr("Before you can align the camera you will need to fix\n\n%1")))
        openAlignmentFrom(AlignWorkspacePage, EditCameraPage);
}

void NewCameraWizard::openAlignmentFrom(int returnPage, int forwardPage)
{
    if (startAlignmentWizard(returnPage, forwardPage))
        openEmbeddedPage(AlignWithWizardPage);
}

void NewCameraWizard::openEmbeddedPage(int id)
{
    if (!page(id))
        return;
    openingEmbeddedPage = true;
    setCurrentId(id);
    openingEmbeddedPage = false;
}

void NewCameraWizard::alignWorkspaceNext()
{
    const Vision::AlignmentEntry* entry = player ? player->selectedAlignment() : nullptr;
    const bool aligned = entry && entry->alignment && entry->alignment->valid;
    if (!player || !player->cameraRecord() || aligned
        || showQuestionMessage(tr("No Alignment Selected"),
                               tr("Are you sure you want to continue without an alignment?"), true, false, this))
        next();
}

void NewCameraWizard::wireTileSizeBoxes()
{
    for (QDoubleSpinBox* box : {ui->sbTileSizeX, ui->sbTileSizeY})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { onTileSizeChanged(); });
}

void NewCameraWizard::onTileSizeChanged()
{
    const auto alignment = player ? player->getCurrentAlignment() : nullptr;
    if (!alignment)
        return;
    alignment->json.insert(u"TileGridX"_s, ui->sbTileSizeX->value());
    alignment->json.insert(u"TileGridY"_s, ui->sbTileSizeY->value());
    player->notifyCameraChanged();
}

void NewCameraWizard::initCalibrateLensPage()
{
    if (!player || !player->cameraRecord())
        return;
    makeLensPreview();
    if (!lensInfoBrowser) {
        const auto views = addInfoColumn(ui->calibrateLensLeftLayout, ui->calibrateLensPanel, u"calibInfoFrame"_s,
                                         tr("Calibration Info"), u"calibMatrixFrame"_s);
        lensInfoBrowser = views.first;
        lensMatrixBrowser = views.second;
    }
    reloadCameraInfo(true);
    refreshCalibrationTexts();
    // Once more when the page's layout has settled: the views' heights follow their width.
    later(this, [](NewCameraWizard& wizard) { wizard.refreshCalibrationTexts(); });
}

void NewCameraWizard::initAlignWorkspacePage()
{
    if (!player || !player->cameraRecord())
        return;
    makeAlignmentPreview();
    if (!alignmentInfoBrowser) {
        const auto views = addInfoColumn(ui->alignWorkspaceLeftLayout, ui->alignWorkspacePanel, u"alignInfoFrame"_s,
                                         tr("Alignment Info"), u"alignMatrixFrame"_s);
        alignmentInfoBrowser = views.first;
        alignmentMatrixBrowser = views.second;
    }
    reloadCameraEntries(true);
    setStatusIcon(ui->alignWorkspaceStatusIcon, player->alignmentStatus());
    refreshAlignmentTexts();
    later(this, [](NewCameraWizard& wizard) { wizard.refreshAlignmentTexts(); });
}

std::pair<QTextBrowser*, QTextBrowser*> NewCameraWizard::addInfoColumn(QVBoxLayout* layout, QWidget* panel,
                                                                       const QString& infoName,
                                                                       const QString& infoTitle,
                                                                       const QString& matrixName)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto addFrame = [&](const QString& name, const QString& title, bool expanded) {
        QExpandingFrame* frame = makeInfoFrame(name, title, expanded, contents);
        column->addWidget(frame);
        return infoFrameView(frame);
    };
    QTextBrowser* info = addFrame(infoName, infoTitle, true);
    QTextBrowser* matrix = addFrame(matrixName, tr("Advanced Info"), false);
    column->addStretch();
    scroll->setWidget(contents);
    const int at = layout->indexOf(panel);
    if (at < 0) {
        layout->addWidget(scroll);
        return {info, matrix};
    }
    // The column takes the place of what followed the panel (the form's spacer).
    if (QLayoutItem* after = layout->takeAt(at + 1)) {
        delete after->widget();
        delete after;
    }
    layout->insertWidget(at + 1, scroll);
    return {info, matrix};
}
