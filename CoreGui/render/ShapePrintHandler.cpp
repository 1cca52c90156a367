#include "render/ShapePrintHandler.h"

#include "base/SeamRegistry.h"

namespace {
ShapePrintHandler& installedHandler()
{
    static ShapePrintHandler handler;
    return handler;
}
const SeamRegistration shapePrintSeam("setShapePrintHandler", [] { return bool(installedHandler()); });
} // namespace

void setShapePrintHandler(ShapePrintHandler handler)
{
    installedHandler() = std::move(handler);
}

bool printShapesThroughHandler(const QList<Shape*>& shapes, const Rect2& bounds)
{
    if (!installedHandler())
        return false;
    installedHandler()(shapes, bounds);
    return true;
}
