#include "cameras/VisionMetaTypes.h"

#include "frames/VisionFrame.h"
#include "modes/ModeList.h"
#include "values/MatMetaType.h"
#include "values/ModeInfo.h"
#include "values/VisionCameraSettings.h"

#include <QMetaType>
#include <QNetworkReply>

void registerVisionMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<ModeList>();
        qRegisterMetaType<ModeList>("ModeList&");
        qRegisterMetaType<cv::Mat>();
        qRegisterMetaType<cv::Mat>("cv::Mat&");
        qRegisterMetaType<QList<QString>>("QList<QString>");
        qRegisterMetaType<VisionCameraSettings>("VisionCameraSettings");
        qRegisterMetaType<VisionFrame>();
        qRegisterMetaType<VisionPlane>();
        qRegisterMetaType<VisionPlaneList>("VisionPlaneList");
        qRegisterMetaType<ModeInfo>();
        qRegisterMetaType<QList<ModeInfo>>();
        qRegisterMetaType<QNetworkReply::NetworkError>();
        return true;
    }();
    Q_UNUSED(registered);
}
