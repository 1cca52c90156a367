#pragma once

#include "camera/alignment/HeadAlignCamera.h"

// Aligns a head camera from four burned markers at the corners of the
// camera's zone: step 0 moves the laser over the target centre and positions
// it, step 1 takes the four clicks in numbered order (a double-click moves a
// marker, Discard removes the last), step 2 previews the result, step 3
// takes the usable region, step 4 is done.
class ManualHeadAlignCamera : public HeadAlignCamera
{
    Q_OBJECT
public:
    explicit ManualHeadAlignCamera(QObject* parent = nullptr);

    void init(std::shared_ptr<Vision::StreamPlayer> player) override;
    void back() override;
    void resetStep() override;
    void cancel() override;
    bool canGoBack() const override;

    // Back to step 0 with no marker; asks for the laser over the target centre.
    void restartMarkers();
    int markerCount() const;

public slots:
    void onImageClicked(QPointF point);
    void onImageDoubleClicked(QPointF point);
    void onSelectionChanged(QRectF rect);

protected:
    const char* kindName() const override { return "ManualHeadAlignCamera"; }
    void handleFrame(const cv::Mat& frame) override;
    void emitTexts() override;
    bool detectionComplete() const override;
    void clearReady() override { ready = false; }
    QMetaObject::Connection connectSelection() override;

private:
    void clearMarkers();
};
