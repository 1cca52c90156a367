#include "mainwindow/CameraServiceStart.h"

#include "context/AppContext.h"
#include "dialogs/ProgramStatistics.h"
#include "prefs/Preferences.h"
#include "theme/Core_Theme.h"

#include "base/DebugLogFlag.h"
#include "service/CameraCap.h"

namespace {
constexpr float maxPreviewFps = 60.0f;
} // namespace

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

void installCameraStreamLook(const AppContext& context)
{
    cameraService().setStreamAppearanceSource([&context] {
        StreamAppearance look;
        if (const Preferences* prefs = context.preferences()) {
            look.darkBackground = prefs->DarkBackground;
            look.cameraModeFps = prefs->CameraModeFps;
            // Within the settings box's range; a stored value outside it keeps the default.
            if (prefs->CameraPreviewFps >= 0.0f && prefs->CameraPreviewFps <= maxPreviewFps)
                look.previewFps = prefs->CameraPreviewFps;
            look.previewQuality = prefs->CameraPreviewQuality;
        }
        look.themeColour = appTheme().workspaceColor(WorkspaceColorRole::GridMajor);
        return look;
    });
}

void shutdownCameraService()
{
    CameraCap& service = cameraService();
    service.setStreamAppearanceSource({});
    service.Shutdown();
}
