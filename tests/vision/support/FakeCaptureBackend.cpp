#include "FakeCaptureBackend.h"

#include "capture/CaptureBufferPool.h"
#include "capture/CapturePlanes.h"

#include <QMutexLocker>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

struct FakeCaptureBackend::Shared {
    mutable QMutex mutex;
    std::mutex telling; // held while observers are told, and while one is removed
    QList<Camera> cameras;
    QList<std::pair<int, DeviceEvent>> observers;
    int nextObserver = 0;
    FrameMaker maker;
    Counts counts;
    QList<CaptureMode> opened;
    int alive = 0;
    QStringList writes;
    QMap<QString, std::shared_ptr<std::atomic<bool>>> present; // per camera id, read by its streams
    QMap<QString, std::shared_ptr<std::atomic<bool>>> stalled;
    QMap<QString, std::shared_ptr<std::atomic<bool>>> failed;
    QMap<QString, int> stalledOpens; // per camera id: the streams to open until its stall ends

    static std::shared_ptr<std::atomic<bool>> flagOf(QMap<QString, std::shared_ptr<std::atomic<bool>>>& flags,
                                                     const QString& id)
    {
        auto& flag = flags[id];
        if (!flag)
            flag = std::make_shared<std::atomic<bool>>(false);
        return flag;
    }
    std::shared_ptr<std::atomic<bool>> presence(const QString& id) { return flagOf(present, id); }
    std::shared_ptr<std::atomic<bool>> stalling(const QString& id) { return flagOf(stalled, id); }
    std::shared_ptr<std::atomic<bool>> failing(const QString& id) { return flagOf(failed, id); }
};

namespace {

using Shared = FakeCaptureBackend::Shared;

// Counts its free and checks that its buffers are still mapped then.
class FakeHolder : public CaptureFrame
{
public:
    FakeHolder(std::shared_ptr<Shared> shared, CaptureFrame* inner, std::shared_ptr<std::atomic<bool>> unmapped)
        : shared(std::move(shared)), inner(inner), unmapped(std::move(unmapped))
    {
    }
    ~FakeHolder() override
    {
        {
            QMutexLocker lock(&shared->mutex);
            ++shared->counts.freed;
            --shared->alive;
            if (unmapped->load())
                ++shared->counts.freedAfterUnmap;
        }
        delete inner;
    }

private:
    std::shared_ptr<Shared> shared;
    CaptureFrame* inner;
    std::shared_ptr<std::atomic<bool>> unmapped;
};

class FakeObserver : public CaptureObserver
{
public:
    FakeObserver(std::shared_ptr<Shared> shared, int number) : shared(std::move(shared)), number(number) {}
    ~FakeObserver() override
    {
        // Like joining a watcher's thread: no event reaches the observer after this.
        std::lock_guard told(shared->telling);
        QMutexLocker lock(&shared->mutex);
        shared->observers.removeIf([this](const auto& observer) { return observer.first == number; });
    }

private:
    std::shared_ptr<Shared> shared;
    int number;
};

QString keyOf(CameraControl control)
{
    for (const CameraControlName& name : cameraControls())
        if (name.control == control)
            return QString::fromLatin1(name.key);
    return {};
}

class FakeStream : public CaptureStream
{
public:
    FakeStream(std::shared_ptr<Shared> shared_, QString id_, const CaptureMode& mode_, CaptureFrameSink sink_,
               CaptureEndSink ended_)
        : shared(std::move(shared_)), id(std::move(id_)), mode(mode_), sink(std::move(sink_)), ended(std::move(ended_)),
          present(shared->presence(id)), stalled(shared->stalling(id)), failed(shared->failing(id)),
          unmapped(std::make_shared<std::atomic<bool>>(false))
    {
        std::vector<std::unique_ptr<std::vector<uchar>>> memory;
        for (int i = 0; i < 4; ++i)
            memory.push_back(std::make_unique<std::vector<uchar>>(FakeCaptureBackend::bufferLength(mode)));
        QList<CaptureBufferPool::Buffer> buffers;
        for (const auto& bytes : memory)
            buffers.append({bytes->data(), bytes->size()});
        auto flag = unmapped;
        auto counted = shared;
        // The buffers' memory goes with the pool, as an unmap would take it.
        auto owned = std::make_shared<std::vector<std::unique_ptr<std::vector<uchar>>>>(std::move(memory));
        pool = std::make_shared<CaptureBufferPool>(
            buffers, nullptr, [flag, counted, owned](const QList<CaptureBufferPool::Buffer>&) {
                flag->store(true);
                owned->clear();
                QMutexLocker lock(&counted->mutex);
                ++counted->counts.unmapped;
            });
        thread = std::thread([this] { run(); });
    }
    ~FakeStream() override { stop(); }

    void stop() override
    {
        {
            std::lock_guard lock(wakeMutex);
            if (stopping)
                return;
            stopping = true;
        }
        wake.notify_all();
        thread.join();
        pool->endStreaming();
        QMutexLocker lock(&shared->mutex);
        ++shared->counts.stopped;
    }

    ControlState readControl(CameraControl control) override
    {
        QMutexLocker lock(&shared->mutex);
        for (const auto& camera : shared->cameras)
            if (camera.id == id)
                return camera.controls.value(control);
        throw CaptureError(ENODEV, QStringLiteral("No such device"));
    }
    void setControlAuto(CameraControl control, bool on) override
    {
        const double chosen = autoValueOf(control);
        write(control, QStringLiteral("auto %1").arg(on ? 1 : 0), [on, chosen](ControlState& state) {
            state.autoOn = on;
            if (on && !std::isnan(chosen))
                state.value = chosen; // the automatic mode picks its own value
        });
    }
    void setControlValue(CameraControl control, double value) override
    {
        write(control, QStringLiteral("value %1").arg(value), [value](ControlState& state) { state.value = value; });
    }

private:
    double autoValueOf(CameraControl control) const
    {
        QMutexLocker lock(&shared->mutex);
        for (const auto& camera : shared->cameras)
            if (camera.id == id && camera.autoValues.contains(control))
                return camera.autoValues.value(control);
        return std::nan("");
    }
    void write(CameraControl control, const QString& what, const std::function<void(ControlState&)>& change)
    {
        QMutexLocker lock(&shared->mutex);
        shared->writes.append(keyOf(control) + QLatin1Char(' ') + what);
        for (auto& camera : shared->cameras)
            if (camera.id == id && camera.controls.contains(control))
                change(camera.controls[control]);
    }

    void run()
    {
        const auto interval = std::chrono::microseconds(qint64(1e6 / std::max(1.0f, mode.fps())));
        quint32 number = 0;
        int next = 0;
        std::unique_lock lock(wakeMutex);
        // Paced by the clock, not by sleeps after the work, so the rate is the mode's.
        auto due = std::chrono::steady_clock::now();
        while (!wake.wait_until(lock, due += interval, [this] { return stopping; })) {
            if (failed->load()) {
                lock.unlock();
                if (ended)
                    ended(QStringLiteral("Input/output error"));
                return; // like a dequeue error: the capture thread ends
            }
            if (!present->load() || stalled->load())
                continue; // unplugged or stalled: the driver delivers nothing more
            // Like V4L2, the next buffer in turn that no holder has is filled.
            const int count = int(pool->buffers().size());
            CaptureFrame* inner = nullptr;
            int index = next;
            for (int tried = 0; !inner && tried < count; ++tried, index = (index + 1) % count)
                if ((inner = pool->hold(index)))
                    next = (index + 1) % count;
            if (!inner)
                continue;
            const CaptureBufferPool::Buffer& buffer = pool->buffers()[(next + count - 1) % count];
            FakeCaptureBackend::FrameMaker maker;
            {
                QMutexLocker counted(&shared->mutex);
                maker = shared->maker;
            }
            const QByteArray bytes = maker ? maker(mode, number++) : FakeCaptureBackend::plainFrame(mode, number++);
            const size_t used = std::min(size_t(bytes.size()), buffer.length);
            std::memcpy(buffer.data, bytes.constData(), used);
            {
                QMutexLocker counted(&shared->mutex);
                ++shared->counts.made;
                shared->counts.mostAlive = std::max(shared->counts.mostAlive, ++shared->alive);
            }
            auto* holder = new FakeHolder(shared, inner, unmapped);
            sink(mode.mediaType, mode.size,
                 capturePlanes(mode.mediaType, mode.size, FakeCaptureBackend::strideOf(mode), buffer.data,
                               quint32(used), quint32(buffer.length)),
                 holder);
        }
    }

    std::shared_ptr<Shared> shared;
    QString id;
    CaptureMode mode;
    CaptureFrameSink sink;
    CaptureEndSink ended;
    std::shared_ptr<std::atomic<bool>> present;
    std::shared_ptr<std::atomic<bool>> stalled;
    std::shared_ptr<std::atomic<bool>> failed;
    std::shared_ptr<std::atomic<bool>> unmapped;
    std::shared_ptr<CaptureBufferPool> pool;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};

} // namespace

FakeCaptureBackend::Camera FakeCaptureBackend::camera(const QString& id, const QString& name, const QString& mediaType,
                                                      QSize size, quint32 fps)
{
    return Camera{id, name, {CaptureFormatSizes{mediaType, {{size, {{1, fps}}}}}}, {}, false, {}};
}

FakeCaptureBackend::FakeCaptureBackend() : shared(std::make_shared<Shared>()) {}

FakeCaptureBackend::~FakeCaptureBackend() = default;

quint32 FakeCaptureBackend::strideOf(const CaptureMode& mode)
{
    const auto w = quint32(mode.size.width());
    if (mode.mediaType == QLatin1String("YUY2") || mode.mediaType == QLatin1String("UYVY"))
        return 2 * w;
    if (mode.mediaType == QLatin1String("BGRA"))
        return 4 * w;
    if (mode.mediaType == QLatin1String("MJPG"))
        return 0;
    return w;
}

quint32 FakeCaptureBackend::bufferLength(const CaptureMode& mode)
{
    const auto pixels = quint32(mode.size.width() * mode.size.height());
    if (mode.mediaType == QLatin1String("NV12"))
        return pixels * 3 / 2;
    if (mode.mediaType == QLatin1String("MJPG"))
        return pixels * 2; // a JPEG fills only part of it
    return strideOf(mode) * quint32(mode.size.height());
}

QByteArray FakeCaptureBackend::plainFrame(const CaptureMode& mode, quint32 number)
{
    return QByteArray(int(bufferLength(mode)), char(16 + number % 200));
}

void FakeCaptureBackend::addCamera(const Camera& camera)
{
    QMutexLocker lock(&shared->mutex);
    shared->cameras.removeIf([&camera](const Camera& c) { return c.id == camera.id; });
    shared->cameras.append(camera);
    shared->presence(camera.id)->store(true);
}

void FakeCaptureBackend::plug(const Camera& camera)
{
    addCamera(camera);
    tell(camera.id, true);
}

void FakeCaptureBackend::unplug(const QString& id)
{
    {
        QMutexLocker lock(&shared->mutex);
        shared->cameras.removeIf([&id](const Camera& c) { return c.id == id; });
        shared->presence(id)->store(false);
    }
    tell(id, false);
}

void FakeCaptureBackend::stall(const QString& id, bool on)
{
    QMutexLocker lock(&shared->mutex);
    shared->stalledOpens.remove(id);
    shared->stalling(id)->store(on);
}

void FakeCaptureBackend::stallUntilOpened(const QString& id, int opens)
{
    QMutexLocker lock(&shared->mutex);
    shared->stalledOpens.insert(id, opens);
    shared->stalling(id)->store(opens > 0);
}

void FakeCaptureBackend::failCapture(const QString& id, bool on)
{
    QMutexLocker lock(&shared->mutex);
    shared->failing(id)->store(on);
}

void FakeCaptureBackend::tell(const QString& id, bool present)
{
    std::lock_guard told(shared->telling);
    QList<DeviceEvent> listeners;
    {
        QMutexLocker lock(&shared->mutex);
        for (const auto& observer : shared->observers)
            listeners.append(observer.second);
    }
    std::thread([&listeners, &id, present] {
        for (const DeviceEvent& listener : listeners)
            listener(id, present);
    }).join();
}

void FakeCaptureBackend::setFrameMaker(FrameMaker maker)
{
    QMutexLocker lock(&shared->mutex);
    shared->maker = std::move(maker);
}

FakeCaptureBackend::Counts FakeCaptureBackend::counts() const
{
    QMutexLocker lock(&shared->mutex);
    return shared->counts;
}

QList<CaptureMode> FakeCaptureBackend::openedModes() const
{
    QMutexLocker lock(&shared->mutex);
    return shared->opened;
}

QStringList FakeCaptureBackend::controlWrites() const
{
    QMutexLocker lock(&shared->mutex);
    return shared->writes;
}

int FakeCaptureBackend::observersRunning() const
{
    QMutexLocker lock(&shared->mutex);
    return int(shared->observers.size());
}

QList<CaptureDevice> FakeCaptureBackend::devices()
{
    QMutexLocker lock(&shared->mutex);
    QList<CaptureDevice> list;
    for (const Camera& camera : shared->cameras)
        list.append({camera.id, camera.name});
    return list;
}

QList<CaptureMode> FakeCaptureBackend::modes(const QString& id)
{
    QMutexLocker lock(&shared->mutex);
    for (const Camera& camera : shared->cameras)
        if (camera.id == id)
            return flattenModes(camera.formats);
    throw CaptureError(ENOENT, QStringLiteral("No such file or directory"));
}

std::unique_ptr<CaptureObserver> FakeCaptureBackend::watchDevices(DeviceEvent onEvent)
{
    QMutexLocker lock(&shared->mutex);
    const int number = shared->nextObserver++;
    shared->observers.append({number, std::move(onEvent)});
    return std::make_unique<FakeObserver>(shared, number);
}

std::shared_ptr<CaptureStream> FakeCaptureBackend::open(const QString& id, int modeIndex, CaptureFrameSink sink,
                                                        CaptureEndSink ended)
{
    const QList<CaptureMode> list = modes(id);
    {
        QMutexLocker lock(&shared->mutex);
        for (const Camera& camera : shared->cameras)
            if (camera.id == id && camera.refuseStart)
                throw CaptureError(EBUSY, QStringLiteral("Device or resource busy"));
    }
    if (modeIndex < 0 || modeIndex >= list.size())
        throw CaptureError(EINVAL, QStringLiteral("Invalid argument"));
    {
        QMutexLocker lock(&shared->mutex);
        ++shared->counts.opened;
        shared->opened.append(list[modeIndex]);
        // Let go before the stream's thread starts, so its first frame is delivered.
        if (auto left = shared->stalledOpens.find(id); left != shared->stalledOpens.end() && --*left <= 0) {
            shared->stalledOpens.erase(left);
            shared->stalling(id)->store(false);
        }
    }
    return std::make_shared<FakeStream>(shared, id, list[modeIndex], std::move(sink), std::move(ended));
}
