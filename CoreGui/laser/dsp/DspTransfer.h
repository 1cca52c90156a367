#pragma once

#include <QElapsedTimer>
#include <QString>

class ProgressReporter;

// What the three DSP transfers share: the proposed target name and the
// progress texts and updates of the packet loop.

// The name a job is stored under: the one proposed, else the document's
// target name, else the project file's base name (upper case when asked);
// "CORVANEX" for an untitled project. Every character the controller would
// misread becomes '_'; cut to the controller's limit.
QString proposedTargetName(const QString& proposed, bool upperCase, int limit);

// "Sending 12.50 Kb".
QString transferSizeLabel(qint64 total);
// "Sending 12.5 Kb - 0:07": the size and the time the rest takes at the rate so far.
QString transferRemainingLabel(qint64 total, qint64 sent, qint64 elapsedMs);
// "File send successful: 12 Kb @ 40.0 Kb/sec".
QString transferDoneMessage(qint64 total, qint64 elapsedMs);
QString transferFailedMessage();

// The progress of one transfer: 0 at the start, 1 − rest / total per packet;
// the label every 128th packet and the value every `valueEvery`th.
class DspTransferProgress
{
public:
    static constexpr int kRange = 10000;

    DspTransferProgress(qint64 total, int valueEvery);
    // After a packet of `size` bytes; returns the fraction sent.
    float packetDone(qint64 size, ProgressReporter* progress);
    qint64 elapsedMs() const { return clock.elapsed(); }

private:
    qint64 total;
    qint64 sent = 0;
    int packets = 0;
    int valueEvery;
    QElapsedTimer clock;
};
