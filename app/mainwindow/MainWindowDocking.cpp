#include "mainwindow/MainWindow.h"
#include "window/WindowPlacement.h"

#include <QGuiApplication>
#include <QTimer>

#include "prefs/Preferences.h"
#include "window/WindowMessageRouter.h"

#include "base/CommandReport.h"
#include "laser/framework/ProtocolMsgCallback.h"

void MainWindow::installCommandReports()
{
    setCommandReportHandler([this](CommandReportLevel level, const QString& text) {
        if (messageRouter)
            messageRouter->currentSender()->message(int(level), text);
    });
}

void MainWindow::showEvent(QShowEvent* event)
{
    // A window given its size before it first shows keeps it.
    if (!placementRestored && !testAttribute(Qt::WA_Resized)) {
        placementRestored = true;
        if (Preferences* prefs = globalPreferences()) {
            WindowRestoreHooks hooks;
            hooks.setToolIconSize = [this](int step) { setToolIconSize(step); };
            hooks.applyDisplayFontSize = [this](float size) { applyDisplayFontSize(size); };
            hooks.shiftHeld = [] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); };
            restoreWindowGeometry(*this, *prefs, hooks);
        }
        QTimer::singleShot(0, this, [this] { keepFrameOnScreen(*this); });
    }
    QMainWindow::showEvent(event);
}
