#include "param/records/markContext.h"

namespace param {

void markContext::reset(const MarkCtrlData& params)
{
    sentCount_ = 0;
    markedCount_ = 0;
    markParams_ = params;
}

bool markContext::shouldContinueMark() const
{
    return markParams_.bContinuousMark || sentCount_ < markParams_.markCount;
}

} // namespace param
