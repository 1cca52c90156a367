#pragma once

#include "param/records/FillLayerParam.h"

#include <array>
#include <cstddef>

namespace param {

// The fill of a shape: three independent layers and the edge and simplify switches.
struct FillParam {
    static constexpr size_t kLayerCount = 3;

    std::array<FillLayerParam, kLayerCount> layer;
    bool enableEdge = false;
    bool edgeFirst = false;
    bool simplify = false;

    bool isFillEnabled() const;
    // Switches every layer off: true when one was on.
    bool disableFill();
    size_t enabledFillLayerCount() const;
    // Both without an enabled layer, or equal switches and each layer the same effect.
    bool isSameEffect(const FillParam& other) const;
    // The farthest any layer reaches outside the shape (at least 0).
    bool fillAffectOnShapeRange(float& range) const;
    SdkError validate() const { return SdkError::Success; }

    // "layer": the first three elements at most, loaded in place.
    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
