#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (logout, `kill`, Ctrl+C in a terminal) end the
// process without a close event. While one of these objects exists, the three
// signals are caught: the handler only writes the signal number into a pipe,
// and the event loop reads it and emits `shutdownRequested`, so the window can
// bring the machine to rest, copy its work aside and quit on the GUI thread.
// At most one exists at a time; the previous handlers come back when it goes.
class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // False when the pipe or the handlers could not be set up.
    bool isInstalled() const { return installed; }

signals:
    void shutdownRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* notifier = nullptr;
    bool installed = false;
};
