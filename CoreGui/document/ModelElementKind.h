#pragma once

#include <QByteArrayView>

class ModelShape;
class ShapeElementKind;

// The shape element entry of 3-D models: the wire-frame flag and preview
// resolution as attributes, the 3-D transform, vertices and faces as the
// compact texts "XForm3d", "Vert3List" and "FaceList".
const ShapeElementKind& modelElementKind();

// "V" x y z per vertex, appended to the model's vertices.
void parseVert3List(QByteArrayView text, ModelShape& model);
// "T" or "P", the indices, "N" and the normal per face, appended to the
// model's faces. An index list with no normal after it is dropped.
void parseFaceList(QByteArrayView text, ModelShape& model);
