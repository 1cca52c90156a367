#include "vendor/Vexlar2TestFire.h"

#include "context/MachineSession.h"
#include "macros/MacroEditDialog.h"
#include "macros/MacroSend.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolMsgCallback.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A macro's job may still hold the driver when the beam must go off: the off
// line waits for it as long as the hand controls' test fire does.
constexpr int fireOffWaitMs = 2000;
constexpr int fireOffPollMs = 20;

QString testFireMacroName(int index) { return QStringLiteral("Macro") + QChar(u'A' + index); }
QString macroLabelKey(int index) { return testFireMacroName(index) + QStringLiteral("_Label"); }
QString macroContentKey(int index) { return testFireMacroName(index) + QStringLiteral("_Content"); }

QString readMacroText(const UserDevice* device, const QString& key)
{
    QString value;
    if (device)
        readJsonString(device->Settings, QLatin1StringView(key.toLatin1()), value);
    return value;
}

} // namespace

Vexlar2TestFire::Vexlar2TestFire(MachineSession& machine, QWidget* parent)
    : QDialog(parent), machine(machine)
{
    setObjectName(QStringLiteral("Vexlar2TestFire"));
    setWindowTitle(tr("Dialog"));
    resize(324, 295);
    auto* column = new QVBoxLayout(this);

    pbFireLaser = new QPushButton(tr("Laser off"), this);
    pbFireLaser->setObjectName(QStringLiteral("pbFireLaser"));
    pbFireLaser->setCheckable(true);
    pbFireLaser->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    column->addWidget(pbFireLaser, 1);

    auto* powerRow = new QHBoxLayout;
    powerRow->addStretch(1);
    auto* powerLabel = new QLabel(tr("Power"), this);
    powerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    powerRow->addWidget(powerLabel);
    sbLaserValue = new QDoubleSpinBox(this);
    sbLaserValue->setObjectName(QStringLiteral("sbLaserValue"));
    sbLaserValue->setDecimals(2);
    sbLaserValue->setRange(0.0, 100.0);
    sbLaserValue->setSingleStep(0.01);
    powerRow->addWidget(sbLaserValue);
    powerRow->addStretch(1);
    column->addLayout(powerRow, 1);

    auto* macros = new QGridLayout;
    macros->setContentsMargins(0, 10, 0, 0);
    for (int i = 0; i < macroCount; ++i) {
        auto* button = new QPushButton(tr("Macro"), this);
        button->setObjectName(QStringLiteral("pb") + testFireMacroName(i));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // A, B, C / D, E, F / G in the middle.
        const int row = i / 3;
        macros->addWidget(button, row, i == macroCount - 1 ? 1 : i % 3);
        connect(button, &QPushButton::clicked, this, [this, i] { runMacro(i); });
        connect(button, &QPushButton::customContextMenuRequested, this, [this, i] { editMacro(i); });
        macroButtons[i] = button;
    }
    column->addLayout(macros);
    column->addSpacing(18);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);

    QMetaObject::connectSlotsByName(this);
}

Vexlar2TestFire::~Vexlar2TestFire()
{
    switchFireOff();
}

QByteArray Vexlar2TestFire::fireCommand(float power)
{
    // A NaN is no 0: it is sent as it reads, and the controller refuses it.
    const QByteArray value = power != 0.0f || std::isnan(power) ? QByteArray::number(double(power), 'g', 6)
                                                                : QByteArrayLiteral("off");
    return "fire " + value + '\n';
}

Protocol* Vexlar2TestFire::driver() const
{
    return protocol && protocol == machine.driver() ? protocol : nullptr;
}

void Vexlar2TestFire::fire(float power)
{
    if (Protocol* p = driver())
        p->SendCommand(fireCommand(power), false);
}

void Vexlar2TestFire::switchFireOff()
{
    {
        const QSignalBlocker blocker(pbFireLaser);
        pbFireLaser->setChecked(false);
        pbFireLaser->setText(QStringLiteral("Laser off"));
    }
    sendFireOff(true);
}

void Vexlar2TestFire::sendFireOff(bool waitForAnswer)
{
    Protocol* p = driver();
    if (!p)
        return;
    // The driver refuses a line while the one before (the fire on, a
    // macro's job) is still out: the off waits for it rather than being lost.
    QElapsedTimer waited;
    waited.start();
    while (p->IsBusy() && p->IsConnected() && waited.elapsed() < fireOffWaitMs)
        QThread::msleep(fireOffPollMs);
    if (!p->SendCommand(fireCommand(0.0f), waitForAnswer))
        qWarning("Test fire: the controller did not take \"fire off\"");
}

void Vexlar2TestFire::showEvent(QShowEvent* event)
{
    refreshMacroLabels();
    QDialog::showEvent(event);
}

void Vexlar2TestFire::on_pbFireLaser_clicked(bool checked)
{
    // The state texts are not translated.
    pbFireLaser->setText(checked ? QStringLiteral("Laser FIRING") : QStringLiteral("Laser off"));
    if (checked)
        fire(float(sbLaserValue->value()));
    else
        sendFireOff(false);
}

void Vexlar2TestFire::on_sbLaserValue_valueChanged(double power)
{
    if (pbFireLaser->isChecked())
        fire(float(power));
}

void Vexlar2TestFire::refreshMacroLabels()
{
    for (int i = 0; i < macroCount; ++i) {
        QString label = testFireMacroName(i);
        if (device)
            readJsonString(device->Settings, QLatin1StringView(macroLabelKey(i).toLatin1()), label);
        macroButtons[i]->setText(label);
    }
}

void Vexlar2TestFire::runMacro(int index)
{
    // Cleaned as the macro dock's are: the record may come from a bundle or a hand edit.
    Protocol* p = driver();
    QString refused;
    const QByteArray content = macroCommandText(readMacroText(device, macroContentKey(index)), p, refused);
    if (!refused.isEmpty() && p && p->messageCallback())
        p->messageCallback()->message(MsgError, tr("Cannot send macro %1. %2").arg(index + 1).arg(refused));
    if (content.isEmpty() || !p || p->IsBusy() || !p->IsConnected())
        return;
    p->SendJob(content, 0, true);
}

void Vexlar2TestFire::editMacro(int index)
{
    if (!device)
        return;
    DeviceMacro edited{readMacroText(device, macroLabelKey(index)), readMacroText(device, macroContentKey(index))};
    MacroEditDialog dialog(edited, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.getMacro(edited);
    writeJsonString(device->Settings, QLatin1StringView(macroLabelKey(index).toLatin1()), edited.label);
    writeJsonString(device->Settings, QLatin1StringView(macroContentKey(index).toLatin1()), edited.content);
    refreshMacroLabels();
}
