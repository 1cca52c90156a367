#pragma once

#include "geometry/Point2.h"
#include "laser/framework/Protocol_Dummy.h"

// A driver whose head stands where the test puts it, or that gives no position.
class HeadPositionDriver : public Protocol_Dummy
{
public:
    Point2 head;
    bool answers = true;
    bool GetPosition(float* x, float* y, float*, float*) override
    {
        if (!answers)
            return false;
        *x = head.x;
        *y = head.y;
        return true;
    }
};
