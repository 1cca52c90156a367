#pragma once

#include "workers/VisionWorker.h"

#include <QCameraDevice>
#include <QList>
#include <QSize>
#include <QString>
#include <QVideoFrame>

#include <atomic>

class QCamera;
class StallWatch;
class StreamRestart;
class QMediaCaptureSession;
class QVideoSink;

// The capture worker of one camera reached through the toolkit's multimedia
// module. Its modes are the camera input's video formats, in the toolkit's
// order; frames are handed on unconverted and become pictures only when a
// receiver asks. The camera exists from `start`, the capture session and the
// video sink from the first `startMode`, all until `stop`.
//
// The toolkit camera has no control set of its own: activeMode is always -1,
// and its settings travel only through requestSettings and updateSettings.
// Frames that stop coming for a while (StallWatch), or a camera error, report
// the stream lost and stop the camera, started again after a pause
// (StreamRestart); the next frame reports it live again.
class Qt6VisionWorker : public VisionWorker
{
    Q_OBJECT
public:
    // One video format of a camera input, as mode publishing reads it.
    struct Format {
        int index = 0; // the position in the input's format list
        QSize resolution;
        QString pixelFormat;
        float maxRate = 0;
        bool current = false;
    };

    explicit Qt6VisionWorker(const QCameraDevice& input);
    ~Qt6VisionWorker() override;

    bool isAvailable() const override { return available.load(); }
    void setAvailable(bool on) override { available.store(on); }
    const ModeList& modeList() const { return modes; }

    // The toolkit's name of a video pixel format number ("NV12"); "none" for
    // a number the toolkit does not know.
    static QString pixelFormatName(int format);
    // Fills the list with the formats (names longer than the list allows are
    // left out), sorted by decreasing area.
    static void publishModes(ModeList& list, const QList<Format>& formats);

public slots:
    void startMode(int mode) override;
    void stopMode(int mode) override;
    void requestSettings() override;
    void updateSettings(VisionCameraSettings settings) override;
    // Connected to the video sink; also fed directly by a sink of the caller's.
    void frameChanged(const QVideoFrame& frame);

protected slots:
    void start() override;
    void stop() override;

private:
    QList<Format> inputFormats() const;
    VisionCameraSettings readSettings() const;
    qint64 frameIntervalMs() const;
    void restartAfterLoss(const QString& what);
    void restartDue();

    QCameraDevice input;
    QCamera* camera = nullptr;
    QMediaCaptureSession* session = nullptr;
    QVideoSink* sink = nullptr;
    ModeList modes;
    StallWatch* stallWatch;
    StreamRestart* restart;
    int active = -1;
    std::atomic<bool> available{true};
};
