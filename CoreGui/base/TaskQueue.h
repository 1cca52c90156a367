#pragma once

#include <QObject>

#include <any>
#include <deque>
#include <functional>
#include <memory>

// Runs background jobs one at a time on a worker thread of its own and hands
// each result to its callback on the thread that owns the queue. A job's work
// starts only after the previous job's callback has returned. The queue
// itself cancels nothing: a poster whose result may become unwanted pairs the
// job with a Cancellable and checks it in the work (to return at once) and
// again in the callback (to drop a result that came too late).
//
// Results are typed values (std::any), so a result that no callback receives
// is still freed. Destroying the queue drops the pending jobs, waits for the
// running one and frees its result: no callback runs while the queue's owner
// is being destroyed.
//
// enqueue and the destructor must be called on the owning thread. Work must
// not touch user-interface objects; callbacks may.
class TaskQueue : public QObject
{
public:
    using Work = std::function<std::any()>;
    // result (empty after a failure), error (work threw or was empty), the
    // milliseconds the work took.
    using Callback = std::function<void(std::any result, bool error, quint32 elapsedMs)>;

    TaskQueue();
    ~TaskQueue() override;
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    void enqueue(Work work, Callback callback);
    // Nothing running and nothing pending.
    bool isIdle() const;

private:
    struct Task;
    class TaskThread;

    void startNext();
    // Hands the current job's result to its callback and frees the job.
    void finishCurrent();
    void onWorkerFinished();

    std::unique_ptr<TaskThread> worker;
    std::deque<std::unique_ptr<Task>> pending;
    std::unique_ptr<Task> running;
};

// The program's shared queue (the camera capture back-end's), made on first
// use, which must come after the application object; it is freed when the
// application object is destroyed.
TaskQueue& globalTaskQueue();
