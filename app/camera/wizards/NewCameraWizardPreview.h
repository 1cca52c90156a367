#pragma once

#include "base/Cancellable.h"
#include "frames/VisionFrame.h"

#include <QImage>
#include <QPointer>
#include <QSize>

#include <functional>

class AspectQLabel;
class QObject;

// One live preview of the new-camera wizard: frames are turned into pictures
// by a background job, at most one at a time, and of the frames that arrive
// meanwhile only the newest waits, so the preview skips frames rather than
// falls behind a camera faster than the processing. A status frame (the
// player's placeholder) cancels the job and shows its text at the label's
// size, redrawn whenever the label is resized.
class NewCameraWizardPreview
{
public:
    using Completion = std::function<void(QImage)>;
    // Starts the job for the frame; the completion may come on any thread.
    using Job = std::function<Cancellable(const VisionFrame&, Completion)>;

    // Completions reach the label through owner's thread and only while it lives.
    explicit NewCameraWizardPreview(QObject* owner) : owner(owner) {}

    // A frame for the label (none: the frame is dropped).
    void feed(const VisionFrame& frame, AspectQLabel* label, const Job& job);
    // Cancels the job in flight and drops the waiting frame.
    void cancel();
    // Forgets the job in flight without cancelling it: new frames start at once.
    void forget();
    // The status text drawn at the label's size from now on.
    static void showStatus(AspectQLabel* label, const QString& text);
    static QPixmap statusPixmap(QSize size, qreal ratio, const QString& text);

    bool isBusy() const { return busy; }
    bool hasPending() const { return bool(pending); }

private:
    void start(const VisionFrame& frame);
    void finished(quint64 generation, const QImage& result, QSize target);

    QPointer<QObject> owner;
    Cancellable job;
    bool busy = false;
    quint64 generation = 0; // a forgotten job's completion is not this pipeline's
    VisionFrame pending;
    QPointer<AspectQLabel> label;
    Job run; // hook-given: by every feed, which refuses an empty job
};
