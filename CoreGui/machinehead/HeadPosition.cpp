#include "machinehead/HeadPosition.h"

#include "machinehead/ToolModel.h"
#include "machinehead/ToolState.h"

bool setHeadPosition(ToolState& state, const ToolPosition& position, int frame)
{
    ToolPosition target;
    if (frame == OriginMachine || frame == OriginWork) {
        target = state.position(frame);
        target.assignPresent(position);
        target = state.convertPosition(target, frame, OriginMachine);
    } else {
        target = state.position(OriginMachine);
        for (int axis = 0; axis < ToolPosition::AxisCount; ++axis) {
            if (target.has(axis) && position.has(axis))
                target.set(axis, target.value(axis) + position.value(axis));
        }
    }
    // A non-null sender, so that the panels hear of the change.
    return state.updateFromStatus(target, &state);
}

bool setHeadPosition(const ToolPosition& position, int frame)
{
    return setHeadPosition(toolModel().state(), position, frame);
}

namespace {
bool setHeadAxis(int axis, float value, int frame)
{
    ToolPosition position;
    position.set(axis, value);
    return setHeadPosition(position, frame);
}
} // namespace

bool setHeadX(float value, int frame) { return setHeadAxis(ToolPosition::X, value, frame); }
bool setHeadY(float value, int frame) { return setHeadAxis(ToolPosition::Y, value, frame); }
bool setHeadZ(float value, int frame) { return setHeadAxis(ToolPosition::Z, value, frame); }
bool setHeadA(float value, int frame) { return setHeadAxis(ToolPosition::A, value, frame); }
