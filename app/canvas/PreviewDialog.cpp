#include "canvas/PreviewDialog.h"

#include "AppStartupRecord.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "base/RenderPreferences.h"
#include "prefs/Preferences.h"
#include "canvas/PreviewWidget.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "job/CutPlanChecks.h"
#include "job/JobTimeEstimator.h"
#include "laser/framework/Protocol.h"
#include "shapes/path/PathShape.h"
#include "widgets/DevicePixels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr int PlaySpeedCount = int(std::size(PreviewDialog::PlaySpeeds));
const QSize DefaultSize(1000, 720);

QString millimetres(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

PreviewDialog::PreviewDialog(AppContext& context, CutBuilder& cuts, const Point2& origin, QWidget* parent)
    : QDialog(parent), context(context), job(cuts), jobOrigin(origin)
{
    setWindowTitle(tr("Job Preview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildForm();
    readPreferences();
    view->setMirror(deviceMirrorX(), deviceMirrorY());
    if (existingAppStartupRecord()) {
        const Point2 area = context.project().workspace().workAreaSize;
        if (area.x > 0.0f && area.y > 0.0f)
            view->setBed(QRectF(0.0, 0.0, area.x, area.y));
    }
    view->setJob(job.output, QPointF(origin.x, origin.y));
    const Preferences* prefs = context.preferences();
    timeline.build(view->model(), prefs ? prefs->PreviewRapidRate : Preferences().PreviewRapidRate);
    startEstimate();
    updateInfo();
    playTimer.setInterval(PlayTickMs);
    connect(&playTimer, &QTimer::timeout, this, &PreviewDialog::playTick);
    resize(DefaultSize);
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::buildForm()
{
    view = new PreviewWidget(this);
    view->pickEnabled = true;
    view->setMinimumSize(320, 240);
    connect(view, &PreviewWidget::pointPicked, this, &PreviewDialog::pick);

    playButton = new QPushButton(tr("Play"), this);
    playButton->setCheckable(true);
    connect(playButton, &QPushButton::toggled, this, &PreviewDialog::togglePlay);
    slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(0, SliderSteps);
    connect(slider, &QSlider::valueChanged, this, &PreviewDialog::onSlider);
    speedBox = new QComboBox(this);
    for (double speed : PlaySpeeds)
        speedBox->addItem(tr("%1x").arg(speed));
    speedBox->setToolTip(tr("Play speed"));
    timeLabel = new QLabel(this);
    auto* playRow = new QHBoxLayout;
    playRow->addWidget(playButton);
    playRow->addWidget(slider, 1);
    playRow->addWidget(speedBox);
    playRow->addWidget(timeLabel);

    traversals = new QCheckBox(tr("Show Traversals"), this);
    shade = new QCheckBox(tr("Shade by Power"), this);
    inverted = new QCheckBox(tr("Inverted"), this);
    infoLabel = new QLabel(this);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(traversals);
    optionRow->addWidget(shade);
    optionRow->addWidget(inverted);
    optionRow->addStretch(1);
    optionRow->addWidget(infoLabel);

    fromHere = new QCheckBox(tr("Start from the chosen point"), this);
    fromHere->setEnabled(false);
    startLabel = new QLabel(tr("Click a cut or move the slider to choose where the job starts."), this);
    startButton = new QPushButton(tr("Start"), this);
    sendButton = new QPushButton(tr("Send"), this);
    saveButton = new QPushButton(tr("Save"), this);
    auto* closeButton = new QPushButton(tr("Close"), this);
    connect(startButton, &QPushButton::clicked, this, [this] { finish(StartJob); });
    connect(sendButton, &QPushButton::clicked, this, [this] { finish(SendJob); });
    connect(saveButton, &QPushButton::clicked, this, [this] { finish(SaveJob); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(fromHere);
    actionRow->addWidget(startLabel, 1);
    actionRow->addWidget(startButton);
    actionRow->addWidget(sendButton);
    actionRow->addWidget(saveButton);
    actionRow->addWidget(closeButton);

    speedLimitLabel = new QLabel(this);
    speedLimitLabel->setObjectName(QStringLiteral("speedLimitLabel"));
    speedLimitLabel->setWordWrap(true);
    speedLimitLabel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addLayout(playRow);
    layout->addLayout(optionRow);
    layout->addWidget(speedLimitLabel);
    layout->addLayout(actionRow);
}

void PreviewDialog::readPreferences()
{
    const Preferences defaults;
    const Preferences* prefs = context.preferences();
    if (!prefs)
        prefs = &defaults;
    traversals->setChecked(prefs->PreviewShowTraversals);
    shade->setChecked(prefs->PreviewShadeByPower);
    inverted->setChecked(prefs->PreviewInverted);
    speedBox->setCurrentIndex(std::clamp(prefs->PreviewPlaySpeed, 0, PlaySpeedCount - 1));
    view->setShowTravel(traversals->isChecked());
    view->setShadeByPower(shade->isChecked());
    view->setInverted(inverted->isChecked());
    // Each choice is kept for the next preview at once.
    connect(traversals, &QCheckBox::toggled, this, [this](bool on) {
        view->setShowTravel(on);
        if (Preferences* p = context.preferences())
            p->PreviewShowTraversals = on;
    });
    connect(shade, &QCheckBox::toggled, this, [this](bool on) {
        view->setShadeByPower(on);
        if (Preferences* p = context.preferences())
            p->PreviewShadeByPower = on;
    });
    connect(inverted, &QCheckBox::toggled, this, [this](bool on) {
        view->setInverted(on);
        if (Preferences* p = context.preferences())
            p->PreviewInverted = on;
    });
    connect(speedBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Preferences* p = context.preferences())
            p->PreviewPlaySpeed = index;
    });
}

// The job's time as the device would run it (its motion model, from the job
// origin), simulated a slice at a time so that a large job never blocks.
void PreviewDialog::startEstimate()
{
    estimator = std::make_unique<JobTimeEstimator>();
    estimator->loadMachine(context.currentDevice(), context.machine().driver());
    estimator->startPosition = jobOrigin;
    QList<const CutSetting*> layers;
    for (Shape* shape : job.output) {
        if (shape && shape->GetType() == ShapeKind::Path && shape->cutSetting)
            estimator->addPath(static_cast<PathShape*>(shape), shape->cutSetting);
        if (shape && shape->cutSetting && !layers.contains(shape->cutSetting))
            layers.append(shape->cutSetting);
    }
    // The estimate runs them at the machine's speed; the window says why it is longer.
    const QStringList slower = estimator->controllerRates
        ? CutPlanChecks::speedLimitWarnings(layers, estimator->settings, context.machine().controlUnits())
        : QStringList();
    speedLimitLabel->setText(slower.join(QLatin1Char('\n')));
    speedLimitLabel->setVisible(!slower.isEmpty());
    estimator->error.clear();
    estimator->restart(true);
    estimateTimer.setInterval(0);
    connect(&estimateTimer, &QTimer::timeout, this, [this] { estimateSlice(EstimateSliceMs); });
    estimateTimer.start();
}

void PreviewDialog::estimateSlice(int budgetMs)
{
    if (!estimator)
        return;
    QElapsedTimer clock;
    clock.start();
    constexpr float end = std::numeric_limits<float>::max();
    Point2 from, to;
    float power = 0.0f, fraction = 0.0f;
    bool more = true;
    // A block a step; the clock is read every so many blocks.
    while (more && (budgetMs < 0 || clock.elapsed() < budgetMs))
        for (int i = 0; i < 4096 && more; ++i)
            more = estimator->stepTo(end, from, to, power, fraction) && estimator->error.isEmpty();
    if (more)
        return;
    estimateError = estimator->error;
    estimate = estimateError.isEmpty() ? estimator->time : 0.0;
    estimator.reset();
    estimateTimer.stop();
    updateInfo();
}

void PreviewDialog::finishEstimate()
{
    estimateSlice(-1);
}

QString PreviewDialog::estimateText() const
{
    if (estimator)
        return tr("Estimating time...");
    if (!estimateError.isEmpty())
        return estimateError;
    return tr("Estimated time: %1").arg(JobTimeEstimator::timeText(float(estimate)));
}

QString PreviewDialog::extentText() const
{
    const Rect2 b = job.bounds();
    return tr("Job size: %1 x %2 mm at (%3, %4)")
        .arg(millimetres(b.w), millimetres(b.h), millimetres(b.x), millimetres(b.y));
}

void PreviewDialog::updateInfo()
{
    const PreviewModel& model = view->model();
    infoLabel->setText(tr("%1   %2   Cut %3 mm, travel %4 mm, %5 segments")
                           .arg(estimateText(), extentText(), millimetres(model.cutLength()),
                                millimetres(model.travelLength()))
                           .arg(model.segmentCount()));
    // The play runs at constant speeds; its clock is shown in the estimate's
    // time (which knows acceleration), spread over the job in proportion.
    const double duration = timeline.duration();
    const double scale = estimate > 0.0 && duration > 0.0 ? estimate / duration : 1.0;
    timeLabel->setText(QStringLiteral("%1 / %2").arg(JobTimeEstimator::timeText(float(playTime * scale)),
                                                     JobTimeEstimator::timeText(float(duration * scale))));
}

bool PreviewDialog::startFromHere() const
{
    return fromHere->isChecked() && chosen.entry >= 0;
}

void PreviewDialog::applyStartAt(JobSettings& settings) const
{
    settings.resumeEnabled = startFromHere();
    settings.resumePath = settings.resumeEnabled ? chosen.entry : 0;
    settings.resumePass = settings.resumeEnabled ? chosen.pass : 0;
    settings.resumePrimitive = settings.resumeEnabled ? chosen.primitive : 0;
}

void PreviewDialog::setActionEnabled(Action which, bool enabled)
{
    switch (which) {
    case StartJob: startButton->setEnabled(enabled); break;
    case SendJob: sendButton->setEnabled(enabled); break;
    case SaveJob: saveButton->setEnabled(enabled); break;
    case NoAction: break;
    }
}

void PreviewDialog::pick(const QPointF& documentPoint)
{
    const PreviewModel& model = view->model();
    double distance = 0.0;
    const qsizetype segment = model.nearestSegment(documentPoint, distance);
    if (segment < 0 || distance * view->viewTransform().zoom() > PickRadius)
        return;
    playButton->setChecked(false);
    playTime = timeline.timeOfSegment(segment);
    const PreviewTimeline::Position position = timeline.atSegment(segment);
    showPosition(position);
    choose(position, true);
}

void PreviewDialog::seek(double seconds)
{
    playTime = std::clamp(seconds, 0.0, timeline.duration());
    const PreviewTimeline::Position position = timeline.at(playTime);
    showPosition(position);
    choose(position, playTime > 0.0 && playTime < timeline.duration());
}

void PreviewDialog::showPosition(const PreviewTimeline::Position& at)
{
    view->setSegmentLimit(playTime >= timeline.duration() ? -1 : at.doneSegments);
    view->setHead(at.head, at.cutting, at.cutFrom);
    {
        const QSignalBlocker block(slider);
        const double duration = timeline.duration();
        slider->setValue(duration > 0.0 ? int(std::lround(playTime / duration * SliderSteps)) : 0);
    }
    updateInfo();
}

void PreviewDialog::choose(const PreviewTimeline::Position& at, bool here)
{
    chosen = at;
    fromHere->setEnabled(at.entry >= 0);
    fromHere->setChecked(here && at.entry >= 0);
    if (here && at.segment >= 0) {
        view->setMarker(view->model().segmentPoints().at(2 * at.segment));
        startLabel->setText(tr("Start at path %1, pass %2, point %3").arg(at.entry + 1).arg(at.pass + 1).arg(at.primitive + 1));
    } else {
        view->setMarker(std::nullopt);
        startLabel->setText(tr("The job starts from the beginning."));
    }
}

void PreviewDialog::onSlider(int value)
{
    seek(timeline.duration() * value / SliderSteps);
}

double PreviewDialog::playSpeed() const
{
    return PlaySpeeds[std::clamp(speedBox->currentIndex(), 0, PlaySpeedCount - 1)];
}

void PreviewDialog::togglePlay(bool play)
{
    playButton->setText(play ? tr("Pause") : tr("Play"));
    if (!play) {
        playTimer.stop();
        return;
    }
    if (playTime >= timeline.duration())
        playTime = 0.0;
    playClock.start();
    playTimer.start();
}

void PreviewDialog::playTick()
{
    const double elapsed = playClock.restart() / 1000.0;
    seek(playTime + elapsed * playSpeed());
    if (playTime >= timeline.duration())
        playButton->setChecked(false);
}

void PreviewDialog::finish(Action which)
{
    chosenAction = which;
    accept();
}

void PreviewDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!placed)
        restorePlacement();
    placed = true;
}

void PreviewDialog::done(int result)
{
    playTimer.stop();
    if (result != Accepted)
        chosenAction = NoAction;
    storePlacement();
    QDialog::done(result);
}

// The place is kept in device pixels, so that it survives a change of scaling.
void PreviewDialog::restorePlacement()
{
    const Preferences* prefs = context.preferences();
    if (!prefs || prefs->PreviewSizeX <= 0.0f || prefs->PreviewSizeY <= 0.0f)
        return;
    const qreal ratio = devicePixelRatio();
    resize(toLogicalSize(QSize(int(prefs->PreviewSizeX), int(prefs->PreviewSizeY)), ratio));
    const QPoint at = toLogicalPoint(QPoint(int(prefs->PreviewPosX), int(prefs->PreviewPosY)), ratio);
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (prefs->PreviewPosX >= 0.0f && screen && screen->availableGeometry().contains(at))
        move(at); // a place on no connected screen is ignored
}

void PreviewDialog::storePlacement()
{
    Preferences* prefs = context.preferences();
    if (!prefs || !placed)
        return; // never shown: no place of its own
    const qreal ratio = devicePixelRatio();
    const QPoint at = toDeviceSizeF(pos(), ratio);
    const QSize extent = toDeviceSize(size(), ratio);
    prefs->PreviewPosX = float(at.x());
    prefs->PreviewPosY = float(at.y());
    prefs->PreviewSizeX = float(extent.width());
    prefs->PreviewSizeY = float(extent.height());
}
