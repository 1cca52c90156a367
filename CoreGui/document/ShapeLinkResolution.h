#pragma once

class ProjectDocument;

// The steps that follow reading shapes into a document: attaching texts and
// images to the shapes they use, handing virtual arrays their sources, and
// fixing up older files. Links and sources come from the file, so each is
// checked before it is made: a bad one (a shape linked to itself, a shape
// that already has an owner, a group that contains the array) is dropped
// with a warning, and nothing here can recurse.

// Links by "ShapeID" (usedShapeIds to shapesById).
void resolveShapeLinks(ProjectDocument& document);
// Links of older files (linkMap partners), for shapes not linked by id.
void resolveLegacyLinks(ProjectDocument& document);
// Members by "VArrayID" (arraySources to arrayIds).
void resolveArraySources(ProjectDocument& document);
// Texts' backup paths laid out for another device mirroring are mirrored.
void mirrorSharedGeometry(ProjectDocument& document);
// Files older than 0.9.17 enabled tabs through the shapes, not the layer.
void enableLegacyTabs(ProjectDocument& document);
