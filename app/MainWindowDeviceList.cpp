// The device box after the device list changed (a device added, edited or
// removed in the device list, or the start with "--devname").
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "devices/QDeviceComboBox.h"

void MainWindow::refreshDeviceList(const QString& deviceName)
{
    deviceListRefreshing = true;
    fillDeviceSelector(ui->cbDeviceList);
    if (!deviceName.isEmpty()) {
        const int named = ui->cbDeviceList->findText(deviceName, Qt::MatchFixedString);
        if (named >= 0)
            ui->cbDeviceList->setCurrentIndex(named);
    }
    deviceListRefreshing = false;
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}
