#include "camera/alignment/ManualOverheadAlignCamera.h"

#include "widgets/BitmapInteractionWidget.h"

#include "widgets/AlignmentInteractionLayer.h"
#include "widgets/GridcrossInteractionLayer.h"
#include "widgets/VisionMarkersInteractionLayer.h"

ManualOverheadAlignCamera::ManualOverheadAlignCamera(QObject* parent)
    : OverheadAlignCamera(AlignProcedureKind::ManualOverhead, parent)
{
    connect(imageView.data(), &BitmapInteractionWidget::imageClicked, this,
            [this](QPointF& point) { onImageClicked(point); });
    connect(imageView.data(), &BitmapInteractionWidget::imageDoubleClicked, this,
            [this](QPointF& point) { onImageDoubleClicked(point); });
}

void ManualOverheadAlignCamera::init(std::shared_ptr<Vision::StreamPlayer> given)
{
    AlignCamera::init(std::move(given));
    emitTexts();
}

void ManualOverheadAlignCamera::emitTexts()
{
    if (currentStep == 0) {
        emit headerChanged(tr("Step 1: Manual Alignment Instructions"));
        emit bodyChanged(tr("Ensure that all four alignment markers (1 through 4) are visible within the camera view "
                            "before proceeding.\n\nClick precisely on the center of the indicated marker in the camera "
                            "view to register its position. Use Discard to undo the last placed marker.\n\n"));
        alignmentLayer->visible = true;
        markersLayer->visible = false;
        updateMarkerPrompt();
    } else if (currentStep == 1) {
        emit headerChanged(tr("Step 2: Validate Detection"));
        emit bodyChanged(tr("Verify the alignment appears correct in the warped preview.\n\nClick Next to save the "
                            "alignment, or Discard to try again."));
        emit infoVisibilityChanged(false);
        alignmentLayer->visible = false;
        markersLayer->visible = false;
    }
}

FeatureMap ManualOverheadAlignCamera::fiducialMap() const
{
    FeatureMap map;
    if (alignmentLayer->points.size() != 4)
        return map;
    for (int k = 0; k < 4; ++k)
        addFiducialMarker(map, alignmentLayer->points[k], k + 1);
    return map;
}

void ManualOverheadAlignCamera::updateMarkerPrompt()
{
    updateMarkerInfo();
}

void ManualOverheadAlignCamera::markersChanged()
{
    ready = false;
    detectedFeatures = fiducialMap();
}

void ManualOverheadAlignCamera::onImageClicked(QPointF point)
{
    if (currentStep == 0)
        placeMarker(point);
}

void ManualOverheadAlignCamera::onImageDoubleClicked(QPointF point)
{
    if (currentStep == 0)
        moveMarker(point, lastFrameImage.width());
}

void ManualOverheadAlignCamera::advance()
{
    if (currentStep == 0) {
        detectedFeatures = fiducialMap();
        enterValidation();
    } else if (currentStep == 1) {
        currentStep = 2;
        emit stateChanged();
        emit completed();
    }
}

void ManualOverheadAlignCamera::back()
{
    if (currentStep != 1)
        return;
    exitCommitDisplay();
    currentStep = 0;
    emitTexts();
    emit stateChanged();
}

void ManualOverheadAlignCamera::cancel()
{
    if (currentStep == 1) {
        exitCommitDisplay();
        currentStep = 0;
        resetStep();
        emitTexts();
        emit stateChanged();
        return;
    }
    if (currentStep != 0 || !discardMarker())
        return;
    detectedFeatures.clear();
    emit stateChanged();
}

void ManualOverheadAlignCamera::resetStep()
{
    alignmentLayer->points.clear();
    alignmentLayer->drawOutline = false;
    imageView->update();
    detectedFeatures.clear();
    ready = false;
    updateMarkerPrompt();
}

bool ManualOverheadAlignCamera::canAdvance() const
{
    if (currentStep == 0)
        return alignmentLayer->points.size() > 3 && ready;
    return currentStep == 1 && lastJob && !lastJob->inverseHomography.empty();
}

bool ManualOverheadAlignCamera::canGoBack() const
{
    return currentStep == 1 || !alignmentLayer->points.isEmpty();
}

void ManualOverheadAlignCamera::handleFrame(const cv::Mat& frame)
{
    if (currentStep == 1) {
        markersLayer->resetDetections();
        gridCrossLayer->visible = false;
        return;
    }
    if (currentStep != 0)
        return;
    const std::shared_ptr<OverheadFrameJob> job = makeJob(frame);
    job->detectTags();
    showGreyFrame(frame);
    markersLayer->visible = false;
    adoptJob(job);
    if (!alignmentMatrix.empty() && alignmentLayer->points.size() > 3 && !ready) {
        ready = true;
        emit stateChanged();
    }
}

#include "moc_ManualOverheadAlignCamera.cpp"
