#include "camera/alignment/ManualHeadAlignCamera.h"

#include "widgets/BitmapInteractionWidget.h"

#include "device/UserDeviceCamera.h"
#include "widgets/AlignmentInteractionLayer.h"
#include "widgets/GridcrossInteractionLayer.h"
#include "widgets/VisionMarkersInteractionLayer.h"

ManualHeadAlignCamera::ManualHeadAlignCamera(QObject* parent)
    : HeadAlignCamera(AlignProcedureKind::ManualHead, parent)
{
    connect(imageView.data(), &BitmapInteractionWidget::imageClicked, this,
            [this](QPointF& point) { onImageClicked(point); });
    connect(imageView.data(), &BitmapInteractionWidget::imageDoubleClicked, this,
            [this](QPointF& point) { onImageDoubleClicked(point); });
}

void ManualHeadAlignCamera::init(std::shared_ptr<Vision::StreamPlayer> given)
{
    AlignCamera::init(std::move(given));
    restartMarkers();
}

void ManualHeadAlignCamera::emitTexts()
{
    markersLayer->visible = false;
    alignmentLayer->visible = false;
    switch (currentStep) {
    case 0:
        emit headerChanged(tr("Step 1: Position Laser"));
        emit bodyChanged(tr("The laser head has moved over the center of the bed.\n\nUse the arrow buttons to "
                            "fine-tune the position so that the printed alignment pattern is fully visible in the "
                            "middle of the preview, then click Next."));
        emit infoVisibilityChanged(false);
        break;
    case 1:
        emit headerChanged(tr("Step 2: Click Alignment Markers"));
        emit bodyChanged(tr("Click precisely on the center of each numbered alignment marker (1 through 4) in the "
                            "camera view, in order.\n\nDouble-click a placed marker to nudge it. Use Discard to undo "
                            "the last placement."));
        alignmentLayer->visible = true;
        updateMarkerInfo();
        break;
    case 2:
        emit headerChanged(tr("Step 3: Validate Alignment"));
        emit bodyChanged(tr("Verify the alignment looks correct in the warped preview.\n\nClick Next to continue, "
                            "or Discard to redo the marker placement."));
        emit infoVisibilityChanged(false);
        break;
    case 3:
        emitRegionTexts();
        break;
    default:
        break;
    }
}

int ManualHeadAlignCamera::markerCount() const
{
    return int(alignmentLayer->points.size());
}

void ManualHeadAlignCamera::clearMarkers()
{
    alignmentLayer->points.clear();
    alignmentLayer->drawOutline = false;
    ready = false;
    imageView->update();
}

void ManualHeadAlignCamera::restartMarkers()
{
    currentStep = 0;
    clearMarkers();
    lastJob.reset();
    const QPointF centre = targetCentre();
    emit setLaserPositionRequested(float(centre.x()), float(centre.y()));
    emitTexts();
    emit stateChanged();
}

void ManualHeadAlignCamera::onImageClicked(QPointF point)
{
    if (currentStep == 1)
        placeMarker(point);
}

void ManualHeadAlignCamera::onImageDoubleClicked(QPointF point)
{
    if (currentStep == 1)
        moveMarker(point, lastFrameImage.width());
}

void ManualHeadAlignCamera::onSelectionChanged(QRectF rect)
{
    regionSelected(rect);
}

QMetaObject::Connection ManualHeadAlignCamera::connectSelection()
{
    return connect(imageView.data(), &BitmapInteractionWidget::selectionChanged, this,
                   &ManualHeadAlignCamera::onSelectionChanged);
}

void ManualHeadAlignCamera::back()
{
    switch (currentStep) {
    case 1:
        restartMarkers();
        break;
    case 2:
        exitCommitDisplay();
        enterStep(1);
        break;
    case 3:
        endRegionSelection();
        forgetRegion();
        enterStep(2);
        break;
    default:
        break;
    }
}

void ManualHeadAlignCamera::cancel()
{
    switch (currentStep) {
    case 3:
        endRegionSelection();
        forgetRegion();
        exitCommitDisplay();
        enterStep(1);
        break;
    case 2:
        exitCommitDisplay();
        clearMarkers();
        enterStep(1);
        break;
    case 1:
        if (discardMarker())
            emit stateChanged();
        break;
    default:
        break;
    }
}

void ManualHeadAlignCamera::resetStep()
{
    if (currentStep >= 2)
        exitCommitDisplay();
    endRegionSelection();
    forgetRegion();
    restartMarkers();
}

bool ManualHeadAlignCamera::detectionComplete() const
{
    return markerCount() > 3 && ready;
}

bool ManualHeadAlignCamera::canGoBack() const
{
    return (currentStep == 1 && markerCount() > 0) || currentStep == 2 || currentStep == 3;
}

void ManualHeadAlignCamera::handleFrame(const cv::Mat& frame)
{
    if (currentStep == 0) {
        showFrame(frame, true);
        markersLayer->visible = false;
        alignmentLayer->visible = false;
        return;
    }
    if (currentStep != 1)
        return;
    showFrame(frame, false);
    markersLayer->visible = false;
    gridCrossLayer->visible = false;
    if (markerCount() != 4 || !camera)
        return;
    const std::shared_ptr<HeadFrameJob> job = makeJob(frame);
    std::vector<cv::Point2f> markers;
    for (const QPointF& p : alignmentLayer->points)
        markers.emplace_back(float(p.x()), float(p.y()));
    if (!job->computeManualPerspective(markers, camera->AlignmentLayout.ZoneSize))
        return;
    adoptJob(job);
    gridCrossLayer->visible = false;
    if (!ready) {
        ready = true;
        emit stateChanged();
    }
}

#include "moc_ManualHeadAlignCamera.cpp"
