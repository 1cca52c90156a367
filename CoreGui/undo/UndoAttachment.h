#pragma once

class ProjectDocument;
class Shape;

// The attachment of a path to a text or of a crop shape to an image, made and
// undone on both shapes and in the document's link map, so that the commands
// that take shapes out and put them back keep the pair consistent.

// The owner takes the attached shape: its path or crop link, its has-attached
// flag, the attached shape's owner link and is-attached flag, and the pair in
// the link map; the owner is marked changed.
void attachShape(ProjectDocument* document, Shape* owner, Shape* attached);
// The reverse: both links and flags cleared, the pair out of the link map.
void detachShape(ProjectDocument* document, Shape* owner, Shape* attached);

// The shape a text follows or an image is cropped by, when it has one.
Shape* attachedShapeOf(const Shape* owner);
// The text or image the shape is attached to, when it is.
Shape* attachmentOwnerOf(const Shape* attached);
