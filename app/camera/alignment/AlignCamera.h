#pragma once

#include "camera/alignment/AlignmentPatternRules.h"

#include "base/Cancellable.h"
#include "frames/VisionFrame.h"
#include "markers/FeatureMap.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class AlignmentInteractionLayer;
class AlignmentTargetSet;
class AppContext;
class BitmapInteractionWidget;
class CutSetting;
struct AlignmentPattern;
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

    // Where the procedure reads the machine (head position, driver), the
    // preferences (mirroring, support height) and the project (material
    // height); without one the head is at 0, 0 and no driver is ready.
    void setContext(AppContext* context) { appContext = context; }

    const AlignmentPatternRules& patternRules() const { return rules; }
    int modeCode() const { return rules.modeCode(); }
    QString targetImagePath() const { return rules.targetImagePath(); }

    // The camera's target layout; each does nothing without a camera record.
    void setTagSize(float size);
    void setZoneOffset(double x, double y);
    void setZoneSize(double width, double height);
    // Options every target is built with: tags with an outline (inverted),
    // text on the pattern and its font. Outlined tags refit the camera's
    // layout where their drawing would leave the context's bed (the pattern rules).
    void setInvertTags(bool on);
    void setTextEnabled(bool on) { targetOptionB = on; }
    void setTextFont(const QString& family) { targetText = family; }
    // The camera's layout as a target pattern (kind = LayoutType); none without a record.
    std::shared_ptr<AlignmentPattern> layoutPattern() const;
    // A target set with the two layers (not owned) and the options.
    std::unique_ptr<AlignmentTargetSet> makeTargetRequest(CutSetting* fill, CutSetting* line) const;
    // Builds the target of the camera's layout into the set; markMode as the builders take it.
    void addTargetShapes(AlignmentTargetSet& request, int markMode) const;
    // The target's feature positions (mm); empty without a layout.
    FeatureMap targetShapes() const;
    // The target drawn in black, its longer side 400 pixels; null without a
    // layout or when the target has no extent.
    QImage renderTargetPreview(CutSetting* fill, CutSetting* line) const;
    // Hands the camera's new alignment list and the new alignment to the
    // player (which may ask before dropping the oldest); committed either way.
    bool commitAlignments(const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignments,
                          const std::shared_ptr<UserDeviceCameraAlignment>& current);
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
    // The detected tags the markers layer draws.
    std::shared_ptr<VisionMarkersInteractionLayer> markerStore() const { return markersLayer; }
    const cv::Mat& result() const { return alignmentMatrix; }
    double resultDotsPerMm() const { return dotsPerMm; }
    // A result counts only with a mapping and a resolution above 0: the
    // record's tile grid divides by it.
    bool hasUsableResult() const { return !alignmentMatrix.empty() && dotsPerMm > 0.0; }

public slots:
    // Handles one undistorted grey frame while the view is shown and no
    // other is being handled; an exception is logged and the frame dropped.
    virtual void processFrame(cv::Mat frame);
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
    // An 8-bit grey frame into the view, kept as lastFrameImage; other types are not shown.
    void showGreyFrame(const cv::Mat& frame);
    // The measured cross (image pixels) into the grid-cross layer, shown.
    void showCross(const std::array<cv::Point2d, 4>& cross);
    // The kind's own keys of the record, after the common ones.
    virtual void writeOwnKeys(UserDeviceCameraAlignment& record) const = 0;
    // The tag size of the camera's layout, or the kind's default.
    float layoutTagSize() const;
    // The kind's class name, for the log, and its work on one frame.
    virtual const char* kindName() const = 0;
    virtual void handleFrame(const cv::Mat& frame) = 0;
    // Logs an exception of processFrame under the kind's name; frameBusy is cleared.
    void reportFrameFailure(const char* kindName, const char* what, bool openCv);
    // The tags collected so far into the markers layer's store, as one batch.
    void addCollectionToStore(const QMap<int, std::vector<cv::Point2f>>& collection);
    // One detection pass of the automatic kinds: detect runs with the
    // collection in the store; the ids it found (ids, corners: filled by
    // detect) join the collection with their first corners; then the store
    // holds the collection alone, every tag marked collected.
    void collectTags(QMap<int, std::vector<cv::Point2f>>& collection, const std::function<void()>& detect,
                     const std::vector<int>& ids, const std::vector<std::vector<cv::Point2f>>& corners);
    // The player's alignment back as it was before init; none when it had none.
    void restorePlayerAlignment();
    // The head's machine position (0 for an axis without a value).
    QPointF machinePosition() const;
    // Whether there is a driver and it reports ready.
    bool driverReady() const;
    // The point with the axes the device mirrors negated.
    static QPointF mirrorPoint(const QPointF& point);
    AppContext* context() const { return appContext; }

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
    bool previewBusy = false; // an aligned picture of the commit display is being made
    QImage lastFrameImage;
    bool targetOptionA = false;
    bool targetOptionB = true;
    QString targetText;
    QPointF lastMachinePosition;
    bool machinePositionKnown = false;

private:
    void routeToCommitDisplay(const VisionFrame& frame);
    void routeToDetection(const VisionFrame& frame);
    // Keeps the view's selection anchor on the preview point of the image centre.
    void followImageCentre();

    std::shared_ptr<UserDeviceCameraAlignment> playerAlignmentBefore;
    int playerKindBefore = 1;
    QMetaObject::Connection frameConnection;
    AppContext* appContext = nullptr;
};
