#include "canvas/PictureRaster.h"

#include "canvas/DrawItem.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace {

// Bands beyond this gain little: every band looks at every item.
constexpr int MaxThreads = 6;
// How long a helper looks out for the next call before it sleeps.
constexpr qint64 WatchNs = 1'000'000;
// Bands a thread: the rows of a picture are not equally busy, so a thread
// done with a light band takes another while the busy ones are painted.
constexpr int BandsPerThread = 2;

} // namespace

int PictureRaster::defaultThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, MaxThreads);
}

PictureRaster::PictureRaster(int threads)
{
    // The calling thread paints too.
    for (int i = 1; i < std::max(threads, 1); ++i)
        workers.emplace_back([this] { work(); });
}

PictureRaster::~PictureRaster()
{
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void PictureRaster::paint(QImage& image, const QRegion& clip, bool antialias, const Items& items)
{
    run(image, clip, antialias, items, false);
}

void PictureRaster::clear(QImage& image, const QRect& clip)
{
    static const Items nothing = [](const std::function<void(const DrawItem&)>&) {};
    run(image, QRegion(clip), false, nothing, true);
}

std::vector<QRect> PictureRaster::bandsOf(const QRegion& clip, qreal ratio) const
{
    const int step = std::max(1, int(ratio));
    const int wanted = BandsPerThread * threadCount();
    const int perRect = std::max(1, (wanted + int(clip.rectCount()) - 1) / int(clip.rectCount()));
    std::vector<QRect> bands;
    for (const QRect& rect : clip) {
        const int top = rect.top() / step * step;
        const int height = rect.bottom() + 1 - top;
        const int rows = (height + perRect * step - 1) / (perRect * step) * step;
        for (int band = 0; band < perRect; ++band) {
            const QRect mine = QRect(rect.left(), top + band * rows, rect.width(), rows).intersected(rect);
            if (!mine.isEmpty())
                bands.push_back(mine);
        }
    }
    return bands;
}

void PictureRaster::run(QImage& image, const QRegion& clip, bool antialias, const Items& items, bool clearFirst)
{
    if (image.isNull())
        return;
    Job next;
    next.bits = image.bits(); // detached here, on the caller's thread
    next.width = image.width();
    next.height = image.height();
    next.bytesPerLine = image.bytesPerLine();
    next.format = image.format();
    next.ratio = image.devicePixelRatio();
    const QRegion within = clip.isEmpty() ? QRegion(image.rect()) : clip.intersected(image.rect());
    next.antialias = antialias;
    next.items = &items;
    next.clearFirst = clearFirst;
    if (within.isEmpty())
        return;
    next.bands = bandsOf(within, next.ratio);
    dispatch(next);
}

void PictureRaster::forEach(int count, const std::function<void(int)>& task)
{
    forEach(count, task, {});
}

void PictureRaster::forEach(int count, const std::function<void(int)>& task, const Beside& beside)
{
    if (count <= 0)
        return;
    Job next;
    next.bands.resize(size_t(count));
    next.task = &task;
    dispatch(next, beside);
}

void PictureRaster::dispatch(const Job& next, const Beside& beside)
{
    quint32 mine = 0;
    {
        std::lock_guard guard(lock);
        job = next;
        mine = ++generation;
        finished = 0;
        bandsOfCall = int(job.bands.size());
        nextBand.store(quint64(mine) << 32);
    }
    wake.notify_all();
    // The caller's own work while helpers take the bands; with none awake
    // it stops where that work says its share is done, and paints them all.
    bool more = bool(beside);
    while (more && !allTaken(next, mine))
        more = beside(false);
    while (takeBand(next, mine)) {
    }
    while (more && !allDone())
        more = beside(true);
    std::unique_lock guard(lock);
    done.wait(guard, [this] { return finished == bandsOfCall; });
}

void PictureRaster::paintRange(QImage& image, const QRegion& clip, bool antialias, const DrawItems& items,
                               qsizetype from, qsizetype to, const Wanted& wanted)
{
    const auto takes = [&](qsizetype i) { return !wanted || wanted(items[size_t(i)]); };
    const qreal ratio = image.devicePixelRatio();
    const auto device = [ratio](const QRectF& widget) {
        return QRectF(widget.x() * ratio, widget.y() * ratio, widget.width() * ratio, widget.height() * ratio)
            .toAlignedRect();
    };
    const auto meets = [&](qsizetype i) { return clip.isEmpty() || clip.intersects(device(items[size_t(i)].bounds)); };
    const QRegion whole = clip.isEmpty() ? QRegion(image.rect()) : clip;
    qsizetype run = from;
    while (run < to) {
        qsizetype end = run;
        // Every pixel an item touches is within its bounds: the run's clip is
        // where its items are, and its bands share only those rows.
        QRectF reach;
        while (end < to && items[size_t(end)].kind != DrawItem::Kind::Bitmap) {
            if (takes(end))
                reach |= items[size_t(end)].bounds;
            ++end;
        }
        const QRegion runClip = whole.intersected(device(reach));
        if (end > run && !runClip.isEmpty())
            paint(image, runClip, antialias, [&](const std::function<void(const DrawItem&)>& paintItem) {
                for (qsizetype i = run; i < end; ++i)
                    if (takes(i))
                        paintItem(items[size_t(i)]);
            });
        if (end < to && takes(end) && meets(end)) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, antialias);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, antialias);
            items[size_t(end)].paint(painter);
        }
        run = end + 1;
    }
}

bool PictureRaster::allTaken(const Job& work, quint32 call) const
{
    const quint64 seen = nextBand.load();
    return quint32(seen >> 32) != call || int(seen & 0xffffffffu) >= int(work.bands.size());
}

bool PictureRaster::allDone()
{
    std::lock_guard guard(lock);
    return finished == bandsOfCall;
}

bool PictureRaster::takeBand(const Job& work, quint32 call)
{
    quint64 seen = nextBand.load();
    do {
        if (quint32(seen >> 32) != call || int(seen & 0xffffffffu) >= int(work.bands.size()))
            return false;
    } while (!nextBand.compare_exchange_weak(seen, seen + 1));
    paintBand(work, int(seen & 0xffffffffu));
    {
        std::lock_guard guard(lock);
        ++finished;
    }
    done.notify_one();
    return true;
}

void PictureRaster::work()
{
    quint32 seen = 0;
    for (;;) {
        Job mine;
        quint32 call = 0;
        {
            // A frame paints in many short calls, a fraction of a millisecond
            // apart: a helper that slept between them would be woken after
            // the caller had painted every band itself. So it looks out for
            // the next call a while before it sleeps.
            const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(WatchNs);
            while (quint32(nextBand.load() >> 32) == seen && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            std::unique_lock guard(lock);
            wake.wait(guard, [&] { return stopping || generation != seen; });
            if (stopping)
                return;
            seen = call = generation;
            mine = job;
        }
        while (takeBand(mine, call)) {
        }
    }
}

void PictureRaster::paintBand(const Job& job, int band) const
{
    if (job.task) {
        (*job.task)(band);
        return;
    }
    const QRect mine = job.bands[size_t(band)];
    QImage view(job.bits, job.width, job.height, job.bytesPerLine, job.format);
    view.setDevicePixelRatio(job.ratio);
    QPainter painter(&view);
    // The clip in device pixels: the device scale undone, then rounded back exactly.
    painter.setWorldTransform(QTransform::fromScale(1.0 / job.ratio, 1.0 / job.ratio));
    painter.setClipRect(mine);
    if (job.clearFirst) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(mine, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setRenderHint(QPainter::Antialiasing, job.antialias);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, job.antialias);
    const QRectF area(mine.x() / job.ratio, mine.y() / job.ratio, mine.width() / job.ratio, mine.height() / job.ratio);
    (*job.items)([&](const DrawItem& item) {
        if (item.bounds.intersects(area))
            item.paint(painter, true, area);
    });
}
