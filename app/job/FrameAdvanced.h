#pragma once

#include "job/FrameOutlines.h"

#include "geometry/Point2.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <memory>

class ArrowKeyHandler;
class CutBuilder;
class CylinderWarp;
class JobRoad;
class Protocol;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class Shape;
class UndoMoveShapes;
class UndoRotateShapes;
class UndoScaleShapes;

// "Live Framing", the galvo marker's framing dialog: while it is open the
// red pointer traces the job's bounds, hull or contours in a loop, the
// arrow, page and rotation keys nudge, scale and turn the job with the
// outline following, and Start runs the job from here, again a set number of
// times, without end or on the controller's start input, returning to
// framing between runs. The keyboard changes become one undo step when the
// dialog closes. A caller sets driver, then setShapes, configure and
// startFraming, runs it modally and reads startAfterClose, startRequested
// and nudge. Everything runs on the GUI thread, driven by a 0 ms timer.
class FrameAdvanced : public QDialog
{
    Q_OBJECT
public:
    FrameAdvanced(JobRoad& road, QWidget* parent);
    ~FrameAdvanced() override;

    void setShapes(const QList<Shape*>& shapes, const QSet<Shape*>& generatedCopies);
    // Which keyboard changes the caller allows, whether they move the real
    // shapes (undoably), and whether Start runs the job here with the repeat
    // controls shown (else it only reports startRequested).
    void configure(bool allowMove, bool allowScale, bool allowRotate, bool applyToShapes, bool showRepeatControls);
    void startFraming();
    // 1 Bounds, 2 Hull, 3 Contour; 0 checks no mode button and traces the
    // bounds; any other value is Bounds.
    void setFrameMode(int mode);
    // Traces only the tool-layer outlines for this run, without making that
    // the user's remembered choice.
    void frameToolLayersOnly();
    // A keyboard change: the move is added to the nudge, scale and rotation
    // replace the current ones. A move that would take the outline off the
    // work area changes nothing.
    void applyNudge(const Point2& delta, float newScale, float newRotation);
    void dropBuiltJob();

    // Completed job cycles, kept while the program runs ("Reset Count").
    static int frameRepeatCount;

    Protocol* driver = nullptr;
    // Start found rotary or split marking on: the caller starts the job.
    bool startAfterClose = false;
    // Start was pressed with the repeat controls hidden: the caller starts its own job.
    bool startRequested = false;
    Point2 nudge;
    float scale = 1.0f;
    float rotation = 0.0f;

    const FrameOutlines& frameOutlines() const { return outlines; }
    // What the timer traces; null before the first build.
    const FramePointList* activeOutlineList() const { return activeOutline; }
    bool isRunning() const { return running; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_FrameAdvanced_finished(int result);
    void on_pbFrame_clicked();
    void on_pbOFrame_clicked();
    void on_pbCFrame_clicked();
    void on_cbIndividually_stateChanged(int state);
    void on_cbOutsideOnly_stateChanged(int state);
    void on_cbToolLayersOnly_stateChanged(int state);
    void on_cbRepeat_stateChanged(int state);
    void on_cbStopAt_stateChanged(int state);
    void on_pbStart_clicked();
    void on_pbPause_clicked();
    void on_pbStop_clicked();
    void on_pbResetCounter_clicked();
    void on_cbImageBounds_stateChanged(int state);

private:
    void buildForm();
    void restoreOptions();
    void storeOptions();
    void installArrowKeys();
    void updateCounter();
    void updateStartRule();
    void updateModeStatus();
    void rebuildFrame();
    void selectActiveOutline();
    void clearPendingEdits();
    void makePendingEdits();
    bool nudgeStaysInWorkArea(const Point2& delta) const;
    // Start's steps once the driver is free; false when it went back to framing.
    bool waitWhileBusy();
    bool buildJob();
    // False when there is no job or the driver refused it.
    bool runBuiltJob();
    void tickRunning();
    void runEnded();
    void backToFraming();
    void tickFraming();
    void killTimer();
    Point2 driverOffset() const { return nudge + rotaryOffset; }

    JobRoad& road;
    float builtScale = 1.0f;
    float builtRotation = 0.0f;
    bool stopRequested = false;
    bool allowMove = true;
    bool allowScale = true;
    bool allowRotate = true;
    bool applyToShapes = true;
    bool showRepeatControls = true;
    int timerId = 0;
    int frameMode = 1;
    bool running = false;
    bool lastPaused = false;
    bool imageBounds = false;
    Point2 rotaryOffset;
    std::unique_ptr<CutBuilder> builtJob;
    const FramePointList* activeOutline = nullptr;
    const FramePointList* lastSentOutline = nullptr;
    bool rememberToolsOnly = true;
    FrameOutlines outlines;
    // The nudge the shapes carried at the last build (zero without applyToShapes).
    Point2 builtNudge;
    QList<Shape*> inputShapes;
    QSet<Shape*> generatedCopies;
    std::unique_ptr<UndoRotateShapes> pendingRotate;
    std::unique_ptr<UndoScaleShapes> pendingScale;
    std::unique_ptr<UndoMoveShapes> pendingMove;
    std::unique_ptr<CylinderWarp> cylinderWarp;
    bool cylinderEnabled = false;
    int cylinderAxis = 0;
    ArrowKeyHandler* arrowKeys = nullptr;

    QPushButton* pbFrame = nullptr;
    QPushButton* pbOFrame = nullptr;
    QPushButton* pbCFrame = nullptr;
    QCheckBox* cbIndividually = nullptr;
    QCheckBox* cbImageBounds = nullptr;
    QCheckBox* cbOutsideOnly = nullptr;
    QCheckBox* cbToolLayersOnly = nullptr;
    QPushButton* pbStart = nullptr;
    QPushButton* pbStop = nullptr;
    QPushButton* pbPause = nullptr;
    QPushButton* pbResetCounter = nullptr;
    QCheckBox* cbContinuous = nullptr;
    QLabel* lbCounter = nullptr;
    QCheckBox* cbRepeat = nullptr;
    QSpinBox* sbRepeatCount = nullptr;
    QCheckBox* cbStopAt = nullptr;
    QSpinBox* sbStopAt = nullptr;
    QLabel* lblModeStatus = nullptr;
    QPushButton* closeButton = nullptr;
};
