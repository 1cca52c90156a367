#pragma once

class AppContext;

// Offsets the selection by the last offset settings as one undo step;
// perShape offsets each shape by itself (for shapes that overlap).
void finalizeOffset(AppContext& context, bool perShape = false);
