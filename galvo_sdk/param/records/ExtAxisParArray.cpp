#include "param/records/ExtAxisParArray.h"

namespace param {

ExtAxisParArray::ExtAxisParArray(int count)
{
    for (int id = 0; id < count; ++id) {
        ExtAxisPar axis;
        axis.setting.axisId = id;
        push_back(axis);
    }
}

ExtAxisParArray::ExtAxisParArray(const ExtAxisPar& axis) : ParamArray({axis}) {}

} // namespace param
