#include "camera/alignment/OverheadAlignCamera.h"

#include "widgets/VisionMarkersInteractionLayer.h"
#include "widgets/BitmapInteractionWidget.h"

#include "device/UserDeviceCameraAlignment.h"
#include "tags/AprilTagDictionary.h"
#include "widgets/GridcrossInteractionLayer.h"

#include <QJsonArray>

#include <opencv2/core.hpp>

OverheadAlignCamera::OverheadAlignCamera(AlignProcedureKind kind, QObject* parent)
    : AlignCamera(kind, parent), tagDictionary(makeAprilTagDictionary(false)),
      extendedTagDictionary(makeAprilTagDictionary(true))
{
}

void OverheadAlignCamera::setTargetFeatures(const FeatureMap& features)
{
    targetFeatures = features;
}

std::shared_ptr<OverheadFrameJob> OverheadAlignCamera::makeJob(const cv::Mat& frame) const
{
    auto job = std::make_shared<OverheadFrameJob>();
    job->imageSize = QSize(frame.cols, frame.rows);
    job->frame = frame;
    job->frameWidth = frame.cols;
    job->frameHeight = frame.rows;
    job->markersLayer = markersLayer;
    job->targetFeatures = targetFeatures;
    job->detectedFeatures = detectedFeatures;
    job->tagSize = layoutTagSize();
    job->tagGap = job->tagSize * 0.5f;
    job->useExtendedDictionary = useExtendedDictionary;
    job->dictionary = useExtendedDictionary ? extendedTagDictionary : tagDictionary;
    return job;
}

namespace {

QPointF centreOf(const QList<QPointF>& points)
{
    QPointF sum;
    for (const QPointF& p : points)
        sum += p;
    return points.isEmpty() ? sum : sum / double(points.size());
}

} // namespace

TargetSpread OverheadAlignCamera::matchedSpread() const
{
    // Tags only: the named features (the pattern centre) lie on the middle lines.
    const QString tagPrefix = QStringLiteral("APRILTAG_");
    QList<QPointF> centres;
    QList<QPointF> matched;
    QList<QPointF> matchedCorners; // in the picture
    QList<QPointF> matchedCornersMm;
    for (auto it = targetFeatures.cbegin(); it != targetFeatures.cend(); ++it) {
        if (it->isEmpty() || !it.key().startsWith(tagPrefix))
            continue;
        centres.append(centreOf(*it));
        const auto seen = detectedFeatures.constFind(it.key());
        if (seen == detectedFeatures.cend())
            continue;
        matched.append(centres.last());
        matchedCorners.append(*seen);
        matchedCornersMm.append(*it);
    }
    TargetSpread spread(matched, centres);
    spread.measurePicture(matchedCorners, imageSize);
    spread.measureBed(matchedCornersMm, bed);
    return spread;
}

void OverheadAlignCamera::adoptJob(const std::shared_ptr<OverheadFrameJob>& job)
{
    showCross(job->crossPx);
    lastJob = job;
    imageSize = job->imageSize;
    dotsPerMm = job->dotsPerMm;
    alignmentMatrix = job->inverseHomography;
    detectedFeatures = job->detectedFeatures;
}

void OverheadAlignCamera::enterValidation()
{
    currentStep = 1;
    preview = std::make_shared<UserDeviceCameraAlignment>();
    saveAlignment(preview, mountType(), QString());
    enterCommitDisplay(preview);
    emitTexts();
    emit stateChanged();
}

void OverheadAlignCamera::writeOwnKeys(UserDeviceCameraAlignment& record) const
{
    // Column order, as the toolkit's 3 x 3 transforms read it.
    const cv::Matx33d m(alignmentMatrix);
    QJsonArray values;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            values.append(m(row, column));
    record.json.insert(QStringLiteral("ImageProjection"), values);
}

#include "moc_OverheadAlignCamera.cpp"

void OverheadAlignCamera::setSampleCount(int count)
{
    markersLayer->setCapacity(count);
}
