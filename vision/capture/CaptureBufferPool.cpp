#include "capture/CaptureBufferPool.h"

#include <QMutexLocker>

#include <utility>

class CaptureBufferPool::Holder : public CaptureFrame
{
public:
    Holder(std::shared_ptr<CaptureBufferPool> pool, int index) : pool(std::move(pool)), index(index) {}
    ~Holder() override { pool->release(index); }

private:
    std::shared_ptr<CaptureBufferPool> pool;
    int index;
};

CaptureBufferPool::CaptureBufferPool(QList<Buffer> buffers, Requeue requeue_, Unmap unmap_)
    : mapped(std::move(buffers)), requeue(std::move(requeue_)), unmap(std::move(unmap_)), held(mapped.size(), false)
{
}

CaptureBufferPool::~CaptureBufferPool()
{
    if (unmap)
        unmap(mapped);
}

CaptureFrame* CaptureBufferPool::hold(int index)
{
    QMutexLocker lock(&mutex);
    if (index < 0 || index >= held.size() || held[index])
        return nullptr;
    held[index] = true;
    return new Holder(shared_from_this(), index);
}

void CaptureBufferPool::release(int index)
{
    QMutexLocker lock(&mutex);
    if (!held[index]) {
        ++stray;
        return;
    }
    held[index] = false;
    if (streaming && requeue)
        requeue(index);
}

void CaptureBufferPool::endStreaming()
{
    QMutexLocker lock(&mutex);
    streaming = false;
}

int CaptureBufferPool::heldCount() const
{
    QMutexLocker lock(&mutex);
    return int(held.count(true));
}

int CaptureBufferPool::strayReleases() const
{
    QMutexLocker lock(&mutex);
    return stray;
}
