#pragma once

class ProjectDocument;
class SlotResizer;

// Applies the model's matches (resizeSlots) and records the result as one
// undo group "Resize Slots": the resized copies added, the selection set to
// the output, the replaced shapes deleted. The model is then rebuilt on the
// output and searched again. False, with no change and no undo step, when
// nothing matched.
bool applySlotResize(SlotResizer& model, ProjectDocument* document);
