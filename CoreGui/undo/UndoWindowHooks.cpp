#include "undo/UndoWindowHooks.h"
#include "base/SeamRegistry.h"

#include "shapes/text/TextFont.h"

namespace {
std::function<void(const TextFont&)>& recentFontSink()
{
    static std::function<void(const TextFont&)> sink;
    return sink;
}
std::function<void(int)>& toolSelector()
{
    static std::function<void(int)> selector;
    return selector;
}
} // namespace

const SeamRegistration toolSelectorSeam("setUndoToolSelector", [] { return bool(toolSelector()); });

void setUndoRecentFontSink(std::function<void(const TextFont&)> sink)
{
    recentFontSink() = std::move(sink);
}

void offerPendingRecentFont(const TextFont& font)
{
    if (recentFontSink())
        recentFontSink()(font);
}

void setUndoToolSelector(std::function<void(int)> selector)
{
    toolSelector() = std::move(selector);
}

void selectToolForUndo(int tool)
{
    if (toolSelector())
        toolSelector()(tool);
}
