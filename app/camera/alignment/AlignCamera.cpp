#include "camera/alignment/AlignCamera.h"
#include "camera/alignment/MarkerOrder.h"

#include "widgets/BitmapInteractionWidget.h"

#include "device/DefaultNames.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "player/StreamPlayer.h"
#include "widgets/AlignmentInteractionLayer.h"
#include "widgets/GridcrossInteractionLayer.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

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
    QPointer<AlignCamera> self(this);
    previewJob = player->alignLumaWithGridAsync(frame, [self](QImage image) {
        if (self && !image.isNull())
            self->showImage(image);
    });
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

void AlignCamera::enterCommitDisplay(const std::shared_ptr<UserDeviceCameraAlignment>& alignment)
{
    qDebug() << "[AlignCamera] enterCommitDisplay";
    if (!player)
        return;
    lumaJob.cancel();
    previewJob.cancel();
    lumaBusy = false;
    viewSizeKnown = false;
    processingEnabled = false;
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
    player->clearAlignment();
    viewSizeKnown = false;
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
    if (!record || alignmentMatrix.empty())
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
