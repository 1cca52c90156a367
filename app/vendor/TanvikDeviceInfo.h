#pragma once

#include <QDialog>

class Protocol_GRBL_Tanvik;
class QLabel;

// What a Tanvik controller reports about itself: its name, software and
// hardware versions and the cooling's room, outlet and tank temperatures.
// The dialog owns no data: a refresh asks the driver to query the controller
// (waiting up to 3 s for each answer) and shows what the driver then holds,
// so a controller that stays silent leaves the last values shown. The first
// refresh runs 10 ms after construction, inside the modal run.
class TanvikDeviceInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TanvikDeviceInfo(QWidget* parent = nullptr);

    // Set by the opener before exec; not owned.
    Protocol_GRBL_Tanvik* driver = nullptr;

    // A temperature in degrees Celsius as the dialog shows it: six
    // significant digits, no trailing zeros.
    static QString temperatureText(float celsius);

private slots:
    void first_shown();
    void on_pbRefresh_clicked();

private:
    void refresh();

    QLabel* lblName = nullptr;
    QLabel* lblSoftwareVersion = nullptr;
    QLabel* lblHardwareVersion = nullptr;
    QLabel* lblRoomTemp = nullptr;
    QLabel* lblOutletTemp = nullptr;
    QLabel* lblTankTemp = nullptr;
};
