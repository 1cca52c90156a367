#pragma once

#include "camera/alignment/AlignCamera.h"
#include "camera/alignment/OverheadFrameJob.h"
#include "camera/alignment/TargetSpread.h"

// What both overhead procedures share: the tag dictionaries, the target's
// feature map, the per-frame job and the record's perspective. Frames are
// handled only while the image view is shown and no frame is being handled.
class OverheadAlignCamera : public AlignCamera
{
    Q_OBJECT
public:
    OverheadAlignCamera(AlignProcedureKind kind, QObject* parent);

    // The target's feature positions (mm), before the detection starts.
    void setTargetFeatures(const FeatureMap& features);
    // The bed the target lies on (mm), for how far its matched tags spread over it.
    void setBedSize(QSizeF size) { bed = size; }
    void setSampleCount(int count) override;

    std::shared_ptr<UserDeviceCameraAlignment> previewRecord() const { return preview; }
    int step() const { return currentStep; }
    // How the target's tags matched so far spread over the target.
    TargetSpread matchedSpread() const;

protected:
    virtual void emitTexts() = 0;
    std::shared_ptr<OverheadFrameJob> makeJob(const cv::Mat& frame) const;
    // Takes the job's result as the procedure's.
    void adoptJob(const std::shared_ptr<OverheadFrameJob>& job);
    // Step 0 to 1: the result into a new record, previewed through the player.
    void enterValidation();
    void writeOwnKeys(UserDeviceCameraAlignment& record) const override;

    cv::Ptr<cv::aruco::Dictionary> tagDictionary;
    cv::Ptr<cv::aruco::Dictionary> extendedTagDictionary;
    bool useExtendedDictionary = true;
    FeatureMap targetFeatures;
    std::shared_ptr<OverheadFrameJob> lastJob;
    std::shared_ptr<UserDeviceCameraAlignment> preview;
    int currentStep = 0;
    QSizeF bed;
};
