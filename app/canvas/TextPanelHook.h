#pragma once

#include "geometry/Point2.h"

#include <functional>
#include <memory>

class TextShape;

// The text options panel as the text tool and a paste of plain text reach it.
// The panel belongs to the main window, which installs the hook.
struct TextPanelHook {
    // A new, empty text in the panel's settings.
    // hook-default: unset, newTextShape makes the text in the preferences' default font and height
    std::function<std::unique_ptr<TextShape>()> create;
    // The text the tool edits (undo mode on for an existing text, off for the
    // one being created); null when the editing ends.
    // hook-default: unset (a canvas without the window) no panel follows the edited text
    std::function<void(TextShape* text, bool undoMode)> attach;
};
void setTextPanelHook(TextPanelHook hook);

// A new, empty text at `at` (document millimetres) on the current vector
// layer, in the panel's settings; with no panel installed (a canvas on its
// own) in the preferences' default font and height.
std::unique_ptr<TextShape> newTextShape(const Point2& at);
void attachEditedText(TextShape* text, bool undoMode);
