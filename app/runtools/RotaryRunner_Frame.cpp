#include "runtools/RotaryRunner_Frame.h"
#include "ui_RotaryRunner_Frame.h"

#include "move/ArrowKeyHandler.h"

#include "laser/framework/Protocol.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

constexpr int frameWaitChecks = 50;
constexpr int frameWaitMs = 100;
constexpr int frameSettleMs = 30;

float frameNudgeAmount(Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (shift)
        return ctrl ? 10.0f : 5.0f;
    return ctrl ? 0.5f : 1.0f;
}

} // namespace

RotaryRunner_Frame::RotaryRunner_Frame(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::RotaryRunner_Frame>()), lastTarget(std::numeric_limits<int>::max())
{
    ui->setupUi(this);
    arrowKeys = new ArrowKeyHandler(this, this);
    ui->pbPrevSlice->installEventFilter(arrowKeys);
    ui->pbNextSlice->installEventFilter(arrowKeys);
}

RotaryRunner_Frame::~RotaryRunner_Frame()
{
    stopRedLight();
}

void RotaryRunner_Frame::done(int result)
{
    stopRedLight();
    QDialog::done(result);
}

void RotaryRunner_Frame::setAxis(int motorNumber, const GalvoRotaryConfig& settings, bool reloadDriveCurrents)
{
    motor = motorNumber;
    axisRecord = settings;
    reloadDrive = reloadDriveCurrents;
}

void RotaryRunner_Frame::setSlices(const QList<FrameSlice>& list)
{
    slices = list;
    for (qsizetype i = slices.size() - 1; i >= 0 && slices.size() > 1; --i) {
        if (slices[i].outline.isEmpty())
            slices.removeAt(i);
    }
    centreValue = 0.0f;
    centreOffset = 0.0f;
    centreMode = false;
}

void RotaryRunner_Frame::setCenterMode(const FrameSlice& line, float value, int axis)
{
    slices = {line};
    centreValue = value;
    centreOffset = 0.0f;
    centreAxis = axis;
    centreMode = true;
    ui->pbPrevSlice->setText(QStringLiteral("<<"));
    ui->pbNextSlice->setText(QStringLiteral(">>"));
    ui->pbPrevSlice->setToolTip(tr("Click to decrease  (hold Shift or Ctrl to adjust amount)"));
    ui->pbNextSlice->setToolTip(tr("Click to increase  (hold Shift or Ctrl to adjust amount)"));
}

void RotaryRunner_Frame::step(int delta, Qt::KeyboardModifiers modifiers)
{
    if (!centreMode)
        stopRedLight();
    if (slices.isEmpty())
        return;
    const int count = int(slices.size());
    index = ((index + delta) % count + count) % count;
    if (centreMode)
        nudgeCentre(delta, modifiers);
    else
        moveToSlice();
    startRedLight();
}

void RotaryRunner_Frame::nudgeCentre(int delta, Qt::KeyboardModifiers modifiers)
{
    const float width = workspaceWidth;
    centreOffset += float(delta) * frameNudgeAmount(modifiers);
    centreOffset = std::clamp(centreValue + centreOffset, 0.0f, std::max(width, 0.0f)) - centreValue;
    ui->lblStatus->setText(tr("Center offset = %0").arg(double(centre() * shownUnits.distanceFactor), 0, 'f', 2));
    if (protocol) {
        const Point2 shift = centreAxis == 0 ? Point2(centreOffset, 0.0f) : Point2(0.0f, centreOffset);
        protocol->SetFramePath(slices.first().outline, shift, false);
    }
}

template <class Test>
void RotaryRunner_Frame::waitWhile(Test test)
{
    for (int i = 0; i < frameWaitChecks && test(); ++i)
        QThread::msleep(frameWaitMs);
}

void RotaryRunner_Frame::moveToSlice()
{
    const int target = slices[index].targetSteps;
    if (!protocol || target == lastTarget)
        return;
    waitWhile([this] { return protocol->IsBusy(); });
    if (reloadDrive)
        protocol->LoadRotaryDriveSettings();
    if (!protocol->MoveMotor(motor, axisRecord.minSpeed, axisRecord.maxSpeed, axisRecord.accelTimeMs, target, false))
        return;
    lastTarget = target;
    QThread::msleep(frameSettleMs);
    ui->lblStatus->setText(tr("Framing segment %0 of %1").arg(index + 1).arg(slices.size()));
    waitWhile([this] { return protocol->IsMotorBusy() || protocol->IsBusy(); });
}

// The driver forgets the path with its frame state, so the slice's outline
// is handed over again after every reset.
void RotaryRunner_Frame::startRedLight()
{
    if (redLightTimer != 0)
        return;
    redLightTimer = startTimer(0, Qt::CoarseTimer);
    if (!protocol)
        return;
    protocol->ResetFramePath();
    if (!centreMode)
        protocol->SetFramePath(slices[index].outline, Point2(0.0f, 0.0f), false);
}

void RotaryRunner_Frame::stopRedLight()
{
    if (redLightTimer == 0)
        return;
    killTimer(redLightTimer);
    redLightTimer = 0;
    if (protocol)
        protocol->StopMarking();
}

void RotaryRunner_Frame::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    if (centreMode)
        startRedLight();
    step(0);
}

void RotaryRunner_Frame::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        step(-1, event->modifiers());
        return;
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
        step(1, event->modifiers());
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void RotaryRunner_Frame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != redLightTimer) {
        QDialog::timerEvent(event);
        return;
    }
    if (!protocol || !protocol->IsConnected())
        return;
    if (protocol->IsExternalStopTriggered())
        reject();
    else
        protocol->StartRedLightLoop();
}

void RotaryRunner_Frame::on_pbPrevSlice_clicked()
{
    step(-1, QGuiApplication::keyboardModifiers());
}

void RotaryRunner_Frame::on_pbNextSlice_clicked()
{
    step(1, QGuiApplication::keyboardModifiers());
}
