#pragma once

#include "capture/RTVisionAPI.h"
#include "workers/VisionWorker.h"

class StallWatch;
class StreamRestart;

#include <QMap>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>

// The capture worker of one USB camera reached through the media-capture
// operations. It runs one mode at a time: startMode from idle goes through
// starting to started within the one call (the capture start blocks the
// source's thread, every wait in it bounded), a stop goes through stopping
// or finishing back to idle the same way. Frames come from the capture's
// thread by queued call; at most two are in flight, a third is dropped and
// its buffer given back at once. A frame's buffer is kept by the frame
// itself and goes back when its last handle does; `accepted` only lowers
// the count. The controls of each started mode are read once and cached.
// A running mode that hands over no frame for a while (StallWatch: the
// camera stalled, or went without the system telling), or whose capture
// ended on an error, or that did not start, is reported lost, its capture
// stopped and started again after a pause (StreamRestart), and live again
// with its next frame.
//
// Destroying a worker whose stream still runs stops the stream first, so no
// frame reaches a destroyed worker; a frame still queued to it then gives its
// buffer back.
class RTVisionWorker : public VisionWorker
{
    Q_OBJECT
public:
    enum class State { Idle = 0, Stopping = 1, Starting = 2, Started = 3, Finishing = 4 };

    // entry: the device entry ("id", "name") it was listed with.
    RTVisionWorker(std::shared_ptr<RTVisionAPI> api, const QMap<QString, QVariant>& entry);
    ~RTVisionWorker() override;

    bool isAvailable() const override { return available.load(); }
    void setAvailable(bool on) override { available.store(on); }
    int activeMode() const override { return active.load(); }
    VisionCameraSettings modeSettings(int mode) const override;

    const QString& deviceId() const { return id; }
    const QString& deviceName() const { return name; }
    const QMap<QString, QVariant>& deviceEntry() const { return entry; }
    State state() const { return current; }
    const ModeList& modeList() const { return modes; }

    // Fills the list with the mode entries ("index", "frameSize",
    // "mediaType", "fps"), none current, sorted by decreasing area.
    static void publishModes(ModeList& list, const RTVisionAPI::EntryList& entries);

public slots:
    void startMode(int mode) override;
    void stopMode(int mode) override;
    void requestSettings() override;
    void updateSettings(VisionCameraSettings settings) override;
    // One frame of the running mode; the worker owns the holder from here.
    void frameChanged(int mode, uint number, QString subtype, QSize size, VisionPlaneList planes, void* holder);
    void stopStream(bool finish = false);

protected slots:
    void start() override;
    void stop() override;

private:
    void startCapture(int mode);
    void cacheSettings(int mode, const VisionCameraSettings& settings);
    void stallTimeout();
    // The capture of mode ended on an error (from the stream's thread, queued).
    void captureEnded(int mode, const QString& why);
    // Stops the running mode's capture, reports the stream lost and schedules its start.
    void restartAfterLoss(const char* what);
    void restartDue();
    qint64 frameIntervalMs(int mode) const;

    std::shared_ptr<RTVisionAPI> api;
    QMap<QString, QVariant> entry;
    QString id;
    QString name;
    ModeList modes;
    StallWatch* stallWatch;
    StreamRestart* restart;
    State current = State::Idle;
    std::atomic<int> active{-1};
    std::atomic<bool> available{true};
    mutable QMutex settingsMutex;
    QMap<int, VisionCameraSettings> settingsCache;
};
