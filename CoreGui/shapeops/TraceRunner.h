#pragma once

#include "shapeops/BitmapTracer.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>

#include <optional>

class CutSetting;
class PathShape;
class QThread;

// Traces one image off the GUI thread, so that retracing a large image at
// every change of a setting never stalls the window. One trace runs at a
// time; a request made meanwhile waits, and a newer request replaces a
// waiting one, so only the newest settings are traced once the running
// trace ends (potrace cannot be stopped midway; the obsolete result is
// dropped). The paths are made on the GUI thread, owned here until taken.
class TraceRunner : public QObject
{
    Q_OBJECT
public:
    struct Settings {
        int threshold = 128;
        int cutoff = 0;
        int ignoreLessThan = 2;
        float smoothness = 1.0f;
        float optimize = 0.2f;
        bool sketch = false;
        bool traceTransparency = false;
        QRectF boundary; // image pixels
        bool useBoundary = false;
    };

    explicit TraceRunner(QObject* parent = nullptr);
    ~TraceRunner() override;

    // The image every trace reads and the layer its paths take; a trace
    // running meanwhile keeps the previous image.
    void setImage(const QImage& image, CutSetting* layer);
    // Traces with the settings once the running trace, if any, has ended.
    void request(const Settings& settings);
    // Waits for every requested trace (the dialog's OK needs the newest paths).
    void finish();
    bool busy() const { return running || waiting.has_value(); }

    // The newest trace's paths; empty after a failed trace.
    const QList<PathShape*>& paths() const { return current; }
    QList<PathShape*> takePaths();

signals:
    // A trace of the newest settings ended; ok is false when it failed.
    void traced(bool ok);

private:
    void startNext();
    void jobEnded(quint64 job);

    BitmapTracer tracer; // touched by the worker only while a trace runs
    QImage image;
    CutSetting* layer = nullptr;
    bool imageGiven = false;
    std::optional<Settings> waiting;
    QThread* worker = nullptr;
    quint64 job = 0;
    bool running = false;
    // Filled by the worker, read once it has ended.
    QList<PathGeometry> curves;
    bool succeeded = false;
    QList<PathShape*> current;
};
