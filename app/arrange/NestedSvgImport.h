#pragma once

#include "geometry/XForm.h"
#include "shapeops/NestPass.h"

#include <QList>

#include <map>

class PathShape;
class PathTree;
class QByteArray;
class QDomDocument;
class QDomElement;
class Shape;
struct PathTreeNode;

// One round trip through the nesting web tool: the outlines written to the
// file and the transforms the tool gave them back.
struct NestConfig {
    float spacing = 1.0f;              // mm between nested shapes; each outline grows by half
    OutlineSources outlineSource;      // which shape each outline stands for
    QList<PathShape*> topOutlines;     // the outermost outlines, in tree order: written with ids 1..n
    const PathTree* tree = nullptr;    // containment tree of the outlines
    std::map<int, XForm> importedTransforms; // by id, from the returned file
    XForm svgFlip;        // the view's mirroring into the file's frame
    XForm svgFlipInverse;

    // svgFlip as the view shows the workspace: x negated when it mirrors x,
    // y negated unless it mirrors y.
    void setViewMirror(bool mirrorX, bool mirrorY);
};

// The returned file as a DOM document; false when it is not plain XML: no
// XML, no root element, nested deeper or holding more elements than an import
// takes, or declaring a document type (which could declare entities).
bool readNestedSvg(const QByteArray& bytes, QDomDocument& document);

// Collects the transform of every "path" element with an "id" under element:
// the path's own "transform" first, then each enclosing group's from the
// inside out, then parent. Namespace prefixes of element names do not
// matter; a later path of the same id replaces an earlier one; a
// non-numeric id counts as 0.
void readNestedTransforms(NestConfig& config, const QDomElement& element, const XForm& parent);

// Records, for the node's source shape and every shape under the node, the
// local transform that moves it as `movement` (in the file's frame) moved
// its outline. A shape already recorded is not recorded again.
void collectNestedMoves(const NestConfig& config, const PathTreeNode* node, const XForm& movement,
                        QList<Shape*>& shapes, QList<XForm>& transforms);

// Whether a returned transform only turns, mirrors and moves: its linear part
// is orthonormal within the tolerance, and its move finite (nested moves of
// the file can add up past the float range). Anything else would change the
// size of the user's parts, or lose them.
bool isRigidNestMove(const XForm& transform, float tolerance = 1e-4f);
