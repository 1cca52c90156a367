#pragma once

#include "camera/alignment/OverheadAlignCamera.h"

// Aligns an overhead camera from four markers the user clicks in numbered
// order (step 0; a double-click moves a marker, Discard removes the last);
// step 1 previews the result; step 2 is done.
class ManualOverheadAlignCamera : public OverheadAlignCamera
{
    Q_OBJECT
public:
    explicit ManualOverheadAlignCamera(QObject* parent = nullptr);

    void init(std::shared_ptr<Vision::StreamPlayer> player) override;
    void advance() override;
    void back() override;
    void resetStep() override;
    void cancel() override;
    bool canAdvance() const override;
    bool isFinished() const override { return currentStep == 2; }
    bool canGoBack() const override;
    bool isEvaluateStep() const override { return currentStep == 1; }

    // "FIDUCIAL:1" to "FIDUCIAL:4" with exactly four markers, else empty.
    FeatureMap fiducialMap() const;
    void updateMarkerPrompt();

public slots:
    void onImageClicked(QPointF point);
    void onImageDoubleClicked(QPointF point);

protected:
    const char* kindName() const override { return "ManualOverheadAlignCamera"; }
    void handleFrame(const cv::Mat& frame) override;
    void emitTexts() override;
    void markersChanged() override;
    void clearReady() override { ready = false; }

private:
    bool ready = false;
};
