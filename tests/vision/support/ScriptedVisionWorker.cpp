#include "ScriptedVisionWorker.h"

#include "frames/VisionFrameData.h"

#include <QMutexLocker>

ScriptedVisionWorker::ScriptedVisionWorker() = default;

QStringList ScriptedVisionWorker::calls() const
{
    QMutexLocker lock(&mutex);
    return recorded;
}

void ScriptedVisionWorker::note(const QString& call)
{
    QMutexLocker lock(&mutex);
    recorded.append(call);
}

void ScriptedVisionWorker::answerStarted()
{
    QMetaObject::invokeMethod(this, [this] { emit started(&modeList); }, Qt::QueuedConnection);
}

void ScriptedVisionWorker::answerFinished()
{
    QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
}

void ScriptedVisionWorker::sendFrame(int mode, int number)
{
    QMetaObject::invokeMethod(
        this,
        [this, mode, number] {
            QImage picture(8, 8, QImage::Format_Grayscale8);
            picture.fill(number);
            emitFrame(mode, std::make_shared<VisionFrameData>(picture));
        },
        Qt::QueuedConnection);
}

void ScriptedVisionWorker::start()
{
    note("start");
    if (answersStart)
        emit started(&modeList);
}

void ScriptedVisionWorker::cancelStart()
{
    note("cancelStart");
}

void ScriptedVisionWorker::stop()
{
    note("stop");
    if (answersStop)
        emit finished();
}

void ScriptedVisionWorker::startMode(int mode)
{
    note(QStringLiteral("startMode %1").arg(mode));
}

void ScriptedVisionWorker::stopMode(int mode)
{
    note(QStringLiteral("stopMode %1").arg(mode));
}

void ScriptedVisionWorker::accepted(void* token)
{
    note("accepted");
    VisionWorker::accepted(token);
}

void ScriptedVisionWorker::requestSettings()
{
    note("requestSettings");
    emit cameraSettings({{"exposure", {{"value", 5}}}});
}
