#pragma once

#include "camera/alignment/AlignCamera.h"
#include "camera/alignment/HeadFrameJob.h"

#include <QRectF>

// What both head procedures share. A head camera moves with the laser head,
// so its alignment relates image pixels to the head: the pixels per
// millimetre, where the head lies relative to the image centre, and which
// part of the image is sharp enough to use (the usable region, drawn on the
// commit display). Steps: 0 position the head over the target, 1 detect
// (tags or clicked markers), 2 validate, 3 usable region, 4 done.
class HeadAlignCamera : public AlignCamera
{
    Q_OBJECT
public:
    HeadAlignCamera(AlignProcedureKind kind, QObject* parent);

    // 0 to 1; 1 takes the result into the commit display; 2 starts the
    // region; 3 ends it and completes.
    void advance() override;
    void setSampleCount(int count) override;
    bool canAdvance() const override;
    bool isFinished() const override { return currentStep == 4; }
    bool isEvaluateStep() const override { return currentStep == 3; }

    // Machine position of the target centre: the workspace centre plus the
    // mirrored zone offset.
    QPointF targetCentre() const;
    // The machine Z less the support height and the material height the
    // driver takes, stored as the camera record's scan height.
    void recordScanHeight();

    int step() const { return currentStep; }
    QPointF headOffsetMm() const { return headOffset; }
    QRectF usableRegion() const { return region; }
    std::shared_ptr<UserDeviceCameraAlignment> previewRecord() const { return preview; }
    std::shared_ptr<HeadFrameJob> lastFrameJob() const { return lastJob; }

signals:
    void jogAbsoluteRequested(float x, float y);

protected:
    virtual void emitTexts() = 0;
    // Step 1's work is complete.
    virtual bool detectionComplete() const = 0;
    void emitRegionTexts();
    std::shared_ptr<HeadFrameJob> makeJob(const cv::Mat& frame) const;
    // Converts to one grey channel (when asked), shows and keeps the frame.
    cv::Mat showFrame(const cv::Mat& frame, bool toGrey);
    void adoptJob(const std::shared_ptr<HeadFrameJob>& job);
    bool jobMapped() const { return lastJob && !lastJob->inverseHomography.empty() && lastJob->dotsPerMm > 0.0; }
    // Step 1 to 2: the result with the head position into a new record,
    // previewed through the player.
    void takeResult();
    void startRegionSelection();
    void endRegionSelection();
    void forgetRegion();
    void regionSelected(const QRectF& rect);
    // The view's selectionChanged to regionSelected.
    virtual QMetaObject::Connection connectSelection();
    void writeOwnKeys(UserDeviceCameraAlignment& record) const override;
    void enterStep(int step);

    cv::Ptr<cv::aruco::Dictionary> tagDictionary;
    int firstTagId = 327;
    int gridColumns = 7;
    int gridRows = 5;
    QPointF headOffset;
    QPointF capturePosition;
    QPointF tileGrid;
    std::shared_ptr<HeadFrameJob> lastJob;
    int currentStep = 0;
    bool ready = false;
    QRectF region;
    QMetaObject::Connection regionConnection;
    std::shared_ptr<UserDeviceCameraAlignment> preview;
};
