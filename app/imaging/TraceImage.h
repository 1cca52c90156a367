#pragma once

class AppContext;
class BitmapShape;

// Trace Image: the dialog over the image, then the accepted paths as one
// "Trace Bitmap" step: a group on the current layer placed over the image
// (pixels scaled to the image's millimetres, row 0 on its top edge, centred like the image, then
// the image's world transform), with the image deleted when the dialog says
// so. The canvas's background overlay is never deleted: it is not part of
// the project. Autosave pauses while the dialog is open.
void traceImage(AppContext& context, BitmapShape* image);

// The first selected shape, when it is an image with pixels, or none.
BitmapShape* traceableSelection(const AppContext& context);
