#pragma once

#include "param/records/PenParam.h"
#include "param/seri/ParamArray.h"

namespace param {

// A card's pen table, stored as {"params": [...]}.
class PenArray : public ParamArray<PenParam> {
public:
    // count default pens numbered by position; none for a count of 0 or less.
    explicit PenArray(int count = 32);
};

} // namespace param
