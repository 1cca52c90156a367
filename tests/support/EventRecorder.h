#pragma once

#include <QObject>
#include <QSet>
#include <QVector>

// Test receiver of application events: registers itself as the event target
// while it lives and records every LaserEvent code with its argument.
// Codes in `handled` are accepted (event() returns true), others refused, so a
// test can see that the sender returns the receiver's result.
class EventRecorder : public QObject
{
public:
    struct Received {
        int code;
        void* arg;
        bool hadArg;
    };

    EventRecorder();
    ~EventRecorder() override;

    QVector<Received> events;
    QSet<int> handled;

    QVector<int> codes() const;
    void clear() { events.clear(); }

protected:
    bool event(QEvent* e) override;
};
