#pragma once

#include "param/records/LaserCheckParam.h"
#include "param/records/LaserParamCO2.h"
#include "param/records/LaserParamFiber.h"
#include "param/records/LaserParamQCW.h"
#include "param/records/LaserParamUV.h"
#include "param/records/LaserParamWeldYAG.h"
#include "param/records/LaserParamYAG.h"

#include <cstdint>

namespace param {

// The kind of laser source; any value is stored as read.
enum class LaserType : int32_t {
    CO2 = 0,
    YAG = 1,
    Fiber = 2,
    MOPA = 3,
    UV = 4,
    SPI = 5,  // no record of its own: its power goes through the SPI power command
    QCW = 6,
};

// The laser source: its kind, and every kind's settings, kept whichever kind is selected.
struct LaserParam {
    LaserType laserType = LaserType::Fiber;
    LaserCheckParam checkPar;
    LaserParamCO2 co2Par;
    LaserParamYAG yagPar;
    LaserParamUV uvPar;
    LaserParamFiber fiberPar;
    LaserParamMopa mopaPar;
    LaserParamQCW qcwPar;
    LaserParamWeldYAG weldYagPar;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
