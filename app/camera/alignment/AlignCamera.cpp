#include "camera/alignment/AlignCamera.h"
#include "camera/alignment/MarkerOrder.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "messages/MessageBoxes.h"
#include "widgets/BitmapInteractionWidget.h"

#include "base/RenderPreferences.h"
#include "device/DefaultNames.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolPosition.h"
#include "player/StreamPlayer.h"
#include "streams/CalibratedStream.h"
#include "targets/AlignmentTargetSet.h"
#include "targets/PatternFeatures.h"
#include "widgets/AlignmentInteractionLayer.h"
#include "widgets/GridcrossInteractionLayer.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

#include <opencv2/core.hpp>

namespace {

constexpr int kMarkerCount = 4;

} // namespace

AlignCamera::AlignCamera(AlignProcedureKind kind, QObject* parent)
    : QObject(parent), rules(kind), imageView(new BitmapInteractionWidget),
      markersLayer(std::make_shared<VisionMarkersInteractionLayer>()),
      gridCrossLayer(std::make_shared<GridcrossInteractionLayer>()),
      alignmentLayer(std::make_shared<AlignmentInteractionLayer>())
{
    imageView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    useMarkerStateColours(*markersLayer);
    imageView->layers = {markersLayer, gridCrossLayer, alignmentLayer};
    qDebug() << "[AlignCamera] constructed" << this;
}

AlignCamera::~AlignCamera()
{
    qDebug() << "[AlignCamera] destructor" << this << "committed=" << committed;
    if (!committed)
        restorePlayerAlignment();
    delete imageView.data();
}

void AlignCamera::init(std::shared_ptr<Vision::StreamPlayer> given)
{
    if (player)
        disconnect(frameConnection);
    player = std::move(given);
    camera.reset();
    if (!player)
        return;
    qDebug() << "[AlignCamera] init: connecting frame signals";
    playerAlignmentBefore = player->getCurrentAlignment();
    playerKindBefore = player->alignmentKind();
    camera = player->cameraRecord();
    if (camera)
        camera->AlignmentLayout.setLayoutType(modeCode());
    displayMode = 0;
    processingEnabled = true;
    frameConnection = connect(player.get(), &Vision::StreamPlayer::visionFrameReady, this,
                              &AlignCamera::onVisionFrameReady);
}

void AlignCamera::next()
{
    if (isEvaluateStep())
        emit evaluateRequested();
    else
        advance();
}

BitmapInteractionWidget* AlignCamera::imageWidget() const
{
    return imageView.data();
}

int AlignCamera::mountType() const
{
    return player ? player->mountType() : 1;
}

float AlignCamera::layoutTagSize() const
{
    return camera ? camera->AlignmentLayout.TagSize : float(rules.defaultTagSize());
}

void AlignCamera::restorePlayerAlignment()
{
    if (!player)
        return;
    if (playerAlignmentBefore)
        player->setAlignment(playerAlignmentBefore, playerKindBefore);
    else
        player->clearAlignment();
}

void AlignCamera::onVisionFrameReady(VisionFrame frame)
{
    if (!player)
        return;
    if (displayMode == 1)
        routeToCommitDisplay(frame);
    else
        routeToDetection(frame);
}

void AlignCamera::routeToCommitDisplay(const VisionFrame& frame)
{
    // One aligned picture in the making: frames that come meanwhile are
    // skipped, so the display keeps up with a camera faster than the work.
    // An idle queue holds none of ours (a replaced stream drops its jobs).
    if (previewBusy && (!player->stream() || player->stream()->isProcessingIdle()))
        previewBusy = false;
    if (!previewBusy) {
        previewBusy = true;
        QPointer<AlignCamera> self(this);
        previewJob = player->alignLumaWithGridAsync(frame, [self](QImage image) {
            if (!self)
                return;
            self->previewBusy = false;
            if (!image.isNull())
                self->showImage(image);
        });
    }
    if (imageView)
        followImageCentre();
}

void AlignCamera::followImageCentre()
{
    // Only when the head moved: the preview point follows the machine position.
    const QPointF at = machinePosition();
    if (machinePositionKnown && at == lastMachinePosition)
        return;
    lastMachinePosition = at;
    machinePositionKnown = true;
    const std::optional<QPointF> centre =
        player->stream() ? player->stream()->imageCentreOnCanvas() : std::optional<QPointF>();
    if (!centre || !imageView->selectionAnchorEnabled)
        return;
    imageView->selectionAnchorPoint = *centre;
    imageView->selectionAnchorSet = true;
    imageView->update();
}

QPointF AlignCamera::machinePosition() const
{
    if (!appContext)
        return {};
    const ToolPosition position = appContext->machine().tools().state().position(OriginMachine);
    return {position.has(ToolPosition::X) ? position.value(ToolPosition::X) : 0.0,
            position.has(ToolPosition::Y) ? position.value(ToolPosition::Y) : 0.0};
}

bool AlignCamera::driverReady() const
{
    Protocol* driver = appContext ? appContext->machine().driver() : nullptr;
    return driver && driver->IsReady();
}

QPointF AlignCamera::mirrorPoint(const QPointF& point)
{
    return {deviceMirrorX() ? -point.x() : point.x(), deviceMirrorY() ? -point.y() : point.y()};
}

void AlignCamera::setTagSize(float size)
{
    if (camera)
        camera->AlignmentLayout.setTagSize(size);
}

void AlignCamera::setZoneOffset(double x, double y)
{
    if (camera)
        camera->AlignmentLayout.setZoneOffset(x, y);
}

void AlignCamera::setZoneSize(double width, double height)
{
    if (camera)
        camera->AlignmentLayout.setZoneSize(width, height);
}

void AlignCamera::setInvertTags(bool on)
{
    targetOptionA = on;
    rules.setOutlinedTags(on);
    const UserDevice* device = appContext ? appContext->currentDevice() : nullptr;
    if (!on || !camera || !device || modeCode() != AlignmentPattern::CornerFiducialsWithTags)
        return;
    // The burned target and the one looked for are both the layout: it is
    // fitted to the bed with the outlines, not only the shapes.
    UserDeviceCameraAlignmentLayout& layout = camera->AlignmentLayout;
    constexpr double slack = 1e-6; // mm
    if (rules.drawnSpan(layout.ZoneSize.width(), layout.TagSize) <= device->Width + slack &&
        rules.drawnSpan(layout.ZoneSize.height(), layout.TagSize) <= device->Height + slack)
        return;
    const PatternGeometry fitted = rules.clampPatternGeometry(
        {layout.ZoneSize.width(), layout.ZoneSize.height(), layout.TagSize}, device->Width, device->Height);
    layout.setZoneSize(fitted.width, fitted.height);
    layout.setTagSize(float(fitted.tag));
}

std::shared_ptr<AlignmentPattern> AlignCamera::layoutPattern() const
{
    if (!camera)
        return nullptr;
    const UserDeviceCameraAlignmentLayout& layout = camera->AlignmentLayout;
    auto pattern = std::make_shared<AlignmentPattern>();
    pattern->kind = layout.LayoutType;
    pattern->width = layout.ZoneSize.width();
    pattern->height = layout.ZoneSize.height();
    pattern->offsetX = layout.ZoneOffset.x();
    pattern->offsetY = layout.ZoneOffset.y();
    pattern->tagSize = layout.TagSize;
    return pattern;
}

std::unique_ptr<AlignmentTargetSet> AlignCamera::makeTargetRequest(CutSetting* fill, CutSetting* line) const
{
    auto request = std::make_unique<AlignmentTargetSet>(line, fill);
    request->outlineTags = targetOptionA;
    request->secondFlag = targetOptionB;
    request->fontFamily = targetText;
    return request;
}

void AlignCamera::addTargetShapes(AlignmentTargetSet& request, int markMode) const
{
    if (const std::shared_ptr<AlignmentPattern> pattern = layoutPattern())
        request.buildForPattern(*pattern, markMode);
}

FeatureMap AlignCamera::targetShapes() const
{
    return patternFeatures(layoutPattern());
}

QImage AlignCamera::renderTargetPreview(CutSetting* fill, CutSetting* line) const
{
    if (!camera)
        return {};
    const std::unique_ptr<AlignmentTargetSet> request = makeTargetRequest(fill, line);
    addTargetShapes(*request, 0);
    return targetPreviewImage(*request, camera->AlignmentLayout.LayoutType);
}

bool AlignCamera::commitAlignments(const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignments,
                                   const std::shared_ptr<UserDeviceCameraAlignment>& current)
{
    const bool taken = player && player->replaceAlignments(player->cameraRecord().get(), alignments, current);
    committed = true;
    return taken;
}

void AlignCamera::routeToDetection(const VisionFrame& frame)
{
    // Only the newest frame matters: one request at a time, the rest dropped.
    if (lumaBusy)
        return;
    lumaBusy = true;
    QPointer<AlignCamera> self(this);
    lumaJob = player->undistortLumaAsync(frame, [self](cv::Mat luma) {
        if (!self)
            return;
        self->lumaBusy = false;
        if (luma.empty())
            return;
        emit self->calibratedLumaReady(luma);
        if (self->processingEnabled)
            self->processFrame(luma);
    });
}

void AlignCamera::showImage(const QImage& image)
{
    if (!imageView)
        return;
    if (viewSizeKnown && image.size() == lastViewSize) {
        imageView->setImage(image);
    } else {
        imageView->setBitmapViewImage(image);
        viewSizeKnown = true;
        lastViewSize = image.size();
    }
    imageView->update();
}

void AlignCamera::showGreyFrame(const cv::Mat& frame)
{
    if (frame.type() != CV_8UC1)
        return;
    const QImage view(frame.data, frame.cols, frame.rows, int(frame.step), QImage::Format_Grayscale8);
    lastFrameImage = view.copy();
    showImage(lastFrameImage);
}

void AlignCamera::showCross(const std::array<cv::Point2d, 4>& cross)
{
    gridCrossLayer->points.clear();
    for (const cv::Point2d& p : cross)
        gridCrossLayer->points.append(QPointF(p.x, p.y));
    gridCrossLayer->visible = true;
}

void AlignCamera::enterCommitDisplay(const std::shared_ptr<UserDeviceCameraAlignment>& alignment)
{
    qDebug() << "[AlignCamera] enterCommitDisplay";
    if (!player)
        return;
    lumaJob.cancel();
    previewJob.cancel();
    lumaBusy = false;
    previewBusy = false;
    viewSizeKnown = false;
    processingEnabled = false;
    machinePositionKnown = false;
    player->setAlignment(alignment, player->mountType());
    displayMode = 1;
}

void AlignCamera::exitCommitDisplay()
{
    qDebug() << "[AlignCamera] exitCommitDisplay";
    if (!player)
        return;
    lumaJob.cancel();
    previewJob.cancel();
    lumaBusy = false;
    previewBusy = false;
    player->clearAlignment();
    viewSizeKnown = false;
    machinePositionKnown = false;
    displayMode = 0;
    processingEnabled = true;
}

std::shared_ptr<Vision::StreamPlayer> AlignCamera::releaseStreamPlayer()
{
    qDebug() << "[AlignCamera] releaseStreamPlayer" << "hasStreamPlayer=" << bool(player);
    if (player)
        disconnect(player.get(), nullptr, this, nullptr);
    committed = true;
    return std::move(player);
}

void AlignCamera::cancelAlignment()
{
    qDebug() << "[AlignCamera] cancelAlignment";
    restorePlayerAlignment();
    committed = true;
}

void AlignCamera::saveAlignment(const std::shared_ptr<UserDeviceCameraAlignment>& record, int mount,
                                const QString& calibrationName)
{
    if (!record || !hasUsableResult())
        return;
    record->setMountType(mount);
    record->json.insert(QStringLiteral("ImageDPM"), dotsPerMm * 1000.0);
    record->json.insert(QStringLiteral("ImageSizeX"), imageSize.width());
    record->json.insert(QStringLiteral("ImageSizeY"), imageSize.height());
    record->setDetectedFeatures(detectedFeatures);
    writeOwnKeys(*record);
    record->valid = true;
    record->setAlignmentName(defaultAlignmentName(mount, record->MaterialHeight));
    record->setCalibrationName(calibrationName);
}

void AlignCamera::processFrame(cv::Mat frame)
{
    if (!imageView || !imageView->isVisible() || frameBusy)
        return;
    frameBusy = true;
    try {
        handleFrame(frame);
    } catch (const cv::Exception& error) {
        reportFrameFailure(kindName(), error.what(), true);
    } catch (const std::exception& error) {
        reportFrameFailure(kindName(), error.what(), false);
    } catch (...) {
        reportFrameFailure(kindName(), "unknown exception", false);
    }
    frameBusy = false;
}

void AlignCamera::addCollectionToStore(const QMap<int, std::vector<cv::Point2f>>& collection)
{
    std::vector<std::vector<cv::Point2f>> corners;
    std::vector<int> ids;
    for (auto it = collection.cbegin(); it != collection.cend(); ++it) {
        ids.push_back(it.key());
        corners.push_back(*it);
    }
    if (!ids.empty())
        markersLayer->addDetections(corners, ids);
}

void AlignCamera::collectTags(QMap<int, std::vector<cv::Point2f>>& collection, const std::function<void()>& detect,
                              const std::vector<int>& ids, const std::vector<std::vector<cv::Point2f>>& corners)
{
    markersLayer->resetDetections();
    addCollectionToStore(collection);
    detect();
    for (size_t k = 0; k < ids.size() && k < corners.size(); ++k)
        if (!collection.contains(ids[k]))
            collection.insert(ids[k], corners[k]);
    markersLayer->resetDetections();
    addCollectionToStore(collection);
    for (auto it = collection.cbegin(); it != collection.cend(); ++it)
        markersLayer->setMarkerState(it.key(), int(MarkerState::Collected));
}

void AlignCamera::reportFrameFailure(const char* kindName, const char* what, bool openCv)
{
    qDebug().noquote() << QStringLiteral("%1::processFrame %2").arg(QLatin1String(kindName),
                                                                        QLatin1String(openCv ? "cv::Exception:" : "exception:"))
                       << what;
    frameBusy = false;
}

void AlignCamera::placeMarker(const QPointF& worldPoint)
{
    QList<QPointF>& points = alignmentLayer->points;
    if (points.size() < kMarkerCount) {
        points.append(QPointF(worldPoint.x(), -worldPoint.y()));
        imageView->update();
    }
    if (points.size() == kMarkerCount) {
        alignmentLayer->drawOutline = true;
        if (!markersInNumberedOrder(points)) {
            warnMarkersOutOfOrder(imageView);
            points.clear();
            alignmentLayer->drawOutline = false;
            clearReady();
            imageView->update();
        }
    }
    updateMarkerInfo();
    emit stateChanged();
}

void AlignCamera::moveMarker(const QPointF& worldPoint, int frameWidth)
{
    const QPointF q(worldPoint.x(), -worldPoint.y());
    const int reached = markerWithinReach(alignmentLayer->points, q, frameWidth);
    if (reached < 0)
        return;
    alignmentLayer->points[reached] = q;
    imageView->update();
    clearReady();
    markersChanged();
    emit stateChanged();
}

bool AlignCamera::discardMarker()
{
    QList<QPointF>& points = alignmentLayer->points;
    if (points.isEmpty())
        return false;
    points.removeLast();
    alignmentLayer->drawOutline = points.size() > 3;
    clearReady();
    imageView->update();
    updateMarkerInfo();
    return true;
}

void AlignCamera::updateMarkerInfo()
{
    const qsizetype count = alignmentLayer->points.size();
    emit infoChanged(count > 3 ? tr("Marker Collection Complete.\nClick Next to Align.")
                               : tr("Click Marker %1").arg(count + 1));
    emit infoVisibilityChanged(true);
    markersChanged();
}

// Compiled here, with the camera library's include paths.
#include "moc_AlignCamera.cpp"
