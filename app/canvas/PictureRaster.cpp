#include "canvas/PictureRaster.h"

#include "canvas/DrawItem.h"

#include <QPainter>
#include <QThread>

#include <algorithm>

namespace {

// Bands beyond this gain little: every band looks at every item.
constexpr int MaxThreads = 6;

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

void PictureRaster::paint(QImage& image, const QRect& clip, bool antialias, const Items& items)
{
    run(image, clip, antialias, items, false);
}

void PictureRaster::clear(QImage& image, const QRect& clip)
{
    static const Items nothing = [](const std::function<void(const DrawItem&)>&) {};
    run(image, clip, false, nothing, true);
}

void PictureRaster::run(QImage& image, const QRect& clip, bool antialias, const Items& items, bool clearFirst)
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
    next.clip = clip.isEmpty() ? image.rect() : clip.intersected(image.rect());
    next.antialias = antialias;
    next.items = &items;
    next.clearFirst = clearFirst;
    if (next.clip.isEmpty())
        return;
    quint32 mine = 0;
    {
        std::lock_guard guard(lock);
        job = next;
        mine = ++generation;
        finished = 0;
        nextBand.store(quint64(mine) << 32);
    }
    wake.notify_all();
    while (takeBand(next, mine)) {
    }
    std::unique_lock guard(lock);
    done.wait(guard, [this] { return finished == bandCount(); });
}

void PictureRaster::paintRange(QImage& image, const QRect& clip, bool antialias, const DrawItems& items,
                               qsizetype from, qsizetype to, const Wanted& wanted)
{
    const auto takes = [&](qsizetype i) { return !wanted || wanted(items[size_t(i)]); };
    const qreal ratio = image.devicePixelRatio();
    const QRectF area = clip.isEmpty() ? QRectF()
                                       : QRectF(clip.x() / ratio, clip.y() / ratio, clip.width() / ratio,
                                                clip.height() / ratio);
    const auto meets = [&](qsizetype i) { return area.isEmpty() || items[size_t(i)].bounds.intersects(area); };
    const QRect whole = clip.isEmpty() ? image.rect() : clip;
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
        const QRect runClip = QRectF(reach.x() * ratio, reach.y() * ratio, reach.width() * ratio, reach.height() * ratio)
                                  .toAlignedRect()
                                  .intersected(whole);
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

bool PictureRaster::takeBand(const Job& work, quint32 call)
{
    quint64 seen = nextBand.load();
    do {
        if (quint32(seen >> 32) != call || int(seen & 0xffffffffu) >= bandCount())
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
    // Bands of whole device rows of the clip, a multiple of the pixel ratio
    // high where it is whole, from a row the ratio divides.
    const int count = bandCount();
    const int step = std::max(1, int(job.ratio));
    const int top = job.clip.top() / step * step;
    const int height = job.clip.bottom() + 1 - top;
    const int rows = (height + count * step - 1) / (count * step) * step;
    const QRect mine = QRect(0, top + band * rows, job.width, rows).intersected(job.clip);
    if (mine.isEmpty())
        return;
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
            item.paint(painter, true);
    });
}
