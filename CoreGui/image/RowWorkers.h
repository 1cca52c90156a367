#pragma once

#include <QImage>
#include <QSize>
#include <QThread>

#include <memory>
#include <vector>

// Runs a set of resampling workers that write disjoint rows of one target:
// all but the first on threads of the caller's priority, the first on the
// calling thread, then joins the threads without a time limit (a worker ends
// when its rows are done; none is ever terminated).
template <typename Worker>
void runRowWorkers(const std::vector<std::unique_ptr<Worker>>& workers)
{
    for (size_t k = 1; k < workers.size(); ++k)
        workers[k]->start(QThread::InheritPriority);
    if (!workers.empty())
        workers[0]->run();
    for (size_t k = 1; k < workers.size(); ++k)
        workers[k]->wait();
}

// The target image of a resampler: ARGB32 of the given size, fully
// transparent; null for an empty size, one above maxSampledPixels or one that
// cannot be allocated.
QImage newResampleTarget(const QSize& size);

// The source (read as ARGB32) resampled into a new target of targetSize by
// workerCount row workers (at least 1), worker k made as Worker(source,
// target bits, target stride, targetSize, extra..., k, workerCount) and run
// by runRowWorkers; null when the source is empty or the target is refused.
// The workers write through the raw rows: touching the QImage itself from
// several threads would race on its detach bookkeeping.
template <typename Worker, typename... Extra>
QImage resampleByRows(const QImage& source, QSize targetSize, int workerCount, const Extra&... extra)
{
    if (source.isNull())
        return {};
    QImage target = newResampleTarget(targetSize);
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    if (target.isNull() || argb.isNull())
        return {};
    uchar* bits = target.bits();
    const int count = workerCount > 1 ? workerCount : 1;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int k = 0; k < count; ++k)
        workers.push_back(std::make_unique<Worker>(argb, bits, target.bytesPerLine(), targetSize, extra..., k, count));
    runRowWorkers(workers);
    return target;
}
