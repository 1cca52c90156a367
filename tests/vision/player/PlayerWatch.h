#pragma once

#include "player/StreamPlayer.h"

#include "device/UserDeviceCamera.h"

#include <QObject>
#include <QStringList>

#include <memory>

// Records what a stream player emits, in order: "state N" for each
// connectionStateChanged, "changed" for stateChanged, "stream" for
// streamStateChanged, "placeholder <text>" for placeholder frames,
// "resolution", "calibration", "alignment", "modes"; live frames are counted.
class PlayerWatch
{
public:
    explicit PlayerWatch(Vision::StreamPlayer& player)
    {
        using Vision::StreamPlayer;
        QObject::connect(&player, &StreamPlayer::connectionStateChanged, &receiver, [this](Vision::ConnectionState s) {
            states.append(int(s));
            events.append(QStringLiteral("state %1").arg(int(s)));
        });
        QObject::connect(&player, &StreamPlayer::stateChanged, &receiver, [this] { events.append("changed"); });
        QObject::connect(&player, &StreamPlayer::streamStateChanged, &receiver, [this](Vision::StreamState s) {
            lastStream = s;
            events.append("stream");
        });
        QObject::connect(&player, &StreamPlayer::streamResolutionChanged, &receiver,
                         [this](QSize) { events.append("resolution"); });
        QObject::connect(&player, &StreamPlayer::calibrationStateChanged, &receiver,
                         [this](Vision::CalibrationState) { events.append("calibration"); });
        QObject::connect(&player, &StreamPlayer::alignmentStateChanged, &receiver,
                         [this](Vision::AlignmentState) { events.append("alignment"); });
        QObject::connect(&player, &StreamPlayer::modesAvailable, &receiver,
                         [this](QList<Vision::ModeInfo>, int) { events.append("modes"); });
        QObject::connect(&player, &StreamPlayer::visionFrameReady, &receiver, [this](VisionFrame frame) {
            if (frame && frame->placeholder) {
                placeholders.append(frame->text);
                placeholderSizes.append(frame->size);
                events.append("placeholder " + frame->text);
            } else if (frame) {
                ++live; // not kept: a held frame keeps the camera's buffer
            } else {
                ++empty;
            }
        });
    }

    // The events without the frequent "stream" and "changed" entries.
    QStringList mainEvents() const
    {
        QStringList list;
        for (const QString& event : events)
            if (event != "stream" && event != "changed" && event != "modes")
                list.append(event);
        return list;
    }
    // Every "state N" comes with exactly one "changed" (the player's relay,
    // connected first, so just before it) and is followed by "stream".
    bool transitionsAnnounced() const
    {
        for (int i = 0; i < events.size(); ++i)
            if (events[i].startsWith("state ")) {
                if (i < 1 || events[i - 1] != "changed" || i + 1 >= events.size() || events[i + 1] != "stream")
                    return false;
                if (i >= 2 && events[i - 2] == "changed")
                    return false;
            }
        return true;
    }
    void clear()
    {
        states.clear();
        events.clear();
        placeholders.clear();
        placeholderSizes.clear();
        live = 0;
        empty = 0;
    }
    // Nothing at all was emitted.
    bool silent() const { return events.isEmpty() && live == 0 && empty == 0; }

    QObject receiver;
    QList<int> states;
    QStringList events;
    QStringList placeholders;
    QList<QSize> placeholderSizes;
    int live = 0;
    int empty = 0;
    Vision::StreamState lastStream;
};

inline std::shared_ptr<UserDeviceCamera> usbRecord(const QString& id = {})
{
    auto record = std::make_shared<UserDeviceCamera>();
    record->setCameraType(CameraUsb);
    if (!id.isEmpty())
        record->setLastCamera(id, id);
    return record;
}

inline Vision::CameraTarget usbTarget(const QString& id)
{
    Vision::CameraTarget target;
    target.id = id;
    target.name = id;
    target.kind = Vision::CameraKind::Usb;
    return target;
}

constexpr int stateOf(Vision::ConnectionState state)
{
    return int(state);
}
constexpr int kDisconnected = stateOf(Vision::ConnectionState::Disconnected);
constexpr int kDisconnecting = stateOf(Vision::ConnectionState::Disconnecting);
constexpr int kConnecting = stateOf(Vision::ConnectionState::Connecting);
constexpr int kConnected = stateOf(Vision::ConnectionState::Connected);
constexpr int kWaiting = stateOf(Vision::ConnectionState::WaitingForDevice);

// Generous: sanitizer builds on a busy machine.
constexpr int playerWaitMs = 20000;
