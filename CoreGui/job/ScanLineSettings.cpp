#include "job/ScanLineSettings.h"

#include "cutsettings/SubLayer.h"
#include "laser/framework/Protocol.h"
#include "device/UserDevice.h"

std::optional<float> overscanFor(const SubLayer& p, Protocol* driver)
{
    if (p.overscan && driver && driver->SupportsOverscanPercent())
        return p.overscanPercent / 100.0f * p.speed;
    return std::nullopt;
}

ScanLineOffsets lineOffsetsFor(const SubLayer& p, Protocol* driver, bool reverseInterval)
{
    ScanLineOffsets o;
    o.dotCorrection = p.useDotCorrection ? p.dotWidth * 0.5f : 0.0f;
    UserDevice* device = driver ? driver->attachedDevice() : nullptr;
    if (device && reverseInterval) {
        const ScanOffsetEntry e = device->reverseIntervalAt(p.speed, !p.enableLaser1 && p.enableLaser2);
        o.lineShift = e.LineShift;
        o.startAdjust = e.StartAdjust;
    }
    return o;
}
