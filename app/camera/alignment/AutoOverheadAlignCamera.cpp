#include "camera/alignment/AutoOverheadAlignCamera.h"

#include "widgets/AlignmentInteractionLayer.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include <utility>

AutoOverheadAlignCamera::AutoOverheadAlignCamera(QObject* parent)
    : OverheadAlignCamera(AlignProcedureKind::AutoOverhead, parent)
{
}

void AutoOverheadAlignCamera::init(std::shared_ptr<Vision::StreamPlayer> given)
{
    AlignCamera::init(std::move(given));
    emitTexts();
}

void AutoOverheadAlignCamera::emitTexts()
{
    if (currentStep == 0) {
        emit headerChanged(tr("Step 1: Automatic Alignment"));
        emit bodyChanged(tr("Do not move the camera during detection.\n\nAdjust camera image settings and lighting "
                            "until at least 4 tags, spread over the whole target, are detected.\n\nThen click Next to calculate alignment or "
                            "Discard to clear detections."));
        emit infoChanged(tr("%1 Tags Detected").arg(0));
        emit infoVisibilityChanged(true);
        markersLayer->visible = true;
        alignmentLayer->visible = false;
    } else if (currentStep == 1) {
        emit headerChanged(tr("Step 2: Validate Detection"));
        emit bodyChanged(tr("Verify the alignment appears correct in the warped preview.\n\nClick Next to save the "
                            "alignment or Discard to try again."));
        emit infoVisibilityChanged(false);
        markersLayer->visible = false;
        alignmentLayer->visible = false;
    }
}

void AutoOverheadAlignCamera::advance()
{
    if (currentStep == 0) {
        enterValidation();
    } else if (currentStep == 1) {
        currentStep = 2;
        emit stateChanged();
        emit completed();
    }
}

void AutoOverheadAlignCamera::back()
{
    if (currentStep != 1)
        return;
    exitCommitDisplay();
    currentStep = 0;
    resetStep();
}

void AutoOverheadAlignCamera::cancel()
{
    if (currentStep == 1)
        exitCommitDisplay();
    currentStep = 0;
    resetStep();
}

void AutoOverheadAlignCamera::resetStep()
{
    markersLayer->resetDetections();
    detectedFeatures.clear();
    lastJob.reset();
    collection.clear();
    ready = false;
    emit stateChanged();
    emitTexts();
}

bool AutoOverheadAlignCamera::canAdvance() const
{
    const bool mapped = lastJob && !lastJob->inverseHomography.empty();
    if (currentStep == 0)
        return ready && mapped;
    return currentStep == 1 && mapped;
}

void AutoOverheadAlignCamera::handleFrame(const cv::Mat& frame)
{
    if (currentStep != 0)
        return;
    const bool couldAdvance = canAdvance();
    showGreyFrame(frame);
    const std::shared_ptr<OverheadFrameJob> job = makeJob(frame);
    collectTags(*job);
    adoptJob(job);
    const int n = int(collection.size());
    const TargetSpread spread = matchedSpread();
    if (n > 0)
        emit infoChanged(TargetSpread::tagsDetectedText(n, spread));
    const bool wasReady = std::exchange(ready, n > 3 && spread.enough());
    // The mapping onto the target may come frames after the tag count
    // sufficed: Next follows both.
    if (ready != wasReady || canAdvance() != couldAdvance)
        emit stateChanged();
    markersLayer->visible = true;
}

void AutoOverheadAlignCamera::collectTags(OverheadFrameJob& job)
{
    job.runDetector = true;
    job.useTags = true;
    AlignCamera::collectTags(collection, [&job] { job.detectTags(); }, job.detectedIds, job.detectedCorners);
}

#include "moc_AutoOverheadAlignCamera.cpp"
