#include "camera/alignment/AutoHeadAlignCamera.h"

#include "widgets/AlignmentInteractionLayer.h"
#include "widgets/GridcrossInteractionLayer.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

AutoHeadAlignCamera::AutoHeadAlignCamera(QObject* parent) : HeadAlignCamera(AlignProcedureKind::AutoHead, parent) {}

void AutoHeadAlignCamera::init(std::shared_ptr<Vision::StreamPlayer> given)
{
    AlignCamera::init(std::move(given));
    emitTexts();
}

void AutoHeadAlignCamera::emitTexts()
{
    markersLayer->visible = false;
    alignmentLayer->visible = false;
    switch (currentStep) {
    case 0:
        emit headerChanged(tr("Step 1: Position Laser"));
        emit bodyChanged(tr("Use the arrow buttons to jog until the target pattern is roughly in the middle of the "
                            "preview. Click Next when ready."));
        emit infoVisibilityChanged(false);
        break;
    case 1:
        emit headerChanged(tr("Step 2: Automatic Alignment"));
        emit bodyChanged(tr("Adjust camera image settings and lighting until at least 4 tags, spread over the whole "
                            "target, are detected.\n\nJogging will reset all detections.\n\nThen click Next to "
                            "calculate alignment."));
        emit infoChanged(tr("%1 Tags Detected").arg(0));
        emit infoVisibilityChanged(true);
        markersLayer->visible = true;
        break;
    case 2:
        emit headerChanged(tr("Step 3: Validate Detection"));
        emit bodyChanged(tr("Verify the alignment appears correct in the workspace projected preview.\n\nClick Next "
                            "to continue, or Discard to try again."));
        emit infoVisibilityChanged(false);
        break;
    case 3:
        emitRegionTexts();
        break;
    default:
        break;
    }
}

void AutoHeadAlignCamera::back()
{
    switch (currentStep) {
    case 1:
        resetDetections();
        enterStep(0);
        break;
    case 2:
        exitCommitDisplay();
        enterStep(1);
        resetDetections();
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

void AutoHeadAlignCamera::cancel()
{
    if (currentStep == 3) {
        endRegionSelection();
        forgetRegion();
    }
    if (currentStep >= 2)
        exitCommitDisplay();
    currentStep = currentStep > 1 ? 1 : 0;
    resetDetections();
}

void AutoHeadAlignCamera::resetStep()
{
    endRegionSelection();
    forgetRegion();
    collection.clear();
    markersLayer->resetDetections();
    ready = false;
    lastJob.reset();
    enterStep(0);
}

void AutoHeadAlignCamera::resetDetections()
{
    collection.clear();
    markersLayer->resetDetections();
    ready = false;
    lastJob.reset();
    emit stateChanged();
    emitTexts();
}

bool AutoHeadAlignCamera::detectionComplete() const
{
    return ready && jobMapped();
}

void AutoHeadAlignCamera::handleFrame(const cv::Mat& frame)
{
    if (currentStep == 0) {
        showFrame(frame, true);
        markersLayer->visible = false;
        gridCrossLayer->visible = false;
        return;
    }
    if (currentStep != 1)
        return;
    const cv::Mat grey = showFrame(frame, true);
    const std::shared_ptr<HeadFrameJob> job = makeJob(grey);
    collectTags(*job);
    adoptJob(job);
    const int n = int(collection.size());
    const TargetSpread spread = spreadOver(*job);
    if (n > 0)
        emit infoChanged(TargetSpread::tagsDetectedText(n, spread));
    const bool enough = n > 3 && spread.enough();
    if (ready != enough) {
        ready = enough;
        emit stateChanged();
    }
    emit samplesChanged(markersLayer->stability(), markersLayer->capacity());
    markersLayer->visible = true;
}

TargetSpread AutoHeadAlignCamera::spreadOver(const HeadFrameJob& job) const
{
    QList<QPointF> centres;
    QList<QPointF> matched;
    for (int id = job.firstTagId; id < job.firstTagId + job.gridColumns * job.gridRows; ++id) {
        cv::Point2d place;
        if (!job.gridPlace(id, place))
            continue;
        const std::array<cv::Point2f, 4> corners = job.cornerTargets(place);
        const QPointF centre((corners[0].x + corners[2].x) / 2.0, (corners[0].y + corners[2].y) / 2.0);
        centres.append(centre);
        if (collection.contains(id))
            matched.append(centre);
    }
    return TargetSpread(matched, centres);
}

void AutoHeadAlignCamera::collectTags(HeadFrameJob& job)
{
    AlignCamera::collectTags(collection, [&job] { job.detectTags(); }, job.detectedIds, job.detectedCorners);
}

#include "moc_AutoHeadAlignCamera.cpp"
