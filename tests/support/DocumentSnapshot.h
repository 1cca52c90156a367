#pragma once

#include "geometry/XForm.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <iosfwd>

class ProjectDocument;
class Shape;
class UndoSelection;

// Everything an undo command must put back, taken from the document in one
// go: the drawing order and nesting, per shape its transform, flags,
// attachment partners and virtual array (for an array, its sources in
// order and its grid parameters), its layer and what its kind keeps of its
// own (sizes, tabs, properties, image, bend), the layers' use counts,
// priorities and settings, the material height, the document's link map and
// the selection. Two snapshots compare equal when an undo or redo restored
// the state exactly; on failure the test prints both.
struct DocumentSnapshot {
    struct ShapeState {
        const Shape* shape = nullptr;
        const Shape* parent = nullptr;
        int depth = 0;
        quint8 flags = 0; // selected, locked, attached, has-attached, the tab-set bits
        const void* layer = nullptr; // its cut setting
        QString detail;              // kind-specific values, tabs, properties
        XForm transform;
        const Shape* owner = nullptr;
        const Shape* attached = nullptr;
        const Shape* array = nullptr;
        QList<const Shape*> sources;
        QString parameters; // of an array: its stored grid attributes
        bool operator==(const ShapeState&) const = default;
    };
    struct LayerState {
        const void* layer = nullptr; // cut setting or palette record
        int useCount = 0;
        int priority = 0;
        QString settings; // of a cut setting: its XML form
        bool operator==(const LayerState&) const = default;
    };

    // The selection is read from `selection` when given.
    static DocumentSnapshot take(const ProjectDocument& document, const UndoSelection* selection);

    QList<ShapeState> shapes; // depth first, a group before its children
    QList<LayerState> layers; // vector table, image table, palette
    QList<QPair<const Shape*, const Shape*>> links; // sorted
    QList<const Shape*> selection; // sorted: which shapes, not in which order
    float materialHeight = 0.0f;

    bool operator==(const DocumentSnapshot&) const = default;
    QString describe() const;
    // The same without the shapes' identities (a shape is named by its kind
    // and place in the walk) and the selection: equal for a document saved
    // and opened again.
    QString content() const;

private:
    QString describeWith(const std::function<QString(const Shape*)>& label) const;
};

// For GoogleTest's messages.
void PrintTo(const DocumentSnapshot& snapshot, std::ostream* os);
