#include "laser/galvo/InputTrigger.h"

#include "base/DebugLogFlag.h"

#include <QDebug>

InputTrigger::InputTrigger(QString name, int hold, bool pulse, bool latched)
    : label(std::move(name)), holdMs(hold), pulseMode(pulse), latch(latched)
{
    clock.start();
}

void InputTrigger::moveTo(Stage next)
{
    if (debugLogFlag())
        qDebug().noquote() << label << QStringLiteral("Stage %1 - Go to Stage %2").arg(int(stage)).arg(int(next));
    stage = next;
}

void InputTrigger::update(bool on, qint64 nowMs)
{
    switch (stage) {
    case Stage::Idle:
        if (on) {
            since = nowMs;
            moveTo(Stage::Pressed);
        }
        break;
    case Stage::Pressed:
        if (!on) {
            moveTo(Stage::Idle); // too short
        } else if (nowMs - since > holdMs) {
            if (!pulseMode.load())
                fired.store(true);
            moveTo(Stage::Held);
        }
        break;
    case Stage::Held:
        if (!on) {
            if (pulseMode.load())
                fired.store(true);
            since = nowMs;
            moveTo(pulseMode.load() ? Stage::Idle : Stage::Releasing);
        }
        break;
    case Stage::Releasing:
        if (on) {
            moveTo(Stage::Held);
        } else if (nowMs - since > holdMs) {
            if (!latch)
                fired.store(false);
            moveTo(Stage::Idle);
        }
        break;
    }
}

bool InputTrigger::consume()
{
    return latch ? fired.exchange(false) : fired.load();
}

bool consumeGalvoThreadFlag(InputTrigger& trigger)
{
    return trigger.consume();
}
