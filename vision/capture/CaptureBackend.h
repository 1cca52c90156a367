#pragma once

#include "capture/CameraControl.h"
#include "capture/CaptureFrame.h"
#include "device/SensorModes.h"
#include "image/VisionPlane.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// A failing platform call: the platform's error code and its message.
class CaptureError : public std::runtime_error
{
public:
    CaptureError(int code, const QString& message);
    int code() const { return errorCode; }
    QString message() const { return QString::fromUtf8(what()); }
    // "hr=0x" with the code in lower-case hexadecimal, then the message.
    QString logText() const;

private:
    int errorCode;
};

// A camera the platform can open: a stable id and the name it shows.
struct CaptureDevice {
    QString id;
    QString name;
};

// One capture mode of a camera: its media type ("NV12", "YUY2", "MJPG", ...),
// its frame size, its frame interval (seconds per frame, as a fraction) and,
// where the camera says so, the part of its sensor the frames show.
struct CaptureMode {
    QString mediaType;
    QSize size;
    quint32 intervalNumerator = 1;
    quint32 intervalDenominator = 0;
    std::optional<SensorWindow> window;

    float fps() const;
};

// A format with its sizes and each size's intervals, as a camera reports
// them; flattenModes walks them (format, then size, then interval) into the
// numbered list the capture start indexes.
struct CaptureFormatSizes {
    struct Size {
        QSize size;
        QList<std::pair<quint32, quint32>> intervals; // numerator, denominator
        std::optional<SensorWindow> window;
    };
    QString mediaType;
    QList<Size> sizes;
};
QList<CaptureMode> flattenModes(const QList<CaptureFormatSizes>& formats);

// One frame as the platform delivered it: its media type, its size, its
// planes over the capture's buffer and the holder that keeps that buffer.
using CaptureFrameSink =
    std::function<void(const QString& mediaType, QSize size, const VisionPlaneList& planes, CaptureFrame* holder)>;
// A stream's capture ended by itself (a dequeue error, the camera gone): why.
// Called once, from the stream's thread, never after stop.
using CaptureEndSink = std::function<void(const QString& why)>;

// A running stream of one camera mode. Frames come from a thread of the
// stream's own; stop ends that thread (every wait in it is bounded) and no
// frame reaches the sink after it. A thread that ends on an error of the
// camera's tells the end sink, and the stream delivers nothing more. Holders outlive the stream: the buffers
// stay mapped until the last holder is freed. The stream is also the
// camera's control handle while it runs.
class CaptureStream
{
public:
    virtual ~CaptureStream() = default;
    virtual void stop() = 0;
    // What the camera offers of the control; present false when it has none.
    virtual ControlState readControl(CameraControl control) = 0;
    virtual void setControlAuto(CameraControl control, bool on) = 0;
    virtual void setControlValue(CameraControl control, double value) = 0;
};

// Watches cameras come and go from a thread of its own; destroying it stops
// and joins that thread.
class CaptureObserver
{
public:
    virtual ~CaptureObserver() = default;
};

// The platform below the media-capture operations. Every call may throw
// CaptureError; none waits without a bound.
class CaptureBackend
{
public:
    using DeviceEvent = std::function<void(const QString& id, bool present)>;

    virtual ~CaptureBackend() = default;
    virtual QList<CaptureDevice> devices() = 0;
    // The camera's modes in walk order; a mode's index is its position.
    virtual QList<CaptureMode> modes(const QString& id) = 0;
    virtual std::unique_ptr<CaptureObserver> watchDevices(DeviceEvent onEvent) = 0;
    // Opens the mode of that index and starts streaming it into the sink.
    virtual std::shared_ptr<CaptureStream> open(const QString& id, int modeIndex, CaptureFrameSink sink,
                                                CaptureEndSink ended) = 0;
};
