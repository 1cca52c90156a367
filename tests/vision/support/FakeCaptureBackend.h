#pragma once

#include "capture/CaptureBackend.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A capture back end with scripted cameras that answers as V4L2 does: its
// modes are the walk of each camera's formats, sizes and intervals, each
// size with the part of the sensor it shows where the script gives one (a
// driver that reports crops); a
// stream fills four buffers in turn from a thread of its own at the mode's
// rate (a buffer still with a holder is not filled again), NV12 in one
// buffer that becomes two planes, every other type one plane of the bytes
// used; a camera unplugged while streaming delivers nothing more, and so
// does one stalled on request (still plugged in, its stream open); one
// failing on request ends its streams' capture with an error, as a dequeue
// error ends V4L2's, and every stream opened while it fails too. It plugs
// and unplugs cameras from a thread of its own, like udev.
//
// It counts every frame holder it made and freed, holders freed twice or
// after their buffers were unmapped, the most alive at once, the streams
// opened and stopped, and every control write in order ("exposure auto 1",
// "exposure value 200").
class FakeCaptureBackend : public CaptureBackend
{
public:
    struct Camera {
        QString id;
        QString name;
        QList<CaptureFormatSizes> formats;
        QMap<CameraControl, ControlState> controls; // absent ones the camera lacks
        bool refuseStart = false;                   // the stream start fails (EBUSY)
        QMap<CameraControl, double> autoValues;     // the value a control's automatic mode sets
    };
    // The bytes of frame number n of a mode, as the camera fills a buffer.
    using FrameMaker = std::function<QByteArray(const CaptureMode& mode, quint32 number)>;
    struct Counts {
        int made = 0;
        int freed = 0;
        int freedTwice = 0;
        int freedAfterUnmap = 0;
        int mostAlive = 0;
        int opened = 0;
        int stopped = 0;
        int unmapped = 0;
    };

    // A camera of one format, size and rate, without controls.
    static Camera camera(const QString& id, const QString& name, const QString& mediaType = QStringLiteral("NV12"),
                         QSize size = QSize(64, 48), quint32 fps = 60);

    FakeCaptureBackend();
    ~FakeCaptureBackend() override;

    // Present from the start, without an event.
    void addCamera(const Camera& camera);
    // Tells the observers from a thread of the fake's own, and returns when they have heard.
    void plug(const Camera& camera);
    void unplug(const QString& id);
    // A camera that keeps its stream open and fills no buffer until it is let go again.
    void stall(const QString& id, bool on);
    // Stalled from now until the opens-th stream of the camera opened from
    // now, which delivers again: a camera whose frames come back at a restart,
    // whenever that restart comes.
    void stallUntilOpened(const QString& id, int opens);
    // Capture of the camera ends with an error ("Input/output error") at its next frame, until let go again.
    void failCapture(const QString& id, bool on);
    void setFrameMaker(FrameMaker maker);
    Counts counts() const;
    // The modes of the streams opened, in order: the frame interval a V4L2 stream sets.
    QList<CaptureMode> openedModes() const;
    QStringList controlWrites() const;
    int observersRunning() const;

    // Frames the fake makes when no maker is set: bytes of the mode's size.
    static QByteArray plainFrame(const CaptureMode& mode, quint32 number);
    // The row stride and buffer length V4L2 reports for a mode.
    static quint32 strideOf(const CaptureMode& mode);
    static quint32 bufferLength(const CaptureMode& mode);

    QList<CaptureDevice> devices() override;
    QList<CaptureMode> modes(const QString& id) override;
    std::unique_ptr<CaptureObserver> watchDevices(DeviceEvent onEvent) override;
    std::shared_ptr<CaptureStream> open(const QString& id, int modeIndex, CaptureFrameSink sink,
                                        CaptureEndSink ended) override;

    struct Shared; // what streams, holders and observers share with the fake

private:
    void tell(const QString& id, bool present);

    std::shared_ptr<Shared> shared;
};
