#include "camera/wizards/AutoVexlarCapture.h"

#include "laser/framework/Protocol.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

AutoVexlarCapture::AutoVexlarCapture(Protocol& driver, Sleep sleep, Clock clock)
    : driver(driver), sleep(std::move(sleep)), clock(std::move(clock))
{
    if (!this->sleep)
        this->sleep = [](int ms) { QThread::msleep(ulong(ms)); };
    if (!this->clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        this->clock = [timer] { return timer->elapsed(); };
    }
}

AutoVexlarCapture::Outcome AutoVexlarCapture::run()
{
    Outcome outcome;
    outcome.sent = driver.SendCommand(QByteArray(moveCommand), false);
    sleep(firstWaitMs);
    float x = 0.0f;
    float y = 0.0f;
    bool known = driver.GetPositionXY(&x, &y);
    outcome.arrived = known && x == targetX && y == targetY;
    const qint64 start = clock();
    while (driver.IsConnected() && !outcome.arrived && outcome.attempts < maxAttempts &&
           clock() - start < maxWaitMs) {
        sleep(attemptWaitMs);
        float readX = 0.0f;
        float readY = 0.0f;
        if (!driver.GetPositionXY(&readX, &readY)) {
            ++outcome.attempts;
            qDebug() << "getPos failed, attempt" << outcome.attempts;
            continue;
        }
        outcome.arrived = readX == targetX && readY == targetY;
        qDebug() << "pos:" << readX << readY << "arrived:" << outcome.arrived;
        // A head that stands still short of the target will not get there.
        if (known && readX == x && readY == y && !outcome.arrived) {
            ++outcome.attempts;
            qDebug() << "position static, attempt" << outcome.attempts;
        }
        known = true;
        x = readX;
        y = readY;
    }
    qDebug() << "capturing - attempts:" << outcome.attempts << "arrived:" << outcome.arrived;
    return outcome;
}
