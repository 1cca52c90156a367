#include "camera/alignment/HeadAlignCamera.h"

#include "widgets/VisionMarkersInteractionLayer.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "document/ProjectDocument.h"
#include "prefs/Preferences.h"
#include "widgets/BitmapInteractionWidget.h"

#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolPosition.h"
#include "player/StreamPlayer.h"
#include "widgets/GridcrossInteractionLayer.h"

#include <QJsonArray>

#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

double toThousandths(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

} // namespace

HeadAlignCamera::HeadAlignCamera(AlignProcedureKind kind, QObject* parent)
    : AlignCamera(kind, parent), tagDictionary(cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11))
{
    // The usable region is drawn centred on the preview point of the image centre.
    imageView->selectionAnchorEnabled = true;
}

QPointF HeadAlignCamera::targetCentre() const
{
    if (!camera)
        return workspaceCentre;
    return workspaceCentre + mirrorPoint(camera->AlignmentLayout.ZoneOffset);
}

std::shared_ptr<HeadFrameJob> HeadAlignCamera::makeJob(const cv::Mat& frame) const
{
    auto job = std::make_shared<HeadFrameJob>();
    job->imageSize = QSize(frame.cols, frame.rows);
    job->frame = frame;
    job->frameWidth = frame.cols;
    job->frameHeight = frame.rows;
    job->markersLayer = markersLayer;
    job->tagSize = layoutTagSize();
    job->tagGap = job->tagSize * 0.5f;
    job->targetCentre = targetCentre();
    job->firstTagId = firstTagId;
    job->gridColumns = gridColumns;
    job->gridRows = gridRows;
    job->dictionary = tagDictionary;
    job->axisSigns = mirrorPoint(QPointF(1.0, 1.0));
    return job;
}

cv::Mat HeadAlignCamera::showFrame(const cv::Mat& frame, bool toGrey)
{
    cv::Mat shown = frame;
    if (toGrey && frame.channels() > 1)
        cv::cvtColor(frame, shown, frame.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    showGreyFrame(shown);
    return shown;
}

void HeadAlignCamera::adoptJob(const std::shared_ptr<HeadFrameJob>& job)
{
    showCross(job->crossPx);
    lastJob = job;
    imageSize = job->imageSize;
    dotsPerMm = job->dotsPerMm;
    alignmentMatrix = job->inverseHomography;
}

void HeadAlignCamera::takeResult()
{
    if (lastJob) {
        alignmentMatrix = lastJob->inverseHomography;
        dotsPerMm = lastJob->dotsPerMm;
        imageSize = lastJob->imageSize;
        capturePosition = machinePosition();
        // Without a ready driver the head's place is unknown: the image-centre term alone.
        headOffset = driverReady() ? capturePosition - targetCentre() : QPointF();
        headOffset -= mirrorPoint(lastJob->centreOffset);
    }
    preview = std::make_shared<UserDeviceCameraAlignment>();
    saveAlignment(preview, mountType(), QString());
    enterCommitDisplay(preview);
}

void HeadAlignCamera::writeOwnKeys(UserDeviceCameraAlignment& record) const
{
    record.json.insert(QStringLiteral("HeadOffsetX"), toThousandths(headOffset.x()));
    record.json.insert(QStringLiteral("HeadOffsetY"), toThousandths(headOffset.y()));
    const bool regionSet = tileGrid.x() > 0.0 && tileGrid.y() > 0.0;
    record.json.insert(QStringLiteral("TileGridX"),
                       regionSet ? tileGrid.x() : std::floor(imageSize.width() / dotsPerMm));
    record.json.insert(QStringLiteral("TileGridY"),
                       regionSet ? tileGrid.y() : std::floor(imageSize.height() / dotsPerMm));

    // Pixels to machine millimetres relative to the head at the capture.
    const QPointF sign = mirrorPoint(QPointF(1.0, -1.0));
    cv::Matx33d p(alignmentMatrix);
    if (lastJob) {
        const double dx = (lastJob->targetOrigin.x() - capturePosition.x()) * sign.x();
        const double dy = (lastJob->targetOrigin.y() - capturePosition.y()) * sign.y();
        for (int c = 0; c < 3; ++c) {
            p(0, c) += dx * p(2, c);
            p(1, c) += dy * p(2, c);
        }
    }
    for (int c = 0; c < 3; ++c) {
        p(0, c) *= sign.x();
        p(1, c) *= sign.y();
    }
    const double corner = p(2, 2);
    if (corner != 0.0 && corner != 1.0)
        p *= 1.0 / corner;
    QJsonArray values;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            values.append(p(row, column));
    record.json.insert(QStringLiteral("ImageProjection"), values);
}

void HeadAlignCamera::recordScanHeight()
{
    if (!player)
        return;
    double z = 0.0;
    Protocol* driver = nullptr;
    if (AppContext* app = context()) {
        const ToolPosition position = app->machine().tools().state().position(OriginMachine);
        z = position.has(ToolPosition::Z) ? position.value(ToolPosition::Z) : 0.0;
        driver = app->machine().driver();
        if (driver && driver->SupportsSupportHeight() && app->preferences())
            z -= app->preferences()->supportHeight();
        if (driver && driver->SupportsMaterialHeight() && app->document())
            z -= app->document()->MaterialHeight;
    }
    player->setScanZ(float(z));
}

QMetaObject::Connection HeadAlignCamera::connectSelection()
{
    return connect(imageView.data(), &BitmapInteractionWidget::selectionChanged, this,
                   [this](QRectF rect) { regionSelected(rect); });
}

void HeadAlignCamera::startRegionSelection()
{
    imageView->selectionMode = true;
    imageView->clearSelection();
    disconnect(regionConnection);
    regionConnection = connectSelection();
}

void HeadAlignCamera::endRegionSelection()
{
    disconnect(regionConnection);
    imageView->selectionMode = false;
    imageView->clearSelection();
}

void HeadAlignCamera::forgetRegion()
{
    region = QRectF();
    tileGrid = QPointF();
}

void HeadAlignCamera::regionSelected(const QRectF& rect)
{
    region = rect;
    if (rect.isEmpty()) {
        tileGrid = QPointF();
        emit infoChanged(tr("No region selected"));
    } else {
        const double p = player ? player->overlayResolution().pixelsPerMm : 0.0;
        tileGrid = p > 0.0 ? QPointF(std::floor(rect.width() / p), std::floor(rect.height() / p)) : QPointF();
        emit infoChanged(tr("%1 x %2 mm").arg(rect.width() / (p > 0.0 ? p : 1.0), 0, 'f', 1)
                             .arg(rect.height() / (p > 0.0 ? p : 1.0), 0, 'f', 1));
    }
    emit stateChanged();
}

void HeadAlignCamera::advance()
{
    switch (currentStep) {
    case 0:
        enterStep(1);
        break;
    case 1:
        takeResult();
        enterStep(2);
        break;
    case 2:
        startRegionSelection();
        enterStep(3);
        break;
    case 3:
        endRegionSelection();
        enterStep(4);
        emit completed();
        break;
    default:
        break;
    }
}

bool HeadAlignCamera::canAdvance() const
{
    switch (currentStep) {
    case 0: return true;
    case 1: return detectionComplete();
    case 2: return jobMapped();
    case 3: return !region.isEmpty();
    default: return false;
    }
}

void HeadAlignCamera::emitRegionTexts()
{
    emit headerChanged(tr("Step 4: Define Usable Region"));
    emit bodyChanged(tr("Draw a rectangle over the area of the image that appears sharp and well-focused. "
                        "Exclude edges where the image may be blurred or warped by lens distortion.\n\n"
                        "Click and drag to draw. Redraw at any time to adjust."));
    emit infoChanged(tr("No region selected"));
    emit infoVisibilityChanged(true);
}

void HeadAlignCamera::enterStep(int step)
{
    currentStep = step;
    emitTexts();
    emit stateChanged();
}

#include "moc_HeadAlignCamera.cpp"

void HeadAlignCamera::setSampleCount(int count)
{
    markersLayer->setCapacity(count);
}
