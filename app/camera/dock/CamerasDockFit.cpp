#include "camera/dock/CamerasDockFit.h"

#include "camera/dock/DeviceCameraControls.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>

CamerasDockFit::CamerasDockFit(Parts parts_, Panels panels_, QObject* parent)
    : QObject(parent), parts(parts_), panels(std::move(panels_))
{
    if (parts.dock)
        parts.dock->installEventFilter(this);
    if (parts.view)
        parts.view->viewport()->installEventFilter(this);
}

bool CamerasDockFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == parts.dock || (parts.view && watched == parts.view->viewport())))
        refit();
    return QObject::eventFilter(watched, event);
}

void CamerasDockFit::refit()
{
    if (!parts.dock || !parts.view)
        return;
    const QSize room = parts.dock->size();
    placeOverlay(room.width() >= besideRatio * room.height() && room.width() >= 2 * overlayColumnWidth);
    const int viewHeight = parts.view->viewport()->height();
    for (DeviceCameraControls* panel : panels())
        panel->setViewHeight(viewHeight);
}

void CamerasDockFit::placeOverlay(bool besideCameras)
{
    if (besideCameras == beside || !parts.dockColumn || !parts.overlayGroup)
        return;
    beside = besideCameras;
    // The group comes first in the column: right to left puts it at the right.
    parts.dockColumn->setDirection(beside ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom);
    if (parts.overlayButtons)
        parts.overlayButtons->setDirection(beside ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (beside)
        parts.overlayGroup->setFixedWidth(overlayColumnWidth);
    else {
        parts.overlayGroup->setMinimumWidth(0);
        parts.overlayGroup->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void CamerasDockFit::showPanel(DeviceCameraControls& panel)
{
    if (parts.view && panel.groupBox())
        parts.view->ensureWidgetVisible(panel.groupBox(), 0, 0);
}
