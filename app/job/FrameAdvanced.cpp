#include "job/FrameAdvanced.h"

#include "job/CylinderCorrectionArea.h"
#include "job/JobRoad.h"
#include "move/ArrowKeyHandler.h"
#include "prefs/Preferences.h"
#include "theme/ThemeStyleSheets.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "device/GalvoRotaryConfig.h"
#include "device/WorkspaceExtents.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "job/CutBuilder.h"
#include "laser/framework/Protocol.h"
#include "shapeops/CylinderWarp.h"
#include "shapes/Shape.h"
#include "shapes/text/VariableText.h"
#include "undo/UndoHistory.h"
#include "undo/UndoMoveShapes.h"
#include "undo/UndoRotateShapes.h"
#include "undo/UndoScaleShapes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

int FrameAdvanced::frameRepeatCount = 0;

namespace {

// Below it a scale step gives 1 again; the margin keeps ten steps of 0.01
// from 0.2 (which add up to a little less than 0.1) above it.
constexpr float minimumScale = 0.1f - 1e-4f;

struct KeySteps {
    float move;
    float scale;
    float rotation;
};

KeySteps keySteps(const Preferences* prefs)
{
    const float normal = prefs ? prefs->NormalMoveIncrement : 5.0f;
    const float shift = prefs ? prefs->ShiftMoveIncrement : 20.0f;
    const float control = prefs ? prefs->ControlMoveIncrement : 1.0f;
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    const bool withShift = held.testFlag(Qt::ShiftModifier);
    const bool withControl = held.testFlag(Qt::ControlModifier);
    if (withShift && withControl)
        return {control / 10.0f, 0.01f, 0.017453292f};
    if (withControl)
        return {control, 0.025f, 0.08726646f};
    if (withShift)
        return {shift, 0.1f, 0.7853982f};
    return {normal, 0.05f, 0.2617994f};
}

QPushButton* frameButton(const QString& name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setMinimumWidth(50);
    button->setMaximumHeight(60);
    return button;
}

QCheckBox* optionBox(const QString& name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    return box;
}

QPushButton* runButton(const QString& name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setMinimumSize(50, 40);
    button->setMaximumHeight(60);
    return button;
}

QSpinBox* countBox(const QString& name, const QString& tip, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    box->setRange(1, 1000);
    return box;
}

} // namespace

FrameAdvanced::FrameAdvanced(JobRoad& road, QWidget* parent) : QDialog(parent), road(road)
{
    buildForm();
    restoreOptions();
    const Preferences* prefs = road.appContext().preferences();
    if (!prefs || prefs->NoStartKeyboardFocus)
        pbStart->setFocusPolicy(Qt::NoFocus);
    sbRepeatCount->setEnabled(false);
    sbStopAt->setEnabled(false);
    pbPause->setEnabled(false);
    pbStop->setEnabled(false);
    updateCounter();
    // A new Stop At value counts at once, not only at the next toggle or run.
    connect(sbStopAt, &QSpinBox::valueChanged, this, [this] { updateStartRule(); });
    installArrowKeys();
    QMetaObject::connectSlotsByName(this);
    // The galvo workers leave the end of each run to this dialog while it is open.
    appStartupRecord().multiPartRun.store(true);
}

FrameAdvanced::~FrameAdvanced()
{
    killTimer();
    storeOptions();
    builtJob.reset();
    if (pendingRotate || pendingScale || pendingMove) {
        UndoHistory& undo = road.appContext().undo();
        undo.beginGroup();
        undo.setGroupName(tr("Live Framing"));
        undo.push(pendingRotate.release());
        undo.push(pendingScale.release());
        undo.push(pendingMove.release());
        undo.endGroupApart();
    }
    outlines.clear();
    appStartupRecord().multiPartRun.store(false);
}

void FrameAdvanced::buildForm()
{
    setObjectName(QStringLiteral("FrameAdvanced"));
    setWindowTitle(tr("Live Framing"));
    resize(516, 362);
    pbFrame = frameButton(QStringLiteral("pbFrame"), tr("Bounds"), tr("Trace a rectangle that surrounds the job"), this);
    pbFrame->setShortcut(QKeySequence(QStringLiteral("Alt+R")));
    pbOFrame = frameButton(QStringLiteral("pbOFrame"), tr("Hull"),
                           tr("Trace a rubber-band boundary that surrounds the job"), this);
    pbCFrame = frameButton(QStringLiteral("pbCFrame"), tr("Contour"), tr("Trace the actual shapes in the job"), this);
    cbIndividually = optionBox(QStringLiteral("cbIndividually"), tr("Frame Individually"),
                               tr("Frame individual shapes, instead of the job as a whole"), this);
    cbImageBounds = optionBox(QStringLiteral("cbImageBounds"), tr("Image Bounds"),
                              tr("Frame bounds of image based on whitespace and transparency"), this);
    cbOutsideOnly = optionBox(QStringLiteral("cbOutsideOnly"), tr("Outside Shapes Only"),
                              tr("When using Contour, only trace the outermost shapes"), this);
    cbToolLayersOnly =
        optionBox(QStringLiteral("cbToolLayersOnly"), tr("Tool Layers Only"), tr("Only frame tool layers"), this);
    pbStart = runButton(QStringLiteral("pbStart"), tr("Start"), tr("Start the job currently being framed"), this);
    pbStart->setIcon(QIcon(QStringLiteral(":/res/icons/play-128.png")));
    pbStart->setShortcut(QKeySequence(Qt::Key_F2));
    pbStop = runButton(QStringLiteral("pbStop"), tr("Stop"), tr("Cancel execution of the job"), this);
    pbPause = runButton(QStringLiteral("pbPause"), tr("Pause"), tr("Pause / Resume the running job"), this);
    pbResetCounter = runButton(QStringLiteral("pbResetCounter"), tr("Reset Count"), tr("Reset repeat count"), this);
    pbResetCounter->setMaximumHeight(QWIDGETSIZE_MAX);
    cbContinuous = optionBox(QStringLiteral("cbContinuous"), tr("Run Continuously"),
                             tr("Run until stop or pause is pressed"), this);
    lbCounter = new QLabel(tr("Count:"), this);
    lbCounter->setObjectName(QStringLiteral("lbCounter"));
    lbCounter->setToolTip(tr("Current full job cycles that have occurred "));
    cbRepeat = optionBox(QStringLiteral("cbRepeat"), tr("Repeat"), tr("Repeat job the specified number of times"), this);
    sbRepeatCount = countBox(QStringLiteral("sbRepeatCount"), tr("Job repeat count"), this);
    const QString stopAtTip =
        tr("When the count gets to this number, halt operation - Useful for externally triggered jobs");
    cbStopAt = optionBox(QStringLiteral("cbStopAt"), tr("Stop At"), stopAtTip, this);
    sbStopAt = countBox(QStringLiteral("sbStopAt"), stopAtTip, this);
    lblModeStatus = new QLabel(tr("Mode Status Here"), this);
    lblModeStatus->setObjectName(QStringLiteral("lblModeStatus"));
    QFont bold = lblModeStatus->font();
    bold.setWeight(QFont::Bold);
    lblModeStatus->setFont(bold);
    lblModeStatus->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    closeButton = buttons->button(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             pbFrame, pbOFrame, pbCFrame, cbIndividually, cbImageBounds, cbOutsideOnly, cbToolLayersOnly, pbStart,
             pbStop, pbPause, pbResetCounter, cbContinuous, cbRepeat, cbStopAt})
        b->setFocusPolicy(Qt::StrongFocus);

    auto* modes = new QVBoxLayout;
    for (QPushButton* b : {pbFrame, pbOFrame, pbCFrame})
        modes->addWidget(b);
    auto* options = new QGridLayout;
    options->addWidget(cbIndividually, 0, 0);
    options->addWidget(cbImageBounds, 0, 1);
    options->addWidget(cbOutsideOnly, 2, 0);
    options->addWidget(cbToolLayersOnly, 2, 1);
    options->addWidget(pbStart, 5, 0, 1, 2);
    options->addWidget(pbStop, 7, 0);
    options->addWidget(pbPause, 7, 1);
    options->addWidget(pbResetCounter, 8, 1);
    options->addWidget(cbContinuous, 9, 0);
    options->addWidget(lbCounter, 9, 1);
    options->addWidget(cbRepeat, 10, 0);
    options->addWidget(sbRepeatCount, 10, 1);
    options->addWidget(cbStopAt, 11, 0);
    options->addWidget(sbStopAt, 11, 1);
    auto* grid = new QGridLayout(this);
    grid->addLayout(modes, 0, 0);
    grid->addLayout(options, 0, 1);
    grid->addWidget(lblModeStatus, 1, 0, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    const QWidget* order[] = {pbFrame, pbOFrame,  pbCFrame, cbIndividually, cbOutsideOnly,  cbImageBounds, cbToolLayersOnly,
                              pbStart, pbStop,    pbPause,  pbResetCounter, cbContinuous,   cbRepeat,      sbRepeatCount};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

void FrameAdvanced::installArrowKeys()
{
    arrowKeys = new ArrowKeyHandler(this, this);
    for (QWidget* w : std::initializer_list<QWidget*>{pbCFrame, pbFrame, pbOFrame, pbPause, pbStart, pbStop,
                                                      cbIndividually, cbOutsideOnly, cbImageBounds, cbContinuous,
                                                      cbRepeat, cbStopAt, pbResetCounter, closeButton})
        w->installEventFilter(arrowKeys);
}

void FrameAdvanced::restoreOptions()
{
    const Preferences* prefs = road.appContext().preferences();
    const Preferences defaults;
    const Preferences& p = prefs ? *prefs : defaults;
    cbIndividually->setChecked(p.Frame_Individually);
    cbOutsideOnly->setChecked(p.Frame_OutsideOnly);
    cbImageBounds->setChecked(p.Frame_ImageBounds);
    cbToolLayersOnly->setChecked(p.Frame_ToolsOnly);
    setFrameMode(p.Frame_Mode);
}

void FrameAdvanced::storeOptions()
{
    Preferences* prefs = road.appContext().preferences();
    if (!prefs)
        return;
    prefs->Frame_Individually = cbIndividually->isChecked();
    prefs->Frame_OutsideOnly = cbOutsideOnly->isChecked();
    prefs->Frame_ImageBounds = cbImageBounds->isChecked();
    if (rememberToolsOnly)
        prefs->Frame_ToolsOnly = cbToolLayersOnly->isChecked();
    prefs->Frame_Mode = frameMode;
}

void FrameAdvanced::setShapes(const QList<Shape*>& shapes, const QSet<Shape*>& copies)
{
    inputShapes = shapes;
    generatedCopies = copies;
    cylinderWarp.reset();
    cylinderEnabled = false;
    if (driver) {
        const CylinderCorrectionArea::Settings cylinder = CylinderCorrectionArea::settingsOf(*driver);
        cylinderEnabled = cylinder.enabled;
        cylinderAxis = cylinder.axis;
        if (cylinder.enabled) {
            const UserDevice* device = road.appContext().currentDevice();
            const bool galvo = driver->IsGalvo();
            const float field = galvo && device ? std::max(device->Width, device->Height) : 0.0f;
            cylinderWarp = std::make_unique<CylinderWarp>(galvo, cylinder.axis, cylinder.diameter, cylinder.convex,
                                                          cylinder.focus, field);
        }
    }
    lastSentOutline = nullptr;
    rebuildFrame();
    cbImageBounds->setEnabled(outlines.hasBitmaps);
    cbToolLayersOnly->setEnabled(!outlines.toolContour.isEmpty());
    selectActiveOutline();
}

void FrameAdvanced::configure(bool move, bool scaling, bool rotating, bool toShapes, bool repeatControls)
{
    allowMove = move;
    allowScale = scaling;
    allowRotate = rotating;
    applyToShapes = toShapes;
    showRepeatControls = repeatControls;
    if (showRepeatControls)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{cbContinuous, cbRepeat, lbCounter, sbRepeatCount,
                                                      pbResetCounter, cbStopAt, sbStopAt}) {
        w->setEnabled(false);
        w->hide();
    }
}

void FrameAdvanced::setFrameMode(int mode)
{
    // 0 is a stored choice of no mode: no button is checked and the pointer
    // traces the bounding box; anything else outside the three is bounds.
    if (mode < 0 || mode > 3)
        mode = 1;
    frameMode = mode;
    pbFrame->setChecked(mode == 1);
    pbOFrame->setChecked(mode == 2);
    pbCFrame->setChecked(mode == 3);
    cbIndividually->setEnabled(mode != 3);
    cbOutsideOnly->setEnabled(mode == 3);
    selectActiveOutline();
}

void FrameAdvanced::frameToolLayersOnly()
{
    rememberToolsOnly = false;
    cbToolLayersOnly->setChecked(true);
    selectActiveOutline();
}

void FrameAdvanced::rebuildFrame()
{
    if (inputShapes.isEmpty())
        return;
    setEvaluateVariableText(true);
    if (ProjectDocument* document = road.appContext().document())
        document->UpdateVariableShapes();
    imageBounds = cbImageBounds->isEnabled() && cbImageBounds->isChecked();
    FrameOutlines::Input input;
    input.generatedCopies = generatedCopies;
    input.imageBounds = imageBounds;
    // The points are kept relative to the move the shapes carry; shapes that
    // were not moved (applyToShapes off) keep their own places.
    builtNudge = applyToShapes ? nudge : Point2();
    input.storedRelativeTo = builtNudge;
    input.cylinderWarp = cylinderWarp.get();
    input.cylinderAxis = cylinderAxis;
    outlines.build(inputShapes, input);
    builtScale = scale;
    builtRotation = rotation;
    activeOutline = nullptr;
    selectActiveOutline();
}

void FrameAdvanced::selectActiveOutline()
{
    activeOutline = outlines.select(FrameOutlines::Mode(frameMode), cbIndividually->isChecked(),
                                    cbOutsideOnly->isChecked(), cbToolLayersOnly->isChecked());
}

void FrameAdvanced::updateCounter()
{
    lbCounter->setText(tr("Count: %0", "job repeat count").arg(frameRepeatCount));
    updateStartRule();
}

void FrameAdvanced::updateStartRule()
{
    pbStart->setEnabled(!(cbStopAt->isChecked() && frameRepeatCount >= sbStopAt->value()));
}

void FrameAdvanced::updateModeStatus()
{
    lblModeStatus->clear();
    lblModeStatus->setStyleSheet(appThemeStyleSheets().styleSheet(QStringLiteral("LabelStatusNormal")));
    if (!driver)
        return;
    const DisplayUnits& units = road.appContext().machine().controlUnits();
    const auto length = [&](float mm) {
        return QString::number(double(mm * units.distanceFactor), 'g', 6) + units.unitAbbrev;
    };
    const CylinderCorrectionArea::Settings cylinder = CylinderCorrectionArea::settingsOf(*driver);
    rotaryOffset = Point2();
    const QString success = appThemeStyleSheets().styleSheet(QStringLiteral("LabelStatusSuccess"));
    if (cylinder.enabled) {
        lblModeStatus->setText(tr("Cylinder Correction Enabled: Ø %1, Mirror Dist: %2, %3, %4",
                                  "Mirror Dist is short for Mirror Distance")
                                   .arg(length(cylinder.diameter), length(cylinder.focus),
                                        cylinder.axis != 0 ? tr("Y axis") : tr("X axis"),
                                        cylinder.convex ? tr("Convex") : tr("Concave")));
        lblModeStatus->setStyleSheet(success);
        return;
    }
    bool rotary = false;
    int axis = 1;
    float steps = 360.0f;
    float diameter = 50.0f;
    driver->LoadRotarySettings(&rotary, &axis, &steps, &diameter);
    if (!rotary)
        return;
    lblModeStatus->setText(tr("Rotary Enabled: Ø %1, %2 steps/rotation")
                               .arg(length(diameter), QString::number(double(steps), 'g', 6)));
    lblModeStatus->setStyleSheet(success);
    GalvoRotaryConfig galvoRotary;
    const UserDevice* device = road.appContext().currentDevice();
    if (!driver->IsGalvo() || !device || !driver->LoadGalvoRotarySettings(galvoRotary))
        return;
    // Only the two axes have a centre to offset from; another setting leaves the pointer centred.
    if (galvoRotary.axis != 0 && galvoRotary.axis != 1)
        return;
    const Point2 centre(device->Width / 2.0f, device->Height / 2.0f);
    const float middle = galvoRotary.axis == 0 ? centre.x : centre.y;
    const float c = galvoRotary.outputCenter == -1.0f ? middle : galvoRotary.outputCenter;
    (galvoRotary.axis == 0 ? rotaryOffset.x : rotaryOffset.y) = c - middle;
}

void FrameAdvanced::keyPressEvent(QKeyEvent* event)
{
    const Preferences* prefs = road.appContext().preferences();
    const KeySteps step = keySteps(prefs);
    const Point2 mirror = prefs ? prefs->mirrorPoint(Point2(1.0f, 1.0f)) : Point2(1.0f, 1.0f);
    const float sx = mirror.x < 0.0f ? -1.0f : 1.0f;
    const float sy = mirror.y < 0.0f ? -1.0f : 1.0f;
    switch (event->key()) {
    case Qt::Key_Left:
        applyNudge({-step.move * sx, 0.0f}, scale, rotation);
        return;
    case Qt::Key_Right:
        applyNudge({step.move * sx, 0.0f}, scale, rotation);
        return;
    case Qt::Key_Up:
        applyNudge({0.0f, step.move * sy}, scale, rotation);
        return;
    case Qt::Key_Down:
        applyNudge({0.0f, -step.move * sy}, scale, rotation);
        return;
    case Qt::Key_PageUp:
        if (allowScale)
            applyNudge({}, scale + step.scale, rotation);
        return;
    case Qt::Key_PageDown:
        if (allowScale)
            applyNudge({}, scale - step.scale, rotation);
        return;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        if (allowRotate)
            applyNudge({}, scale, rotation - step.rotation);
        return;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        if (allowRotate)
            applyNudge({}, scale, rotation + step.rotation);
        return;
    case Qt::Key_F1:
        setFrameMode(frameMode % 3 + 1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool FrameAdvanced::nudgeStaysInWorkArea(const Point2& delta) const
{
    // The outline bounds are kept relative to the nudge, as the points are.
    const Point2 bed = road.appContext().project().workspace().activeSize;
    const Point2 at = Point2(outlines.outlineBounds.x, outlines.outlineBounds.y) + nudge + delta;
    return at.x >= 0.0f && at.y >= 0.0f && at.x + outlines.outlineBounds.w <= bed.x &&
           at.y + outlines.outlineBounds.h <= bed.y;
}

void FrameAdvanced::applyNudge(const Point2& delta, float newScale, float newRotation)
{
    if (!allowMove || !nudgeStaysInWorkArea(delta))
        return;
    lastSentOutline = nullptr;
    nudge += delta;
    if (allowScale)
        scale = newScale < minimumScale ? 1.0f : newScale;
    if (allowRotate)
        rotation = newRotation;
    clearPendingEdits();
    if (!applyToShapes)
        return;
    makePendingEdits();
    dropBuiltJob();
    if (cylinderWarp || scale != builtScale || rotation != builtRotation)
        rebuildFrame();
}

void FrameAdvanced::clearPendingEdits()
{
    // Taken back newest first: the move, the scale, the rotation.
    for (UndoNode* edit : std::initializer_list<UndoNode*>{pendingMove.get(), pendingScale.get(), pendingRotate.get()})
        if (edit)
            edit->undo();
    pendingMove.reset();
    pendingScale.reset();
    pendingRotate.reset();
}

void FrameAdvanced::makePendingEdits()
{
    QList<Shape*>& shapes = outlines.movableShapes;
    if (shapes.isEmpty())
        return;
    Rect2 bounds = shapes.first()->Bounds();
    for (Shape* shape : shapes)
        bounds.unite(shape->Bounds());
    const Point2 centre(bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f);
    if (rotation != 0.0f)
        pendingRotate = std::make_unique<UndoRotateShapes>(shapes, rotation, centre);
    if (scale != 1.0f)
        pendingScale = std::make_unique<UndoScaleShapes>(shapes, Point2(scale, scale), centre);
    if (nudge != Point2())
        pendingMove = std::make_unique<UndoMoveShapes>(shapes, nudge);
}

void FrameAdvanced::dropBuiltJob()
{
    builtJob.reset();
}

void FrameAdvanced::on_FrameAdvanced_finished(int)
{
    if (driver && !running)
        driver->StopMarking();
}

void FrameAdvanced::on_pbFrame_clicked()
{
    setFrameMode(1);
}

void FrameAdvanced::on_pbOFrame_clicked()
{
    setFrameMode(2);
}

void FrameAdvanced::on_pbCFrame_clicked()
{
    setFrameMode(3);
}

void FrameAdvanced::on_cbIndividually_stateChanged(int)
{
    selectActiveOutline();
}

void FrameAdvanced::on_cbOutsideOnly_stateChanged(int)
{
    selectActiveOutline();
}

void FrameAdvanced::on_cbToolLayersOnly_stateChanged(int)
{
    selectActiveOutline();
}

void FrameAdvanced::on_cbRepeat_stateChanged(int)
{
    if (cbRepeat->isChecked())
        cbStopAt->setChecked(false);
    sbRepeatCount->setEnabled(cbRepeat->isChecked());
    updateStartRule();
}

void FrameAdvanced::on_cbStopAt_stateChanged(int)
{
    if (cbStopAt->isChecked())
        cbRepeat->setChecked(false);
    sbStopAt->setEnabled(cbStopAt->isChecked());
    updateStartRule();
}

void FrameAdvanced::on_pbResetCounter_clicked()
{
    frameRepeatCount = 0;
    updateCounter();
}

void FrameAdvanced::on_cbImageBounds_stateChanged(int state)
{
    if (!driver)
        return;
    // The pointer rests at one point while the outlines are built again.
    driver->SetFramePath(FramePointList{{Point2(0.0f, 0.0f)}}, driverOffset(), false);
    lastSentOutline = nullptr;
    imageBounds = state == Qt::Checked;
    rebuildFrame();
}
