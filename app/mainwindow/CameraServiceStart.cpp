#include "mainwindow/CameraServiceStart.h"

#include "dialogs/ProgramStatistics.h"

#include "base/DebugLogFlag.h"
#include "service/CameraCap.h"

void restartCameraService(bool useDefaultCapture)
{
    CameraCap& service = cameraService();
    service.Shutdown();
    service.setUseWinRT(useDefaultCapture ? 0 : 1);
    // Help > Real-Time Statistics shows the camera bandwidth, and the
    // program's one-second tick does the housekeeping.
    service.setStatisticsStore(&programStatistics().store());
    service.Init();
    if (debugLogFlag())
        qDebug("Camera library initialized");
}

void shutdownCameraService()
{
    cameraService().Shutdown();
}
