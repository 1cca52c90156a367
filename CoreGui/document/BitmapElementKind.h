#pragma once

class ShapeElementKind;

// The shape element entry of bitmap shapes: size, image adjustments, source
// file name and the image file's bytes in Base64 ("Data"); in format 1 with
// the image cache on, bitmaps of one image share one "Data" by "SourceHash".
const ShapeElementKind& bitmapElementKind();
