// The window's camera commands that need its cameras dock.
#include "mainwindow/MainWindow.h"

#include "camera/CameraDevicesDialog.h"
#include "camera/dock/MultiCameraWidget.h"
#include "context/MachineSession.h"
#include "prefs/DeviceLayers.h"

#include "device/UserDevice.h"

void MainWindow::showCameraDevicesDialog()
{
    UserDevice* device = machine().device();
    if (!device)
        return;
    // The dialog's OK saves the device: its own layer tables go with it.
    storeDeviceLayerSettings(device, preferences());
    const qsizetype before = device->Cameras.size();
    MultiCameraWidget* dock = camerasDock;
    {
        CameraDevicesDialog dialog(*this, dock, this);
        dialog.exec();
    }
    if (before == 0 && !device->Cameras.isEmpty() && camerasDock) {
        camerasDock->show();
        camerasDock->raise();
    }
}
