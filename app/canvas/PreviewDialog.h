#pragma once

#include "canvas/PreviewTimeline.h"
#include "geometry/Point2.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class AppContext;
class CutBuilder;
class JobTimeEstimator;
class PreviewWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
struct JobSettings;

// The job preview: every cut of a built job in order, with travel moves,
// shading by power and inverted colours as chosen, the estimated time and the
// job's extent, and a play slider that moves the head along the job at the
// layers' speeds and the preview's rapid rate. A point picked on the drawing
// (or the slider's position) is where the job may start from.
//
// Use: construct with the built job and its origin (the builder must outlive
// the dialog), exec, then read action() and, when startFromHere(), the start
// indices (applyStartAt copies them into the job settings). The options are
// read from and written back to the preferences (PreviewShowTraversals,
// PreviewShadeByPower, PreviewInverted, PreviewRapidRate, PreviewPlaySpeed);
// the window's place is kept in device pixels (PreviewPosX/Y, PreviewSizeX/Y).
class PreviewDialog : public QDialog
{
    Q_OBJECT

public:
    enum Action : int { NoAction = 0, StartJob = 1, SendJob = 2, SaveJob = 3 };
    // Play speed steps (the PreviewPlaySpeed preference is the index).
    static constexpr double PlaySpeeds[] = {1, 2, 5, 10, 25, 100, 1000};
    static constexpr int PlayTickMs = 40;
    static constexpr int SliderSteps = 10000;
    // A pick further than this from every cut (pixels) chooses nothing.
    static constexpr double PickRadius = 12.0;
    // The time estimate runs in slices of this length between events.
    static constexpr int EstimateSliceMs = 20;

    // The device, its driver, the workspace and the preferences come from the context.
    PreviewDialog(AppContext& context, CutBuilder& cuts, const Point2& origin, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    Action action() const { return chosenAction; }
    bool startFromHere() const;
    int startPath() const { return chosen.entry; }
    int startPass() const { return chosen.pass; }
    int startPoint() const { return chosen.primitive; }
    // The job settings' start-at fields from the choice (off without one).
    void applyStartAt(JobSettings& job) const;

    // Buttons the caller's driver cannot serve (send, save) can be switched off.
    void setActionEnabled(Action action, bool enabled);

    PreviewWidget* preview() const { return view; }
    // The estimate is worked out in the background of the event loop.
    bool estimateReady() const { return !estimator; }
    // Completes it at once (tests, benchmarks).
    void finishEstimate();
    double estimatedSeconds() const { return estimate; }
    QString estimateText() const;
    QString extentText() const;
    double playDuration() const { return timeline.duration(); }
    double playPosition() const { return playTime; }
    // Moves the play position (seconds): the drawing shows the job up to it
    // and the head there becomes the start point.
    void seek(double seconds);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildForm();
    void readPreferences();
    void startEstimate();
    // Runs the estimate for at most budgetMs (negative: to the end).
    void estimateSlice(int budgetMs);
    void updateInfo();
    void pick(const QPointF& documentPoint);
    void choose(const PreviewTimeline::Position& at, bool fromHere);
    void showPosition(const PreviewTimeline::Position& at);
    void onSlider(int value);
    void togglePlay(bool play);
    void playTick();
    void finish(Action action);
    void restorePlacement();
    void storePlacement();
    double playSpeed() const;

    AppContext& context;
    CutBuilder& job;
    Point2 jobOrigin;
    PreviewTimeline timeline;
    std::unique_ptr<JobTimeEstimator> estimator; // while estimating
    QTimer estimateTimer;
    double estimate = 0.0;
    QString estimateError;
    double playTime = 0.0;
    PreviewTimeline::Position chosen;
    Action chosenAction = NoAction;
    bool placed = false;
    QTimer playTimer;
    QElapsedTimer playClock;

    PreviewWidget* view = nullptr;
    QSlider* slider = nullptr;
    QPushButton* playButton = nullptr;
    QComboBox* speedBox = nullptr;
    QCheckBox* traversals = nullptr;
    QCheckBox* shade = nullptr;
    QCheckBox* inverted = nullptr;
    QCheckBox* fromHere = nullptr;
    QLabel* timeLabel = nullptr;
    QLabel* infoLabel = nullptr;
    QLabel* startLabel = nullptr;
    QLabel* speedLimitLabel = nullptr; // the layers the machine runs slower than asked
    QPushButton* startButton = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* saveButton = nullptr;
};
