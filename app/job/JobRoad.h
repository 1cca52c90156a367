#pragma once

#include "job/FramingBeforeStart.h"
#include "job/JobRequest.h"
#include "job/PrintAndCut.h"

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QList>
#include <QString>

#include <optional>

class AppContext;
class CutBuilder;
class JobOutput;
class LaserStatus;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class JobSettings;
class Protocol;
class Shape;
class QWidget;
struct UserDevice;

// The main road of every job that leaves the main window: the Start gate
// (checklist, connection, port), the front end that picks the output shapes
// and the job bounds, and the back end that builds the plan, checks it
// against the bed, fills the job settings and lets the driver generate,
// then streams, stores, saves or previews the job and logs it. Synchronous
// on the GUI thread; owned by the job panel (JobPanel). A job's options come
// in its JobRequest; the road reads the window's widgets it is given only
// for the window's own request (request) and the window's services
// (AppContext).
class JobRoad
{
public:
    using enum JobType;

    // The window's widgets the road reads and sets.
    struct Widgets {
        QComboBox* startFrom = nullptr;
        QCheckBox* cutSelected = nullptr;
        QCheckBox* selectionOrigin = nullptr;
        QComboBox* serialPort = nullptr;
        QDoubleSpinBox* supportHeight = nullptr;
        QDoubleSpinBox* materialHeight = nullptr;
        LaserStatus* laserStatus = nullptr;
        QAction* alignScaled = nullptr;
        QAction* alignUnscaled = nullptr;
    };

    JobRoad(AppContext& context, const Widgets& widgets);

    // The window's services the road runs its jobs with.
    AppContext& appContext() const { return context; }

    // Lets the canvas tool and a numeric box being typed in finish first.
    void commitCanvasEdit();

    // The Start command: true when a job started on the machine. The Start
    // checks show over askOver (the main window when null).
    bool confirmStart(QWidget* askOver = nullptr);
    // The Start gate, the one door of every job that starts on or is sent to
    // the machine (the panel's Start and Send, the preview's, the test
    // patterns', the live framing's, the file list's, a stored file run from
    // disk, the command port): the same checks with the same words in the
    // same order, over the window whose command asked (the main window when
    // null). True to go on. processJob asks it for a Run or Send request that
    // has not passed it yet. "Require Framing Before Start" frames only the
    // window's own job (the design live framing traces): its Start and Send
    // and the jobs of run; a tool's own job (a test pattern, a lens
    // calibration, a stored file, the repeat series) is not framed here.
    enum class Framing { WindowJob, OtherJob };
    bool checkStart(QWidget* where = nullptr, Framing framing = Framing::OtherJob);
    // The device's start checklist ("Confirm Start") alone, for a job that
    // leaves for the companion receiver on another computer rather than this
    // machine; checkStart asks it for every other job. True to go on.
    bool confirmChecklist(QWidget* where = nullptr);
    // A job as the window sets it: the Start From box's mode, the "Cut
    // Selected Graphics" box and the user's cut optimisation.
    JobRequest request(JobType type) const;
    // The common front end; true when the job was delivered (run, stored,
    // saved, built).
    bool run(const JobRequest& job);
    // run for the window's request of that type.
    bool runJob(JobType type, CutBuilder* builder, const QString& text,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The back end, for callers that bring their own shapes and bounds.
    bool processJob(QList<Shape*> shapes, const Rect2& bounds, const JobRequest& job);
    // Runs a plan built in build-only mode (the run tools start one plan
    // again and again): the job settings from the origin, Z start and bounds
    // the build kept in it, then the driver generates (a galvo marks) it.
    bool generateBuiltJob(CutBuilder& cuts);

    // The end-of-job steps, once for every job that completed on the machine
    // (this road's, a run from live framing, a run tool's run): the variable
    // text moves on and, on a galvo marker, the rotating fills too, unless the
    // job was resumed part-way. The project is marked changed and autosaved.
    // True when the next job's plan differs from the one just marked.
    bool advanceAfterJob(bool resumed = false) const;
    // The end-of-job step of variable text: with auto-advance on and variable
    // shapes on output layers, the sequence moves on; true when it did.
    bool advanceVariableText() const;
    // The end-of-job step of a galvo marker's rotating fills: each used,
    // output layer's auto-rotating fill starts further on in the next job;
    // true when one did.
    bool advanceRotatingFills() const;

    // The shapes a job outputs (only the selection when selectionOnly); when
    // there are none it says why (and may switch "Cut Selected" off) and
    // answers false.
    bool collectOutputShapes(QList<Shape*>& shapes, bool selectionOnly);
    // The window's "Cut Selected Graphics" box; null when the road has none.
    QCheckBox* cutSelectedBox() const { return ui.cutSelected; }
    // The Start From mode of the laser dock's box; absolute coordinates when empty.
    int startFromMode() const;
    void fillJobSettings(JobSettings& job, int mode, const Point2& origin, float zStart, const Rect2& bounds) const;
    // The output choice as the window's widgets set it.
    JobOutput output() const;
    // The output of a job: only the selection when it says so.
    JobOutput output(bool selectionOnly) const;
    // The job origin of the bounds in a mode: (0, 0) for absolute coordinates.
    Point2 jobOrigin(const Rect2& bounds, int mode) const;
    // The bed, with the rotary (and split-marking) axis unbounded.
    Rect2 workRect(Protocol& driver) const;

    // Print and cut: the targets and the alignment they give.
    PrintAndCut printAndCut;
    // A galvo marker's Start that frames first (the window installs its framing).
    FramingBeforeStart framingBeforeStart;
    // Recomputes the marker transform from the targets and the align actions.
    void applyPrintAndCutAlignment();
    void resetOriginMarker(bool mirrored);

    XForm jobOriginMarkerXform; // applied to the design when it is output and measured
    bool busy = false;          // set while a plan is built, generated or delivered
    bool windowJob = false;     // set while run delivers the window's own job

private:
    // With cylinder correction on and a design the cylinder cannot take, asks
    // "Impossible Cylinder Correction": false for No and for Show Valid
    // Boundary, which draws the valid area instead of starting the job.
    bool cylinderCorrectionAllows(const QList<Shape*>& shapes);
    bool keepShapesInWorkArea(QList<Shape*>& shapes, Protocol& driver);
    std::optional<float> startHeight(Protocol& driver, UserDevice& device, int mode);
    void setUpBuilder(CutBuilder& cuts, Protocol& driver, UserDevice& device, const JobRequest& job) const;
    bool checkBounds(CutBuilder& cuts, Protocol& driver, const JobRequest& job, bool filtered);
    void estimateTime(CutBuilder& cuts, Protocol& driver, UserDevice& device) const;
    // Names the layers that ask for more than the machine moves, by the
    // rates its controller told, and asks whether to go on; true when none does.
    bool confirmMachineSpeeds(const CutBuilder& cuts, Protocol& driver) const;
    bool deliver(const JobRequest& job, const QByteArray& data);
    bool preview(CutBuilder& cuts, const Point2& origin, QList<Shape*> shapes, const Rect2& bounds,
                 const JobRequest& job);
    void logJob(const QString& sentFile) const;

    AppContext& context;
    Widgets ui;
    // A "from here" choice of the preview, for the one job it starts.
    bool startAtPending = false;
    int startAtPath = 0;
    int startAtPass = 0;
    int startAtPoint = 0;
};
