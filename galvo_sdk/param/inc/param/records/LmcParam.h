#pragma once

#include "param/ext/ExtParamProxy.h"
#include "param/records/ExtAxisParArray.h"
#include "param/records/FlyParam.h"
#include "param/records/GalvoParam.h"
#include "param/records/IOParam.h"
#include "param/records/LaserParam.h"
#include "param/records/MarkParam.h"
#include "param/records/RedlightParam.h"

namespace param {

// Everything the board drivers read of one card: laser source, galvo head and lens, marking
// behaviour, red light, ports, extra axes (two by default) and fly marking, each under its own
// key. The extension slot has no key and is copied by cloning its record.
struct LmcParam {
    LaserParam laserParam;
    GalvoParam galvoParam;
    MarkParam markParam;
    RedlightParam redParam;
    IOParam ioParam;
    ExtAxisParArray axParArray{2};
    FlyParam flyParam;
    ExtParamProxy extParam;

    LmcParam() = default;
    LmcParam(const LmcParam&) = default;
    LmcParam(LmcParam&&) noexcept = default;
    LmcParam& operator=(const LmcParam&) = default;
    // Moves the members but, like the copy, gives this record a clone of the other's extension
    // record: the other keeps its own.
    LmcParam& operator=(LmcParam&& other);
    ~LmcParam() = default;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
