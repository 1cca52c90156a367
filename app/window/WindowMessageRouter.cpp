#include "window/WindowMessageRouter.h"

#include "prefs/Preferences.h"
#include "console/ConsoleWidget.h"

#include "laser/framework/Protocol.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

WindowMessageRouter::WindowMessageRouter(QObject* parent)
    : QObject(parent),
      connectionLostText(QCoreApplication::translate("gcode_thread", "Connection lost"))
{
    // Tag 0 is the untagged queue itself; the first sender stands for "no
    // driver yet", so that currentSender() always exists.
    senders.push_back(std::make_unique<TaggedMessageSender>(messageQueue, 1));
    schedule = [this](int delayMs, std::function<void()> work) { QTimer::singleShot(delayMs, this, std::move(work)); };
}

QStringList WindowMessageRouter::emptyHooks() const
{
    return hookGaps("WindowMessageRouter", {{"raiseConsole", bool(raiseConsole)}, {"showNotice", bool(showNotice)}});
}

WindowMessageRouter::~WindowMessageRouter() = default;

ProtocolMsgCallback* WindowMessageRouter::newDriverSender()
{
    const quint64 tag = senders.back()->tag() + 1;
    senders.push_back(std::make_unique<TaggedMessageSender>(messageQueue, tag));
    return senders.back().get();
}

bool WindowMessageRouter::isStale(const QueuedProtocolMessage& message) const
{
    return message.sender != 0 && message.sender != senders.back()->tag();
}

void WindowMessageRouter::drain(Protocol* driver)
{
    if (!driver)
        return; // kept until a driver is there to read them
    while (const std::optional<QueuedProtocolMessage> message = messageQueue.takeNext())
        route(*message, driver);
}

void WindowMessageRouter::route(const QueuedProtocolMessage& message, Protocol* driver)
{
    if (isStale(message)) {
        if (console)
            console->addMessage(message.text, message.level);
        return;
    }
    if (driver->SupportsConsole()) {
        routeToConsole(message, driver);
        return;
    }
    if (statusLabel)
        statusLabel->setText(message.text);
}

void WindowMessageRouter::routeToConsole(const QueuedProtocolMessage& message, Protocol* driver)
{
    const int level = message.level;
    if (level >= MsgError) {
        if (!driver->IsJogLimitError(message.text) && raiseConsole)
            raiseConsole();
    } else if (level == MsgStatus) {
        if (statusLabel)
            statusLabel->setText(message.text);
    } else if (level == MsgWorkAreaMismatch) {
        scheduleNotice(Notice::SizeMismatch);
    } else if (level == MsgWorkOffsets) {
        scheduleNotice(Notice::WorkOffsets);
    }
    if (console)
        console->addMessage(message.text, level);
    if (!prefs)
        return;
    if (prefs->ShowAlarm2Helper && message.text == QLatin1String("ALARM:2"))
        scheduleNotice(Notice::Alarm2);
    else if (prefs->ShowConnectionLostHelper && message.text == connectionLostText)
        scheduleNotice(Notice::ConnectionLost);
}

void WindowMessageRouter::setPreferences(const Preferences* record)
{
    prefs = record;
}

void WindowMessageRouter::scheduleNotice(Notice notice)
{
    if (showNotice)
        schedule(noticeDelayMs, [this, notice] { showNotice(notice); });
}
