#pragma once

#include "canvas/DrawItem.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <atomic>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Paints prepared items into an image on several threads at once, each a
// horizontal band of it (of a rectangle of the clip) under a clip: the same
// painter calls under a clip give the pixels one painter gives, so the
// picture is what painting it in one go makes. Bands are taken by whoever is
// free, the calling thread included, so a call never waits for a helper the
// machine has not yet run: at worst it paints every band itself. A call
// returns when every band is done; the image is never touched between calls.
// Its threads wait for work and end with it.
class PictureRaster
{
public:
    // The painter of one band is handed the items it should paint, in order.
    using Items = std::function<void(const std::function<void(const DrawItem&)>& paint)>;

    explicit PictureRaster(int threads = defaultThreads());
    ~PictureRaster();
    PictureRaster(const PictureRaster&) = delete;
    PictureRaster& operator=(const PictureRaster&) = delete;

    // Paints into the image within the clip (device pixels; empty: the whole
    // image) every item `items` offers whose bounds meet a band. The bands
    // share each rectangle's rows, so a clip around a few items keeps every
    // thread busy.
    void paint(QImage& image, const QRegion& clip, bool antialias, const Items& items);
    // Makes the image transparent within the clip (device pixels; empty: the
    // whole image), a band a thread: a new image of the view at pixel ratio 2
    // is tens of milliseconds of first touches on one.
    void clear(QImage& image, const QRect& clip = QRect());
    // Paints items [from, to) that `wanted` takes (none given: all), in order:
    // runs of outlines in bands within the clip and the run's bounds, each
    // picture by one painter with no clip (a clip shifts the antialiased edges
    // of a turned picture by a level). A caller that clips makes the clip hold
    // every picture it meets.
    using Wanted = std::function<bool(const DrawItem&)>;
    void paintRange(QImage& image, const QRegion& clip, bool antialias, const DrawItems& items,
                    qsizetype from, qsizetype to, const Wanted& wanted = {});
    // Runs task(0) to task(count - 1), each once, on the threads (the
    // caller's included); returns when every one is done.
    void forEach(int count, const std::function<void(int)>& task);
    // Work of the caller's own beside the tasks, a small part a call: false
    // once it has no more to do now. `spare`: every task is taken, so the
    // caller would only wait for the last of them.
    using Beside = std::function<bool(bool spare)>;
    // As forEach, but the caller does its own work first while tasks wait
    // for the helpers (until it has no more to do, then takes tasks as they
    // do), and again once every task is taken, while the last are done.
    void forEach(int count, const std::function<void(int)>& task, const Beside& beside);
    int threads() const { return threadCount(); }
    static int defaultThreads();

private:
    struct Job {
        uchar* bits = nullptr;
        int width = 0;
        int height = 0;
        qsizetype bytesPerLine = 0;
        QImage::Format format = QImage::Format_Invalid;
        qreal ratio = 1.0;
        std::vector<QRect> bands; // device pixels, each a band's clip
        bool antialias = true;
        const Items* items = nullptr;
        bool clearFirst = false; // each band made transparent before its items
        const std::function<void(int)>* task = nullptr; // forEach's, run for each band in its place
    };
    void run(QImage& image, const QRegion& clip, bool antialias, const Items& items, bool clearFirst);
    // Hands the job's bands to the threads and takes its share; returns when all are done.
    void dispatch(const Job& next, const Beside& beside = {});
    // Whether the call's tasks are all taken / all done.
    bool allTaken(const Job& work, quint32 call) const;
    bool allDone();
    // The clip's rectangles cut into bands of whole device rows, a multiple
    // of the pixel ratio high where it is whole, from a row the ratio
    // divides: about twice as many as there are threads, one a rectangle at least.
    std::vector<QRect> bandsOf(const QRegion& clip, qreal ratio) const;
    void work();
    // Paints bands of the call `generation` while any is left; false once none is.
    bool takeBand(const Job& job, quint32 generation);
    void paintBand(const Job& job, int band) const;
    int threadCount() const { return int(workers.size()) + 1; }

    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    Job job; // hook-given: paint(), for the length of the call
    // The call's number (high half) and its next band (low half): a band is
    // taken only while the number is still the one its taker read the job of.
    std::atomic<quint64> nextBand{0};
    quint32 generation = 0;
    int finished = 0; // bands of the call painted
    int bandsOfCall = 0;
    bool stopping = false;
};
