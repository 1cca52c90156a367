#include "shapes/ModelShape.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <utility>

namespace {

// The power-value form of output path vertices: 1.0 in both control x fields.
PathVert plainVertex(float x, float y)
{
    return PathVert({x, y}, {1.0f, 0.0f}, {1.0f, 0.0f});
}

Box3 boxOf(const QList<Point3>& points, const XForm3d* m)
{
    if (points.isEmpty())
        return {};
    Box3 box(m ? m->map(points.first()) : points.first());
    for (const Point3& p : points)
        box.include(m ? m->map(p) : p);
    return box;
}

} // namespace

ModelShape::~ModelShape() = default;

void ModelShape::SetTransform3d(const XForm3d& xf)
{
    transform3d = xf;
    cacheFlags |= NewShapeCache;
    combinedStale = true;
    projectedBoxStale = true;
    MarkDirty();
    OnChanged();
    NotifyDependents();
}

void ModelShape::RebuildTransforms()
{
    if (centringStale) {
        if (vertexBoxStale) {
            vertexBox = boxOf(vertices, nullptr);
            vertexBoxStale = false;
        }
        centre = {vertexBox.x + vertexBox.w / 2.0f, vertexBox.y + vertexBox.h / 2.0f,
                  vertexBox.z + vertexBox.d / 2.0f};
        centring = XForm3d(Point3(-centre.x, -centre.y, -centre.z));
        centringStale = false;
    }
    combined = centring * transform3d;
}

const Box3& ModelShape::ProjectedBox()
{
    if (!projectedBoxStale)
        return projectedBox;
    if (combinedStale) {
        RebuildTransforms();
        combinedStale = false;
    }
    projectedBox = boxOf(vertices, &combined);
    projectedBoxStale = false;
    return projectedBox;
}

void ModelShape::Update()
{
    const Box3& box = ProjectedBox();
    const XForm world = GetWorldTransform();
    const Point2 corners[4] = {{box.x, box.y}, {box.x + box.w, box.y}, {box.x + box.w, box.y + box.h},
                               {box.x, box.y + box.h}};
    bounds = Rect2(world.map(corners[0]));
    for (const Point2& c : corners)
        bounds.include(world.map(c));
    controlBounds = bounds;
    halfWidth = bounds.w / 2.0f;
    halfHeight = bounds.h / 2.0f;
}

PathShape* ModelShape::GetPath()
{
    if (cacheFlags & OutlineStale) {
        RebuildOutline();
        cacheFlags &= quint8(~OutlineStale);
    }
    return outline.get();
}

void ModelShape::RebuildOutline()
{
    if (!outline) {
        outline = std::make_unique<PathShape>();
        outline->cutSetting = cutSetting;
    } else {
        outline->ClearGeometry();
    }
    QList<PathVert>& verts = outline->verts.edit();
    QList<PathPrim>& prims = outline->prims.edit();
    if (asWireframe) {
        if (combinedStale) {
            RebuildTransforms();
            combinedStale = false;
        }
        // Coincident projected points merge by exact equality only.
        QHash<std::pair<float, float>, int> vertexAt;
        QSet<std::pair<int, int>> edges;
        auto vertexOf = [&](qint32 index) {
            const Point3 p = combined.map(vertices.at(index));
            const std::pair<float, float> key{p.x + 0.0f, p.y + 0.0f};
            auto it = vertexAt.constFind(key);
            if (it != vertexAt.constEnd())
                return it.value();
            const int k = int(verts.size());
            verts.append(plainVertex(p.x, p.y));
            vertexAt.insert(key, k);
            return k;
        };
        for (const ModelFace& face : std::as_const(faces)) {
            const qsizetype n = face.indices.size();
            for (qsizetype i = 0; i < n; ++i) {
                const qint32 ia = face.indices[i];
                const qint32 ib = face.indices[(i + 1) % n];
                // Indices come from files: one outside the vertex list draws nothing.
                if (ia < 0 || ib < 0 || ia >= vertices.size() || ib >= vertices.size())
                    continue;
                const int a = vertexOf(ia);
                const int b = vertexOf(ib);
                // An edge seen end-on projects to a point: no line for it.
                if (a == b || edges.contains({a, b}) || edges.contains({b, a}))
                    continue;
                edges.insert({a, b});
                prims.append(PathPrim(PathPrim::Line, a, b));
            }
        }
        qDebug() << "Vert count: " << verts.size();
        qDebug() << "Prim count: " << prims.size();
    } else {
        verts.append(plainVertex(halfWidth, -halfHeight));
        verts.append(plainVertex(-halfWidth, -halfHeight));
        verts.append(plainVertex(-halfWidth, halfHeight));
        verts.append(plainVertex(halfWidth, halfHeight));
        for (int i = 0; i < 4; ++i)
            prims.append(PathPrim(PathPrim::Line, i, (i + 1) % 4));
    }
    outline->cutOrder = cutOrder;
    outline->powerScale = powerScale;
}

void ModelShape::worldMoved(const Point2& by)
{
    Shape::worldMoved(by);
    invalidate();
}

void ModelShape::NotifyDependents()
{
    projectedBoxStale = true;
    combinedStale = true;
    centringStale = true;
    Shape::NotifyDependents();
}

// Every field travels: the base state, the geometry, both 3-D transforms and
// the flags, so that a copied model looks and cuts like its source.
Shape* ModelShape::Clone(CloneObserver* observer) const
{
    auto* copy = new ModelShape;
    copy->CopyBase(*this);
    copy->stateFlags &= quint8(~Selected);
    copy->vertices = vertices;
    copy->faces = faces;
    copy->transform3d = transform3d;
    copy->asWireframe = asWireframe;
    copy->ppmm = ppmm;
    copy->halfWidth = halfWidth;
    copy->halfHeight = halfHeight;
    if (observer)
        observer->cloned(copy, this);
    return copy;
}
