// The lens calibration wizard: its construction, the camera it is bound to,
// the frame dispatch (tag jobs and previews), captures and navigation. The
// fits and the model choice are in CameraCalibrationWizardModels.cpp.

#include "camera/wizards/CameraCalibrationWizard.h"

#include "ui_CameraCalibrationWizard.h"

#include "camera/CameraSettingsWidget.h"
#include "camera/wizards/CalibrationBoardPdf.h"
#include "camera/wizards/ThemedPicture.h"
#include "messages/MessageBoxes.h"
#include "move/JogWidget.h"
#include "widgets/QExpandingFrame.h"

#include "base/TaskQueue.h"
#include "device/CalibrationPoses.h"
#include "device/CameraReproject.h"
#include "device/LensAcceptance.h"
#include "markers/TagGridMap.h"
#include "player/StreamPlayer.h"
#include "tags/AprilTagDictionary.h"
#include "widgets/AspectQLabel.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include <opencv2/imgproc.hpp>

#include <QButtonGroup>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

namespace {

// A preview job that fails on the stream's queue never answers: after this
// many frames without an answer it is given up and the next one started.
constexpr int lostPreviewFrames = 30;
const QColor regionFill(0, 180, 255, 40);
const QColor regionOutline(0, 180, 255, 200);
constexpr int regionPenWidth = 3;

// An 8-bit grey picture of its own; null for an empty matrix.
QImage lumaMatToImage(const cv::Mat& luma)
{
    if (luma.empty())
        return {};
    cv::Mat grey = luma;
    if (grey.channels() == 3)
        cv::cvtColor(luma, grey, cv::COLOR_BGR2GRAY);
    else if (grey.channels() == 4)
        cv::cvtColor(luma, grey, cv::COLOR_BGRA2GRAY);
    if (grey.depth() != CV_8U)
        grey.convertTo(grey, CV_8U);
    const QImage view(grey.data, grey.cols, grey.rows, int(grey.step), QImage::Format_Grayscale8);
    return view.copy();
}

QExpandingFrame* addCollapsibleFrame(QWidget* host, const QString& title, const QString& objectName)
{
    auto* frame = new QExpandingFrame(host);
    frame->setObjectName(objectName);
    frame->setTitle(title);
    // Only where the host stacks its content vertically.
    if (auto* column = qobject_cast<QVBoxLayout*>(host->layout()))
        column->addWidget(frame);
    return frame;
}

} // namespace

CameraCalibrationWizard::CameraCalibrationWizard(MachineSession& machine, Core_MachineControl* control, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::CameraCalibrationWizard>()), views(std::make_shared<CameraReproject>()),
      plainDictionary(makeAprilTagDictionary(false)), mirroredDictionary(makeAprilTagDictionary(true)),
      markers(std::make_shared<VisionMarkersInteractionLayer>()), taskQueue(std::make_unique<TaskQueue>())
{
    qDebug() << "CAMERA_CALIBRATION: start";
    ui->setupUi(this);
    setUpPictures();
    useMarkerStateColours(*markers);
    ui->captureProgress->setRange(0, markers->capacity());
    ui->captureProgress->setValue(0);
    ui->pbCapture->setEnabled(false);

    modelButtons = new QButtonGroup(this);
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->rbStandard), static_cast<QAbstractButton*>(ui->rbExtended),
                                    static_cast<QAbstractButton*>(ui->rbFisheye), static_cast<QAbstractButton*>(ui->rbOriginal)}) {
        modelButtons->addButton(button);
        connect(button, &QAbstractButton::clicked, this, &CameraCalibrationWizard::on_chooseModelRadio_clicked);
    }
    // "print": the board itself as a PDF to print, not a page about it.
    connect(ui->lbStep1Desc, &QLabel::linkActivated, this, [this] { offerCalibrationBoardPdf(this); });
    addPanels(machine, control);
    updatePhotoCounter();
    updateGuidedInstruction();
    refreshPoseAdvice();
    currentStep = 0;
    showStep();
}

CameraCalibrationWizard::~CameraCalibrationWizard()
{
    qDebug() << "CAMERA_CALIBRATION: end";
    jobCancel.cancel();
    previewCancel.cancel();
    if (player)
        disconnect(player.get(), nullptr, this, nullptr);
    detachSettingsPanels();
    // Waits for a running job and drops its completion; the job keeps what it uses.
    taskQueue.reset();
}

void CameraCalibrationWizard::setUpPictures()
{
    const QPixmap code(QStringLiteral(":/res/graphics/Camera_Calibration1GetPattern.png"));
    if (!code.isNull())
        ui->lbQRCode->setPixmap(code.scaled(ui->lbQRCode->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const std::pair<QLabel*, const char*> pictures[] = {{ui->lbStep1, "Camera_Calibration2CapturePattern"},
                                                        {ui->lbStep2, "Camera_Calibration3ChooseCalibration"}};
    for (const auto& [label, name] : pictures) {
        const QPixmap picture =
            themedPicture(QStringLiteral(":/res/graphics/%1.png").arg(QLatin1String(name)), *this);
        if (picture.isNull())
            continue;
        label->setScaledContents(false);
        label->setPixmap(picture.scaled(label->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void CameraCalibrationWizard::addPanels(MachineSession& machine, Core_MachineControl* control)
{
    joggingFrame = addCollapsibleFrame(ui->joggingPlaceholder, tr("Jogging Controls"), QStringLiteral("joggingFrame"));
    joggingFrame->addContentWidget(new JogWidget(machine, control));
    settingsFrames[0] =
        addCollapsibleFrame(ui->captureLeftPanel, tr("Adjust Camera Image"), QStringLiteral("captureSettingsFrame"));
    settingsFrames[1] = addCollapsibleFrame(ui->chooseSettingsPlaceholder, tr("Adjust Camera Image"),
                                            QStringLiteral("chooseSettingsFrame"));
    updateCameraSettingsVisibility();
}

void CameraCalibrationWizard::setStreamPlayer(std::shared_ptr<Vision::StreamPlayer> next)
{
    if (player)
        disconnect(player.get(), nullptr, this, nullptr);
    detachSettingsPanels();
    // A preview of the old camera that is still on its way is not shown.
    previewCancel.cancel();
    previewBusy = false;
    pendingFrame = VisionFrame();

    player = std::move(next);
    restartCapture();
    dropModels();
    latestJob.reset();
    storedName.clear();
    currentStep = 0;
    showStep();
    if (player) {
        connect(player.get(), &Vision::StreamPlayer::visionFrameReady, this, &CameraCalibrationWizard::onVisionFrameReady);
        player->reloadCalibration();
        previous = std::make_shared<CameraReproject>(player->lensModel());
    }
    rebuildCameraSettingsPanels();
}

void CameraCalibrationWizard::detachSettingsPanels()
{
    for (QPointer<CameraSettingsWidget>& settings : settingsWidgets) {
        if (settings) {
            settings->detachStream();
            settings->clearControlRanges();
        }
        settings = nullptr;
    }
}

void CameraCalibrationWizard::rebuildCameraSettingsPanels()
{
    detachSettingsPanels();
    if (!player) {
        updateCameraSettingsVisibility();
        return;
    }
    for (size_t i = 0; i < settingsFrames.size(); ++i) {
        QExpandingFrame* frame = settingsFrames[i];
        while (QLayoutItem* item = frame->contentLayout()->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        auto* container = new QWidget;
        auto* row = new QHBoxLayout(container);
        row->setContentsMargins(0, 4, 0, 0);
        row->setSpacing(16);
        auto* settings = new CameraSettingsWidget(2, container);
        settings->setTitle(tr("Camera Settings"));
        settings->attachStream(player.get());
        row->addWidget(settings, 1);
        frame->addContentWidget(container);
        settingsWidgets[i] = settings;
    }
    connect(player.get(), &Vision::StreamPlayer::cameraControlsReady, this,
            &CameraCalibrationWizard::updateCameraSettingsVisibility, Qt::UniqueConnection);
    connect(player.get(), &Vision::StreamPlayer::cameraControlsDestroyed, this,
            &CameraCalibrationWizard::updateCameraSettingsVisibility, Qt::UniqueConnection);
    updateCameraSettingsVisibility();
}

void CameraCalibrationWizard::updateCameraSettingsVisibility()
{
    // A settings panel hides itself while it shows no control row.
    for (size_t i = 0; i < settingsFrames.size(); ++i)
        settingsFrames[i]->setVisible(settingsWidgets[i] && !settingsWidgets[i]->isHidden());
}

void CameraCalibrationWizard::onVisionFrameReady(VisionFrame frame)
{
    startFrameJob(frame);
    startPreview(frame);
}

void CameraCalibrationWizard::processCapturedTags(CameraCalibrationWizard::FrameProcessingJob* job)
{
    if (job)
        job->process();
}

void CameraCalibrationWizard::startFrameJob(const VisionFrame& frame)
{
    if (currentStep != 1 || detectionBusy)
        return;
    detectionBusy = true;
    auto job = std::make_shared<FrameProcessingJob>();
    job->started = true;
    job->refineCorners = ui->ckRefineCorners->isChecked();
    job->dictionary = job->foldExtendedIds ? mirroredDictionary : plainDictionary;
    job->markers = markers;
    job->calibration = views;
    job->frame = frame.toLumaMat();
    job->frameWidth = frame ? frame->size.width() : 0;
    job->frameHeight = frame ? frame->size.height() : 0;
    QPointer<CameraCalibrationWizard> self(this);
    const Cancellable cancel = jobCancel;
    taskQueue->enqueue(
        [job, cancel]() -> std::any {
            if (!cancel.isCancelled())
                job->process();
            return {};
        },
        [self, job, cancel](std::any, bool, quint32) {
            if (self && !cancel.isCancelled())
                self->finishFrameJob(job);
        });
}

void CameraCalibrationWizard::finishFrameJob(const std::shared_ptr<FrameProcessingJob>& job)
{
    latestJob = job;
    ui->captureProgress->setMaximum(markers->capacity());
    ui->captureProgress->setValue(markers->stability());
    ui->pbCapture->setEnabled(job->matchedTagCount > fewestMatchedTags);
    detectionBusy = false;
}

void CameraCalibrationWizard::startPreview(const VisionFrame& frame)
{
    AspectQLabel* target = currentStep == 2 ? ui->choosePreview : ui->capturePreview;
    if (!target->isVisible())
        return;
    if (previewBusy) {
        pendingFrame = frame;
        if (++framesWhilePreviewBusy < lostPreviewFrames)
            return;
        previewCancel.cancel();
        pendingFrame = VisionFrame();
    }
    previewBusy = true;
    framesWhilePreviewBusy = 0;
    QPointer<CameraCalibrationWizard> self(this);
    QPointer<AspectQLabel> label(target);
    auto deliver = [self, label](cv::Mat luma) {
        if (self)
            self->showPreview(label, luma);
    };
    if (currentStep == 2 && player && player->stream()) {
        previewCancel = player->undistortLumaAsync(frame, deliver);
        return;
    }
    previewCancel.cancel();
    previewCancel = Cancellable();
    deliver(frame.toLumaMat());
}

void CameraCalibrationWizard::showPreview(AspectQLabel* label, const cv::Mat& luma)
{
    previewBusy = false;
    const QImage image = lumaMatToImage(luma);
    if (label && !image.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(image);
        markers->visible = true;
        markers->renderTo(pixmap);
        if (currentStep == 1)
            drawCaptureRegion(pixmap, guidedStep);
        label->setAspectFromSize(pixmap.size());
        label->setSourcePixmap(pixmap);
    }
    if (pendingFrame) {
        const VisionFrame next = std::move(pendingFrame);
        pendingFrame = VisionFrame();
        onVisionFrameReady(next);
    }
}

void CameraCalibrationWizard::drawCaptureRegion(QPixmap& pixmap, int place)
{
    if (place < 0 || place >= guidedCaptureCount)
        return;
    const int w = pixmap.width() / 2;
    const int h = pixmap.height() / 2;
    const QRect regions[guidedCaptureCount] = {{0, 0, w, h}, {w, 0, w, h}, {w, h, w, h}, {0, h, w, h},
                                               {pixmap.width() / 4, pixmap.height() / 4, w, h}};
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(regionOutline, regionPenWidth, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(regionFill);
    painter.drawRect(regions[place]);
}

int CameraCalibrationWizard::boardTagsHeld() const
{
    const FrameProcessingJob board;
    QMap<int, cv::Point3f> grid;
    buildTagGridMap(QSize(board.gridColumns, board.gridRows), board.tagSize + board.tagGap, board.firstTagId, grid,
                    0.0f, 0.0f);
    const QMap<int, std::vector<cv::Point2f>> held = markers->detectedMarkers();
    int count = 0;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        count += it->size() == 4 && grid.contains(it.key()) ? 1 : 0;
    return count;
}

void CameraCalibrationWizard::on_pbCapture_clicked()
{
    // A job that finished just before the last capture may have enabled the
    // button for a store that the capture emptied: such a capture would add
    // views without points.
    if (fitting || boardTagsHeld() <= fewestMatchedTags) {
        ui->pbCapture->setEnabled(false);
        return;
    }
    if (latestJob) {
        const cv::Size size(latestJob->frameWidth, latestJob->frameHeight);
        if (captureCount > 0 && size != views->imageSize) {
            refuseCaptureSize();
            return;
        }
        views->setImageSize(size);
    }
    views->addCapturedTagView(markers->detectedMarkers());
    views->commitSamples();
    ++captureCount;
    updatePhotoCounter();
    emit navigationStateChanged();
    ++guidedStep;
    updateGuidedInstruction();
    thumbnailPixmaps.append(ui->capturePreview->grab().scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
    updateSampleGrid();
    markers->resetDetections();
    ui->captureProgress->setMaximum(markers->capacity());
    ui->captureProgress->setValue(markers->stability());
    // The store is empty until the next frame job has filled it again.
    ui->pbCapture->setEnabled(false);
    updatePhotoCounter();
    refreshPoseAdvice();
}

void CameraCalibrationWizard::refuseCaptureSize()
{
    // The store holds tags of the other size too: it starts again.
    markers->resetDetections();
    ui->pbCapture->setEnabled(false);
    showWarningMessage(tr("Capture Refused"),
                       tr("The camera changed its picture size; captures must all be taken at one size."), false,
                       false, this);
}

void CameraCalibrationWizard::on_pbDiscard_clicked()
{
    if (fitting || captureCount <= 0)
        return;
    views->rollbackSamples(true);
    views->viewCount = std::max(views->viewCount - 1, 0);
    --captureCount;
    updatePhotoCounter();
    emit navigationStateChanged();
    if (guidedStep > 0)
        --guidedStep;
    updateGuidedInstruction();
    if (!thumbnailPixmaps.isEmpty())
        thumbnailPixmaps.removeLast();
    updateSampleGrid();
    refreshPoseAdvice();
}

void CameraCalibrationWizard::updateSampleGrid()
{
    auto* grid = qobject_cast<QGridLayout*>(ui->captureSampleGrid->layout());
    if (!grid)
        return;
    while (thumbnailLabels.size() < thumbnailPixmaps.size()) {
        const int i = int(thumbnailLabels.size());
        auto* label = new AspectQLabel(ui->captureSampleGrid);
        label->setAspectFromSize(thumbnailPixmaps[i].size());
        label->setScaledContents(true);
        label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        label->setMinimumSize(1, 1);
        label->setSourcePixmap(thumbnailPixmaps[i]);
        grid->addWidget(label, i / thumbnailsPerRow, i % thumbnailsPerRow);
        thumbnailLabels.append(label);
    }
    for (int column = 0; column < thumbnailsPerRow; ++column)
        grid->setColumnStretch(column, 1);
    while (thumbnailLabels.size() > thumbnailPixmaps.size()) {
        QWidget* last = thumbnailLabels.takeLast();
        grid->removeWidget(last);
        last->hide();
        last->deleteLater();
    }
}

int CameraCalibrationWizard::capturedViewCount() const
{
    return views ? views->viewCount : 0;
}

void CameraCalibrationWizard::updatePhotoCounter()
{
    ui->capturePhotosHeader->setText(tr("Photos Taken: %1/%2").arg(capturedViewCount()).arg(guidedCaptureCount));
}

void CameraCalibrationWizard::updateGuidedInstruction()
{
    static const QStringList places = {tr("top-left"), tr("top-right"), tr("bottom-right"), tr("bottom-left"),
                                       tr("center")};
    if (guidedStep >= guidedCaptureCount) {
        ui->capturePatternDescription->setText(tr("Guided captures complete. Take additional captures for improved "
                                                  "accuracy, or click Next to continue."));
        return;
    }
    // A board lying flat on the bed leaves the focal length free: each
    // capture must tilt it another way.
    ui->capturePatternDescription->setText(tr("Hold the calibration pattern in the highlighted %1 area, tilted towards "
                                              "the camera a different way each time, then press Capture.")
                                               .arg(places.value(std::max(guidedStep, 0))));
}

void CameraCalibrationWizard::restartCapture()
{
    views = std::make_shared<CameraReproject>();
    markers->resetDetections();
    captureCount = 0;
    guidedStep = 0;
    thumbnailPixmaps.clear();
    updateSampleGrid();
    ui->captureProgress->setValue(0);
    ui->pbCapture->setEnabled(false);
    updatePhotoCounter();
    updateGuidedInstruction();
    refreshPoseAdvice();
    emit navigationStateChanged();
}

void CameraCalibrationWizard::refreshPoseAdvice()
{
    // Only the newest measure is shown: a capture or discard outdates the others.
    const int generation = ++poseCheckGeneration;
    if (captureCount <= 0) {
        lastPoses = CalibrationPoses();
        ui->capturePoseAdvice->setText(poseAdviceText(lastPoses));
        return;
    }
    auto captured = std::make_shared<const CameraReproject>(*views);
    QPointer<CameraCalibrationWizard> self(this);
    const Cancellable cancel = jobCancel;
    taskQueue->enqueue(
        [captured, cancel]() -> std::any {
            if (cancel.isCancelled())
                return {};
            return captured->measuredPoses();
        },
        [self, cancel, generation](std::any result, bool, quint32) {
            if (!self || cancel.isCancelled() || generation != self->poseCheckGeneration || !result.has_value())
                return;
            self->lastPoses = std::any_cast<CalibrationPoses>(result);
            self->ui->capturePoseAdvice->setText(poseAdviceText(self->lastPoses));
        });
}

QString CameraCalibrationWizard::poseAdviceText(const CalibrationPoses& poses)
{
    const QString measure =
        tr("Board poses: %1 of %2 · Tilt range: %3° of %4° · Picture covered: %5% of %6%")
            .arg(poses.distinctPoses())
            .arg(CalibrationPoses::fewestPoses)
            .arg(int(poses.tiltSpread()))
            .arg(int(CalibrationPoses::leastTiltDegrees))
            .arg(int(poses.coverage() * 100.0))
            .arg(int(CalibrationPoses::leastCoverage * 100.0));
    const LensRefusal need = judgePoses(poses);
    const QString advice = need == LensRefusal::None
        ? tr("The captures pin the lens down: press Next, or capture more for a finer calibration.")
        : lensRefusalText(need);
    return measure + QLatin1Char('\n') + advice;
}

void CameraCalibrationWizard::showStep()
{
    ui->swPages->setCurrentIndex(currentStep);
    if (currentStep == 1) {
        guidedStep = capturedViewCount();
        updatePhotoCounter();
        updateGuidedInstruction();
    }
    emit navigationStateChanged();
}

bool CameraCalibrationWizard::canGoNext() const
{
    if (fitting)
        return false;
    switch (currentStep) {
    case 1:
        return capturedViewCount() > 0;
    case 2:
        return chosen && chosen->isCalibrated;
    default:
        return true;
    }
}

void CameraCalibrationWizard::goNext()
{
    if (fitting)
        return;
    QPointer<CameraCalibrationWizard> self(this);
    switch (currentStep) {
    case 1:
        if (!runFits() || !self)
            return;
        markers->resetDetections();
        break;
    case 2:
        storeChosenModel();
        thumbnailPixmaps.clear();
        updateSampleGrid();
        break;
    case 3:
        emit calibrationFinished(storedName);
        return;
    default:
        break;
    }
    ++currentStep;
    showStep();
}

void CameraCalibrationWizard::goBack()
{
    if (fitting)
        return;
    if (currentStep == 1) {
        restartCapture();
        currentStep = 0;
        showStep();
    } else if (currentStep == 2) {
        if (player && previous)
            previewCalibration(previous);
        currentStep = 1;
        showStep();
    }
}

void CameraCalibrationWizard::skip()
{
    if (fitting)
        return;
    if (player)
        previewCalibration(previous);
    thumbnailPixmaps.clear();
    updateSampleGrid();
    emit calibrationCancelled();
}

void CameraCalibrationWizard::setBusy(bool on)
{
    fitting = on;
    emit navigationStateChanged();
}

// The meta-object code compiles here, with the camera library's include paths.
#include "moc_CameraCalibrationWizard.cpp"
