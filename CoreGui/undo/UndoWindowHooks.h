#pragma once

#include <functional>

class TextFont;

// The main window's services that a few undo commands call: remembering a
// font that was just applied (it joins the recent fonts once the user stays
// with it) and switching the canvas tool. The main window installs them;
// without one the commands skip the call.

// hook-default: none, as the program keeps no list of recent fonts yet
void setUndoRecentFontSink(std::function<void(const TextFont&)> sink);
void offerPendingRecentFont(const TextFont& font);

void setUndoToolSelector(std::function<void(int)> selector);
void selectToolForUndo(int tool);
