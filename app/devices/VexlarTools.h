#pragma once

#include <QCoreApplication>
#include <QObject>

class AppContext;
class QDockWidget;
class QString;
#include <QStringList>

// The Vexlar machines' own tools: the focus calibration value the controller
// keeps, new controller firmware (on a Vexlar 2 with the start-up and
// configuration files of its folder once the user agreed) and the installed
// firmware's version, asked for in the console.
class VexlarTools : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(DeviceController)
public:
    // `console` is raised for the version's answer; may be null.
    VexlarTools(AppContext& context, QDockWidget* console, QObject* parent);

    void editCalibrationValue();
    void uploadFirmware();
    void showInstalledFirmware();

private:
    // Asks whether the files found beside the firmware may go with it.
    bool confirmFirmwareCompanions(const QString& firmwarePath, const QStringList& companions);

    AppContext& context;
    QDockWidget* console;
};
