#include "laser/dsp/DspTransfer.h"

#include "base/ProgressReporter.h"
#include "document/ProjectDocument.h"
#include "laser/framework/ControllerFileName.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kLabelEvery = 128;

QString ruidaText(const char* text)
{
    return QCoreApplication::translate("RuidaProtocol", text);
}

} // namespace

QString proposedTargetName(const QString& proposed, bool upperCase, int limit)
{
    QString name = proposed;
    const ProjectDocument* document = currentDocument();
    if (name.isEmpty() && document)
        name = QString::fromLatin1(document->sendName);
    if (name.isEmpty() && document) {
        name = QFileInfo(document->fileName).completeBaseName();
        if (upperCase)
            name = name.toUpper();
    }
    if (name.isEmpty() || name.compare(QLatin1String("<UNTITLED>"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("CORVANEX");
    return printableAsciiName(name).left(limit);
}

QString transferSizeLabel(qint64 total)
{
    return ruidaText("Sending %1 Kb").arg(QString::number(double(total) / 1024.0, 'f', 2));
}

QString transferRemainingLabel(qint64 total, qint64 sent, qint64 elapsedMs)
{
    const double bytesPerSecond = double(sent) / double(std::max<qint64>(1, elapsedMs)) * 1000.0;
    const qint64 seconds = qRound64(double(total - sent) / bytesPerSecond);
    return ruidaText("Sending %1 Kb - %2:%3")
        .arg(QString::number(double(total) / 1024.0))
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString transferDoneMessage(qint64 total, qint64 elapsedMs)
{
    const qint64 ms = std::max<qint64>(1, elapsedMs);
    return ruidaText("File send successful: %1 Kb @ %2 Kb/sec")
        .arg(total / 1024)
        .arg(QString::number(double(total) / 1024.0 * 1000.0 / double(ms), 'f', 1));
}

QString transferFailedMessage()
{
    return ruidaText("File send failed");
}

DspTransferProgress::DspTransferProgress(qint64 totalBytes, int every) : total(totalBytes), valueEvery(every)
{
    clock.start();
}

float DspTransferProgress::packetDone(qint64 size, ProgressReporter* progress)
{
    sent += size;
    ++packets;
    const float fraction = total > 0 ? float(1.0 - double(total - sent) / double(total)) : 1.0f;
    if (progress && packets % kLabelEvery == 0)
        progress->setLabel(transferRemainingLabel(total, sent, clock.elapsed()));
    if (progress && packets % valueEvery == 0)
        progress->report(int(fraction * kRange));
    return fraction;
}
