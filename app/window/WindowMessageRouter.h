#pragma once

#include "base/SeamRegistry.h"
#include "laser/framework/ProtocolMessageQueue.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class ConsoleWidget;
class Preferences;
class Protocol;
class QLabel;

// The main window's side of the driver messages. Drivers and transports
// report from any thread into one queue; the window's poll drains it on the
// GUI thread and routes each message by its level: errors raise the console,
// status texts go to the status label, a size mismatch, work offsets, alarm 2
// and a lost connection open their notices a moment later.
//
// Every driver reports through its own tagged sender (newDriverSender). A
// message still queued from a released driver is shown in the console only,
// so its last "Connection lost" or alarm cannot open a notice about the
// device that replaced it.
class WindowMessageRouter : public QObject, public HookRecord
{
    Q_OBJECT
public:
    enum class Notice { Alarm2, ConnectionLost, SizeMismatch, WorkOffsets };
    // Runs work after a delay on the GUI thread (a single-shot timer unless
    // a test runs it at once).
    using Scheduler = std::function<void(int delayMs, std::function<void()> work)>;
    static constexpr int noticeDelayMs = 50;

    explicit WindowMessageRouter(QObject* parent = nullptr);
    ~WindowMessageRouter() override;

    ProtocolMessageQueue& queue() { return messageQueue; }
    // A sender for a driver about to be created; from now on only messages of
    // this sender (and untagged ones) count as the current driver's. The
    // sender lives as long as the router.
    ProtocolMsgCallback* newDriverSender();
    // The sender of the current driver (also for the console's own echo).
    ProtocolMsgCallback* currentSender() const { return senders.back().get(); }

    void setConsole(ConsoleWidget* widget) { console = widget; }
    void setStatusLabel(QLabel* label) { statusLabel = label; }
    void setConsoleRaiser(std::function<void()> raise) { raiseConsole = std::move(raise); }
    void setNoticeHandler(std::function<void(Notice)> handler) { showNotice = std::move(handler); }
    void setScheduler(Scheduler scheduler) { schedule = std::move(scheduler); }
    // The preferences that say which helpful notices are still wanted; none: no such notice.
    void setPreferences(const Preferences* record);
    // The console raiser and the notice handler, when not installed: unset,
    // an error would not raise the console and no notice would show.
    QStringList emptyHooks() const override;

    // Routes every queued message, oldest first, for the current driver.
    // The queue is locked only while one message is taken off.
    void drain(Protocol* driver);

private:
    void route(const QueuedProtocolMessage& message, Protocol* driver);
    void routeToConsole(const QueuedProtocolMessage& message, Protocol* driver);
    void scheduleNotice(Notice notice);
    bool isStale(const QueuedProtocolMessage& message) const;

    ProtocolMessageQueue messageQueue;
    std::vector<std::unique_ptr<TaggedMessageSender>> senders;
    ConsoleWidget* console = nullptr;
    QLabel* statusLabel = nullptr;
    std::function<void()> raiseConsole;
    std::function<void(Notice)> showNotice;
    Scheduler schedule; // hook-default: a single-shot timer
    QPointer<const Preferences> prefs;
    const QString connectionLostText;
};
