#include "streams/StreamFactory.h"

#include "service/CameraCap.h"
#include "streams/HttpStream.h"
#include "streams/WinUvcStream.h"

#include <QDebug>

namespace Vision {

CalibratedStream* StreamFactory(const CameraTarget& target, CameraReproject* lensModel, QObject* parent,
                                CameraCap& service)
{
    switch (target.kind) {
    case CameraKind::Usb: return new WinUvcStream(lensModel, service, parent);
    case CameraKind::Network: {
        auto* stream = new HttpStream(lensModel, service, parent);
        stream->setTarget(target);
        return stream;
    }
    case CameraKind::None: break;
    }
    qWarning().noquote() << "[StreamFactory] Unknown camera type:" << int(target.kind);
    return nullptr;
}

CalibratedStream* StreamFactory(const CameraTarget& target, CameraReproject* lensModel, QObject* parent)
{
    return StreamFactory(target, lensModel, parent, cameraService());
}

} // namespace Vision
