#pragma once

#include "base/Cancellable.h"
#include "frames/VisionFrame.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSize>

#include <functional>
#include <variant>

class AspectQLabel;
class QObject;

// One live preview pipeline of the new-camera wizard: frames are turned into
// pictures by a background job, at most one at a time, and of the frames that
// arrive meanwhile only the newest waits, so the preview skips frames rather
// than falls behind a camera faster than the processing. A status frame (the
// player's placeholder) cancels the job and shows its text at the label's
// size, redrawn whenever the label is resized.
//
// The wizard has two: one whose jobs make images (the stream's undistortion)
// and one whose jobs make pixmaps (the player's aligned picture with its grid).
class NewCameraWizardPreview
{
public:
    using Picture = std::variant<QImage, QPixmap>;
    using Completion = std::function<void(Picture)>;
    // Starts the job for the frame; the completion may come on any thread.
    using Job = std::function<Cancellable(const VisionFrame&, Completion)>;
    // Takes the frame that waited once the job before it is done.
    using PendingHandler = std::function<void(const VisionFrame&)>;

    // Completions reach the label through owner's thread and only while it lives.
    explicit NewCameraWizardPreview(QObject* owner) : owner(owner) {}

    // A frame for the label (none: the frame is dropped).
    void feed(const VisionFrame& frame, AspectQLabel* label, const Job& job);
    // Cancels the job in flight and drops the waiting frame.
    void cancel();
    // Forgets the job in flight without cancelling it: new frames start at once.
    void forget();
    // Without a handler the waiting frame starts at once on the same label
    // with the same job; with one, the handler routes it afresh (the page,
    // and with it the label, may have changed meanwhile).
    void setPendingHandler(PendingHandler handler) { onPending = std::move(handler); }
    // The status text drawn at the label's size from now on.
    static void showStatus(AspectQLabel* label, const QString& text);
    static QPixmap statusPixmap(QSize size, qreal ratio, const QString& text);

    bool isBusy() const { return busy; }
    bool hasPending() const { return bool(pending); }
    // The flag of the job last started (an empty one when none was).
    const Cancellable& currentJob() const { return job; }

private:
    void start(const VisionFrame& frame);
    void finished(quint64 generation, const Picture& result, QSize target);

    QPointer<QObject> owner;
    Cancellable job;
    bool busy = false;
    quint64 generation = 0; // a forgotten job's completion is not this pipeline's
    VisionFrame pending;
    QPointer<AspectQLabel> label;
    Job run; // hook-given: by every feed, which refuses an empty job
    PendingHandler onPending; // hook-default: the waiting frame starts on the same label with the same job
};
