#pragma once

#include "device/UserDevice.h"

// The transport kinds of this program as device records name them in "Type"
// ("Serial", "TCP", ...), for UserDevice::ReadJson and WriteJson.
ConnectionKindNames connectionKindNames();
