#include "camera/dock/OverlayReadiness.h"

#include "camera/dock/DeviceCameraControls.h"

#include "device/CameraReproject.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QStringList>

namespace {

// The mounts the overlay takes, as the record stores them.
constexpr int overheadMount = 1;
constexpr int headMount = 2;

QString tr(const char* text)
{
    return QCoreApplication::translate("OverlayReadiness", text);
}

// What one camera lacks, in the order the user would see to it.
QStringList missingSteps(const DeviceCameraControls& panel)
{
    QStringList steps;
    const UserDeviceCamera* record = panel.cameraRecord();
    if (!record || record->json.value(QLatin1String("OverlayInclude")) != QJsonValue(true))
        steps << tr("turn on its eye button (\"Included in global overlay\")");
    Vision::StreamPlayer* player = panel.streamPlayer().get();
    if (!player || player->state() != Vision::ConnectionState::Connected)
        steps << tr("connect it");
    if (!player || !player->isCalibrated())
        steps << tr("calibrate its lens (Edit in its right-click menu)");
    if (!player || !player->hasSelectedAlignment())
        steps << tr("align it to the workspace (Edit in its right-click menu)");
    if (!record || (record->MountType != overheadMount && record->MountType != headMount))
        steps << tr("choose how it is mounted (Edit in its right-click menu)");
    return steps;
}

} // namespace

QString overlayUnavailableText(const QList<std::shared_ptr<DeviceCameraControls>>& cameras)
{
    if (cameras.isEmpty())
        return tr("Add a camera in the Cameras dock, then calibrate its lens and align it to the workspace.");
    QStringList lines;
    for (const auto& panel : cameras) {
        const QStringList steps = missingSteps(*panel);
        if (steps.isEmpty())
            continue;
        const UserDeviceCamera* record = panel->cameraRecord();
        const QString name = record ? record->DisplayName : QString();
        lines << QStringLiteral("%1: %2").arg(name, steps.join(QStringLiteral(", ")));
    }
    return tr("No camera can take part in the overlay yet. To use one:") + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}
