#include "machine/PauseReportWatch.h"

#include "laser/framework/Protocol.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int watchTickMs = 20;
constexpr int watchTicks = 250; // five seconds for the controller to report

QString pauseText(bool paused)
{
    return paused ? QCoreApplication::translate("PauseReportWatch", "Resume")
                  : QCoreApplication::translate("PauseReportWatch", "Pause");
}

} // namespace

void togglePauseFollowingReport(QAbstractButton* button, const std::function<Protocol*()>& driver)
{
    Protocol* laser = driver();
    if (!laser || !button)
        return;
    const bool wantPaused = !laser->IsPaused();
    if (wantPaused)
        laser->Pause();
    else
        laser->Resume();
    // A second press starts a watch of its own for the state it asked.
    delete button->findChild<QTimer*>(QStringLiteral("pauseReportWatch"), Qt::FindDirectChildrenOnly);
    const auto reported = [button, driver, wantPaused] {
        Protocol* now = driver();
        if (!now || now->IsPaused() != wantPaused)
            return false;
        button->setText(pauseText(wantPaused));
        return true;
    };
    if (reported())
        return;
    auto* watch = new QTimer(button);
    watch->setObjectName(QStringLiteral("pauseReportWatch"));
    watch->setInterval(watchTickMs);
    QObject::connect(watch, &QTimer::timeout, button, [watch, reported, ticks = 0]() mutable {
        if (reported() || ++ticks >= watchTicks)
            watch->deleteLater();
    });
    watch->start();
}
