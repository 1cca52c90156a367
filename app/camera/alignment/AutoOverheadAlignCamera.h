#pragma once

#include "camera/alignment/OverheadAlignCamera.h"

#include <QMap>

// Aligns an overhead camera from the tags of a burned target: step 0 collects
// tags (each id keeps the corners it was first seen with) and recomputes the
// mapping from every frame, ready from four tags spread over every quarter
// of the target; step 1 previews the result; step 2 is done.
class AutoOverheadAlignCamera : public OverheadAlignCamera
{
    Q_OBJECT
public:
    explicit AutoOverheadAlignCamera(QObject* parent = nullptr);

    void init(std::shared_ptr<Vision::StreamPlayer> player) override;
    void advance() override;
    void back() override;
    void resetStep() override;
    void cancel() override;
    bool canAdvance() const override;
    bool isFinished() const override { return currentStep == 2; }
    bool canGoBack() const override { return currentStep > 0 || !collection.isEmpty(); }
    bool isEvaluateStep() const override { return currentStep == 1; }

    int collectedTags() const { return int(collection.size()); }

signals:
    void samplesChanged(int count, int max);

protected:
    const char* kindName() const override { return "AutoOverheadAlignCamera"; }
    void handleFrame(const cv::Mat& frame) override;
    void emitTexts() override;

private:
    void collectTags(OverheadFrameJob& job);

    bool ready = false;
    QMap<int, std::vector<cv::Point2f>> collection;
};
