#include "move/JogWidget.h"

#include "context/MachineSession.h"

#include "base/DisplayUnits.h"
#include "move/Core_MachineControl.h"
#include "machinehead/ToolModel.h"
#include "widgets/UnitSpinBoxes.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

JogWidget::JogWidget(MachineSession& machine, Core_MachineControl* machineControl, QWidget* parent)
    : QWidget(parent), machine(machine), control(machineControl)
{
    yPos = makeButton(tr("Jog Y+"), ":/res/icons/arrow-141-up-128.png", &JogWidget::onYRearClicked);
    yNeg = makeButton(tr("Jog Y-"), ":/res/icons/arrow-203-down-128.png", &JogWidget::onYFrontClicked);
    xNeg = makeButton(tr("Jog X-"), ":/res/icons/arrow-88-left-128.png", &JogWidget::onLeftClicked);
    xPos = makeButton(tr("Jog X+"), ":/res/icons/arrow-24-right-128.png", &JogWidget::onRightClicked);
    home = makeButton(tr("Home"), ":/res/icons/home-3-128.png", &JogWidget::onHomeXYClicked);
    zNeg = makeButton(tr("Jog Z-"), ":/res/icons/arrow-down-6-128.png", &JogWidget::onJogZNegClicked);
    zPos = makeButton(tr("Jog Z+"), ":/res/icons/arrow-up-6-128.png", &JogWidget::onJogZPosClicked);
    distance = makeBox(0.1, 100, 1, 10);
    zDistance = makeBox(0.1, 30, 0.1, 1);
    speed = makeBox(0, 1000, 0.8333, 0);
    buildLayout();
    applyUnits();
}

QPushButton* JogWidget::makeButton(const QString& tip, const char* icon, void (JogWidget::*slot)())
{
    auto* button = new QPushButton(this);
    button->setToolTip(tip);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(20, 18));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

QDoubleSpinBox* JogWidget::makeBox(double min, double max, double step, double value)
{
    auto* box = new QDoubleSpinBox(this);
    box->setMinimumWidth(60);
    box->setAlignment(Qt::AlignCenter);
    box->setDecimals(1);
    box->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

void JogWidget::buildLayout()
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(4);
    row->setContentsMargins(0, 8, 0, 8);
    auto* pad = new QGridLayout;
    pad->setSpacing(2);
    pad->addWidget(yPos, 0, 2);
    pad->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    pad->addWidget(xNeg, 1, 1);
    pad->addWidget(home, 1, 2);
    pad->addWidget(xPos, 1, 3);
    pad->addWidget(zNeg, 2, 1);
    pad->addWidget(yNeg, 2, 2);
    pad->addWidget(zPos, 2, 3);
    row->addLayout(pad);
    auto* boxes = new QGridLayout;
    boxes->setContentsMargins(8, 0, 8, 0);
    boxes->setColumnStretch(0, 1);
    const QString captions[] = {tr("Distance"), tr("Z-Distance"), tr("Speed")};
    QDoubleSpinBox* rowBoxes[] = {distance, zDistance, speed};
    QLabel** units[] = {&distanceUnit, &zDistanceUnit, &speedUnit};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(captions[i], this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        caption->setMaximumHeight(40);
        boxes->addWidget(caption, i, 0);
        boxes->addWidget(rowBoxes[i], i, 1);
        *units[i] = new QLabel(this);
        boxes->addWidget(*units[i], i, 2);
    }
    row->addLayout(boxes);
    row->addStretch();
}

void JogWidget::applyUnits()
{
    const DisplayUnits& units = machine.controlUnits();
    const ToolSettings& settings = machine.tools().settings();
    setupDistanceSpinBox(units, distance, settings.jogStepXY(), 0, 100, 1, 1);
    setupDistanceSpinBox(units, zDistance, settings.jogStepZ(), 0, 10, 1, 1);
    setupSpeedSpinBox(units, speed, settings.jogSpeedXY(), 0, 1000, 0.8333, 1);
    distanceUnit->setText(units.unitAbbrev);
    zDistanceUnit->setText(units.unitAbbrev);
    speedUnit->setText(units.speedUnitShort);
}

void JogWidget::jogXY(int dx, int dy)
{
    ToolSettings& settings = machine.tools().settings();
    const float oldStep = settings.jogStepXY();
    // While the driver's default speed is asked for, the box's speed is not
    // used and the stored one is left alone.
    const bool defaultSpeed = settings.useDefaultSpeed();
    const float oldSpeed = settings.jogSpeedXY();
    const DisplayUnits& units = machine.controlUnits();
    const float mm = float(distance->value()) / units.distanceFactor;
    const float mmPerSecond = defaultSpeed ? 0.0f : float(speed->value()) / units.speedFactor;
    emit aboutToJog();
    if (control)
        control->jogRelative(mm * float(dx), mm * float(dy), mmPerSecond);
    settings.setJogStepXY(oldStep, nullptr);
    if (!defaultSpeed)
        settings.setJogSpeedXY(oldSpeed, nullptr);
}

void JogWidget::jogZ(int dir)
{
    ToolSettings& settings = machine.tools().settings();
    const float oldStep = settings.jogStepZ();
    const float mm = float(zDistance->value()) / machine.controlUnits().distanceFactor;
    emit aboutToJog();
    if (control)
        control->jogRelativeZ(mm * float(dir));
    settings.setJogStepZ(oldStep, nullptr);
}

void JogWidget::onYRearClicked() { jogXY(0, 1); }
void JogWidget::onYFrontClicked() { jogXY(0, -1); }
void JogWidget::onRightClicked() { jogXY(1, 0); }
void JogWidget::onLeftClicked() { jogXY(-1, 0); }
void JogWidget::onJogZNegClicked() { jogZ(-1); }
void JogWidget::onJogZPosClicked() { jogZ(1); }

void JogWidget::onHomeXYClicked()
{
    emit aboutToJog();
    if (control)
        control->HomeXY_clicked();
}
