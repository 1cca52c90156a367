#include "base/TaskQueue.h"

#include "base/DebugLogFlag.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <exception>

struct TaskQueue::Task {
    Work work;
    Callback callback;
    std::any result;
    bool error = false;
    quint32 elapsedMs = 0;
};

// Started anew for each job; touches only the task it was started with.
// Starting the thread publishes the task to it, and the queued finished
// signal publishes the result back.
class TaskQueue::TaskThread : public QThread
{
public:
    Task* task = nullptr;

protected:
    void run() override
    {
        QElapsedTimer timer;
        timer.start();
        try {
            if (!task->work)
                throw std::bad_function_call();
            task->result = task->work();
        } catch (...) {
            task->result.reset();
            task->error = true;
        }
        task->elapsedMs = quint32(timer.elapsed());
    }
};

TaskQueue::TaskQueue() : worker(std::make_unique<TaskThread>())
{
    connect(worker.get(), &QThread::finished, this, &TaskQueue::onWorkerFinished);
}

TaskQueue::~TaskQueue()
{
    pending.clear();
    worker->wait();
    // The running job's result is freed without its callback: the callback's
    // owner may be the object being destroyed right now.
    running.reset();
}

void TaskQueue::enqueue(Work work, Callback callback)
{
    auto task = std::make_unique<Task>();
    task->work = std::move(work);
    task->callback = std::move(callback);
    pending.push_back(std::move(task));
    if (!running)
        startNext();
}

bool TaskQueue::isIdle() const
{
    return !running && pending.empty();
}

void TaskQueue::startNext()
{
    if (running || pending.empty())
        return;
    running = std::move(pending.front());
    pending.pop_front();
    worker->task = running.get();
    worker->start();
}

void TaskQueue::finishCurrent()
{
    std::unique_ptr<Task> task = std::move(running);
    if (!task)
        return;
    // An empty callback throws here and is logged like a throwing one.
    try {
        task->callback(std::move(task->result), task->error, task->elapsedMs);
    } catch (...) {
        if (debugLogFlag())
            qDebug() << "TaskQueue: caught exception in callback";
    }
}

void TaskQueue::onWorkerFinished()
{
    // finished is emitted while the thread is still winding down; a restart
    // before it has ended would be ignored.
    worker->wait();
    worker->task = nullptr;
    finishCurrent();
    startNext();
}

namespace {

TaskQueue* sharedQueue = nullptr;

void freeSharedQueue()
{
    delete sharedQueue;
    sharedQueue = nullptr;
}

} // namespace

TaskQueue& globalTaskQueue()
{
    Q_ASSERT(QCoreApplication::instance());
    if (!sharedQueue) {
        sharedQueue = new TaskQueue;
        qAddPostRoutine(freeSharedQueue);
    }
    return *sharedQueue;
}
