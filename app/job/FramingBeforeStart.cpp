#include "job/FramingBeforeStart.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

bool FramingBeforeStart::required(Protocol* driver, const UserDevice* device)
{
    return driver && device && driver->IsGalvo() && readJsonOr(device->Settings, "RequireFrameBeforeStart"_L1, true);
}

bool FramingBeforeStart::framesInstead(Protocol* driver, const UserDevice* device)
{
    if (framed || !framing || !required(driver, device))
        return false;
    framing();
    return true;
}

bool FramingBeforeStart::startFramed(const std::function<bool()>& start)
{
    framed = true;
    const auto done = qScopeGuard([this] { framed = false; });
    return start();
}
