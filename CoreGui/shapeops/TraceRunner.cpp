#include "shapeops/TraceRunner.h"

#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QThread>

#include <exception>
#include <utility>

TraceRunner::TraceRunner(QObject* parent) : QObject(parent) {}

TraceRunner::~TraceRunner()
{
    if (worker) {
        worker->wait();
        delete worker;
    }
    qDeleteAll(current);
}

void TraceRunner::setImage(const QImage& source, CutSetting* pathLayer)
{
    image = source;
    layer = pathLayer;
    imageGiven = false;
}

void TraceRunner::request(const Settings& settings)
{
    waiting = settings;
    if (!running)
        startNext();
}

void TraceRunner::startNext()
{
    const Settings s = *std::exchange(waiting, std::nullopt);
    tracer.threshold = s.threshold;
    tracer.cutoff = s.cutoff;
    tracer.ignoreLessThan = s.ignoreLessThan;
    tracer.smoothness = s.smoothness;
    tracer.optimize = s.optimize;
    tracer.sketch = s.sketch;
    tracer.traceTransparency = s.traceTransparency;
    tracer.crop = s.boundary;
    tracer.useCrop = s.useBoundary;
    const bool giveImage = !std::exchange(imageGiven, true);
    running = true;
    const quint64 thisJob = ++job;
    // The worker gets its own reference to the image, so a new image given
    // meanwhile waits for the next trace.
    const QImage source = giveImage ? image : QImage();
    worker = QThread::create([this, giveImage, source] {
        try {
            if (giveImage)
                tracer.setImage(source);
            succeeded = tracer.traceGeometry(curves);
            if (!succeeded)
                qDebug() << "Trace failed";
        } catch (const std::exception&) {
            qDebug() << "Trace threw exception";
            succeeded = false;
        }
    });
    connect(worker, &QThread::finished, this, [this, thisJob] { jobEnded(thisJob); });
    worker->start();
}

void TraceRunner::jobEnded(quint64 ended)
{
    // finish() may have handled this job already.
    if (!running || ended != job)
        return;
    worker->wait();
    delete std::exchange(worker, nullptr);
    running = false;
    if (waiting) {
        curves.clear(); // obsolete: newer settings wait
        startNext();
        return;
    }
    qDeleteAll(current);
    current = BitmapTracer::makePaths(std::exchange(curves, {}), layer);
    emit traced(succeeded);
}

void TraceRunner::finish()
{
    while (running)
        jobEnded(job);
}

QList<PathShape*> TraceRunner::takePaths()
{
    return std::exchange(current, {});
}
