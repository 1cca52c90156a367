#pragma once

#include "camera/alignment/HeadAlignCamera.h"
#include "camera/alignment/TargetSpread.h"

#include <QMap>

// Aligns a head camera from a burned grid of tags (7 x 5, ids 327 on, the
// middle cell empty): step 0 positions the head, step 1 collects tags (each
// id keeps the corners it was first seen with; ready from four, spread over
// every quarter of the grid), step 2
// previews the result, step 3 takes the usable region, step 4 is done.
class AutoHeadAlignCamera : public HeadAlignCamera
{
    Q_OBJECT
public:
    explicit AutoHeadAlignCamera(QObject* parent = nullptr);

    void init(std::shared_ptr<Vision::StreamPlayer> player) override;
    void back() override;
    void resetStep() override;
    void cancel() override;
    bool canGoBack() const override { return currentStep > 1 || (currentStep == 1 && !collection.isEmpty()); }

    int collectedTags() const { return int(collection.size()); }

public slots:
    void resetDetections() override;

signals:
    void samplesChanged(int count, int max);

protected:
    const char* kindName() const override { return "AutoHeadAlignCamera"; }
    void handleFrame(const cv::Mat& frame) override;
    void emitTexts() override;
    bool detectionComplete() const override;

private:
    void collectTags(HeadFrameJob& job);
    // How the collected tags spread over the grid.
    TargetSpread spreadOver(const HeadFrameJob& job) const;

    QMap<int, std::vector<cv::Point2f>> collection;
};
