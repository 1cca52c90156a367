#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowPreferences.h"

#include "machine/MachinePanel.h"
#include "window/WindowPlacement.h"

#include <QTimer>

#include "prefs/Preferences.h"
#include "window/WindowMessageRouter.h"

#include "base/CommandReport.h"
#include "laser/framework/ProtocolMsgCallback.h"

void MainWindow::installCommandReports()
{
    setCommandReportHandler([this](CommandReportLevel level, const QString& text) {
        if (WindowMessageRouter* router = machinePanel ? machinePanel->messages() : nullptr)
            router->currentSender()->message(int(level), text);
    });
}

void MainWindow::showEvent(QShowEvent* event)
{
    // A window given its size before it first shows keeps it.
    if (!placementRestored && !testAttribute(Qt::WA_Resized)) {
        placementRestored = true;
        if (Preferences* prefs = globalPreferences()) {
            restoreWindowGeometry(*this, *prefs, *preferencesController);
        }
        QTimer::singleShot(0, this, [this] { keepFrameOnScreen(*this); });
    }
    QMainWindow::showEvent(event);
}
