#pragma once

#include "param/records/AxisRunData.h"
#include "param/records/AxisSetting.h"

#include <cstdint>

namespace param {

// The kind of an axis move.
enum class AxisMoveType : int32_t {
    Move = 0,  // any value but Home
    Home = 1,  // to the zero switch
};

// One axis with the speeds and kind of its move; the kind is not stored.
struct ExtAxisPar {
    AxisSetting setting;
    AxisRunData runData;
    AxisMoveType moveType = AxisMoveType::Move;

    int id() const { return setting.id(); }

    virtual SdkError load(const SeriObject& object);
    virtual SdkError save(SeriObject& object) const;
};

} // namespace param
