#pragma once

#include "camera/alignment/AlignmentPatternRules.h"

#include "base/Cancellable.h"
#include "frames/VisionFrame.h"
#include "markers/FeatureMap.h"

#include <opencv2/core/mat.hpp>

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>

#include <memory>

class AlignmentInteractionLayer;
class BitmapInteractionWidget;
class GridcrossInteractionLayer;
class UserDeviceCamera;
class VisionMarkersInteractionLayer;
struct UserDeviceCameraAlignment;

namespace Vision {
class StreamPlayer;
}

// One camera alignment procedure: a step machine with its own image view
// that watches the camera's undistorted frames, measures where the image
// lies on the machine and writes the result into an alignment record. The
// wizard that owns it shows its texts and forwards Next, Back and Discard.
//
// Attached to a stream player, it takes the player's alignment over while it
// previews a result (the commit display); a procedure that ends without
// committing gives the player back the alignment it had before.
class AlignCamera : public QObject
{
    Q_OBJECT
public:
    AlignCamera(AlignProcedureKind kind, QObject* parent);
    ~AlignCamera() override;

    // Attaches to the player (which may be empty) and remembers its alignment.
    virtual void init(std::shared_ptr<Vision::StreamPlayer> player);
    virtual void advance() = 0;
    virtual void back() = 0;
    virtual void resetStep() = 0;
    virtual void cancel() = 0;
    void next();
    virtual bool canAdvance() const = 0;
    virtual bool isFinished() const = 0;
    bool canNext() const { return canAdvance(); }
    virtual bool canGoBack() const = 0;
    virtual bool isEvaluateStep() const = 0;
    virtual void saveAlignment(const std::shared_ptr<UserDeviceCameraAlignment>& record, int mountType,
                               const QString& calibrationName);
    virtual void resetDetections() {}
    virtual void setSampleCount(int) {}
    void setWorkspaceCenter(const QPointF& centre) { workspaceCentre = centre; }

    const AlignmentPatternRules& patternRules() const { return rules; }
    int modeCode() const { return rules.modeCode(); }
    // The player's mount type; 1 without a player.
    int mountType() const;

    void enterCommitDisplay(const std::shared_ptr<UserDeviceCameraAlignment>& alignment);
    void exitCommitDisplay();
    // Hands the player back; the procedure no longer touches its alignment.
    std::shared_ptr<Vision::StreamPlayer> releaseStreamPlayer();
    // Abandons the procedure: the player gets its earlier alignment back.
    void cancelAlignment();

    std::shared_ptr<Vision::StreamPlayer> streamPlayer() const { return player; }
    BitmapInteractionWidget* imageWidget() const;
    const cv::Mat& result() const { return alignmentMatrix; }
    double resultDotsPerMm() const { return dotsPerMm; }

public slots:
    virtual void processFrame(cv::Mat frame) = 0;
    void onVisionFrameReady(VisionFrame frame);

signals:
    void headerChanged(QString text);
    void bodyChanged(QString text);
    void infoChanged(QString text);
    void infoVisibilityChanged(bool visible);
    void stateChanged();
    void completed();
    void evaluateRequested();
    void calibratedLumaReady(cv::Mat mat);
    void jogRelativeRequested(float dx, float dy);
    void setLaserPositionRequested(float x, float y);

protected:
    void showImage(const QImage& image);
    // The kind's own keys of the record, after the common ones.
    virtual void writeOwnKeys(UserDeviceCameraAlignment& record) const = 0;
    // The tag size of the camera's layout, or the kind's default.
    float layoutTagSize() const;
    // Logs an exception of processFrame under the kind's name; frameBusy is cleared.
    void reportFrameFailure(const char* kindName, const char* what, bool openCv);
    // The player's alignment back as it was before init; none when it had none.
    void restorePlayerAlignment();

    // Manual markers (image pixels, at most four) in the alignment layer.
    void placeMarker(const QPointF& worldPoint);
    void moveMarker(const QPointF& worldPoint, int frameWidth);
    bool discardMarker();
    void updateMarkerInfo();
    virtual void markersChanged() {}
    virtual void clearReady() {}

    AlignmentPatternRules rules;
    std::shared_ptr<UserDeviceCamera> camera;
    QPointer<BitmapInteractionWidget> imageView; // deleted with the procedure unless its page went first
    std::shared_ptr<VisionMarkersInteractionLayer> markersLayer;
    std::shared_ptr<GridcrossInteractionLayer> gridCrossLayer;
    std::shared_ptr<AlignmentInteractionLayer> alignmentLayer;
    std::shared_ptr<Vision::StreamPlayer> player;
    bool committed = false;
    cv::Mat alignmentMatrix;
    double dotsPerMm = 0.0;
    FeatureMap detectedFeatures;
    QSize imageSize;
    QPointF workspaceCentre;
    bool frameBusy = false;
    bool viewSizeKnown = false;
    QSize lastViewSize;
    int displayMode = 0;
    bool processingEnabled = true;
    Cancellable lumaJob;
    Cancellable previewJob;
    bool lumaBusy = false;

private:
    void routeToCommitDisplay(const VisionFrame& frame);
    void routeToDetection(const VisionFrame& frame);

    std::shared_ptr<UserDeviceCameraAlignment> playerAlignmentBefore;
    int playerKindBefore = 1;
    QMetaObject::Connection frameConnection;
};
