#pragma once

class ProjectDocument;
class ShapeJoiner;

// Runs the joiner (ShapeJoiner::run) and, with undoable on and something
// joined or closed, records the change in one undo group "Join shapes": the
// selection becomes the final list, the new paths are added (under the
// input's common virtual array) and the consumed input paths deleted. With
// undoable off the caller takes joiner.results. False when the user
// cancelled: the document and the history are unchanged.
bool joinShapes(ShapeJoiner& joiner, ProjectDocument* document);
