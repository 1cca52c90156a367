#pragma once

#include "param/records/ExtAxisPar.h"
#include "param/seri/ParamArray.h"

namespace param {

// A marker's extra axes.
class ExtAxisParArray : public ParamArray<ExtAxisPar> {
public:
    // count default axes with the ids 0, 1, ...; none for a count of 0 or less.
    explicit ExtAxisParArray(int count = 2);
    explicit ExtAxisParArray(const ExtAxisPar& axis);
};

} // namespace param
