#pragma once

#include <QList>
#include <QObject>

#include <functional>

// Runs a reaction when one of the listed application events reaches the
// watched object, before the object's own handling (which still runs). Lets
// a concern of the main window follow events without a step in its router.
class LaserEventWatcher : public QObject
{
public:
    LaserEventWatcher(QObject* watched, QList<int> codes, std::function<void()> reaction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<int> codes;
    // hook-given: by the watcher's maker
    std::function<void()> reaction;
};
