#include "machinehead/ToolPosition.h"

ToolPosition::ToolPosition(float x, float y)
{
    set(X, x);
    set(Y, y);
}

ToolPosition::ToolPosition(float x, float y, float z) : ToolPosition(x, y)
{
    set(Z, z);
}

ToolPosition::ToolPosition(float x, float y, float z, float a) : ToolPosition(x, y, z)
{
    set(A, a);
}

bool ToolPosition::assignPresent(const ToolPosition& source)
{
    bool changed = false;
    for (int i = 0; i < AxisCount; ++i) {
        if (!source.has(i))
            continue;
        if (!has(i) || !(value(i) == source.value(i))) {
            set(i, source.value(i));
            changed = true;
        }
    }
    return changed;
}

bool ToolPosition::operator==(const ToolPosition& other) const
{
    for (int i = 0; i < AxisCount; ++i) {
        if (has(i) != other.has(i) || (has(i) && !(value(i) == other.value(i))))
            return false;
    }
    return true;
}

namespace {
template <typename Op>
ToolPosition combine(const ToolPosition& a, const ToolPosition& b, Op op)
{
    ToolPosition result;
    for (int i = 0; i < ToolPosition::AxisCount; ++i) {
        if (a.has(i) && b.has(i))
            result.set(i, op(a.value(i), b.value(i)));
    }
    return result;
}
} // namespace

ToolPosition operator-(const ToolPosition& a, const ToolPosition& b)
{
    return combine(a, b, [](float l, float r) { return l - r; });
}

ToolPosition operator+(const ToolPosition& a, const ToolPosition& b)
{
    return combine(a, b, [](float l, float r) { return l + r; });
}
