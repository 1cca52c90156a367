#pragma once

class AppContext;

// Convert to Bitmap: the dialog over the selection (a virtual array drawn
// with its sources), then one "Convert shapes
// to bitmap" step that unlocks the selected shapes, adds their rendering as
// one image shape on the image layer of the current colour (its corner on
// the rendered area's) and deletes them. A final rendering that yields no
// image changes nothing ("Error generating bitmap, see log." in the debug
// log). The dialog opens on "Use Cut Settings" when the view shows fills
// ("FilledView"), else on "Outlines". Autosave pauses while it is open.
void convertToBitmap(AppContext& context);
