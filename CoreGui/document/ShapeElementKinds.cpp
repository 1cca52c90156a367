#include "document/ShapeElementKind.h"

#include "shapes/ArrayShape.h"
#include "document/BarCodeElementKind.h"
#include "document/BitmapElementKind.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "document/ModelElementKind.h"
#include "shapes/path/PathGeometryXml.h"
#include "shapes/PolygonShape.h"
#include "document/ProjectDocument.h"
#include "base/ProjectLoadWarnings.h"
#include "shapes/RectShape.h"
#include "document/ShapeElementReader.h"
#include "document/ShapeElementWriter.h"
#include "base/ShapeXmlNumbers.h"
#include "shapes/StarShape.h"
#include "document/TextElementKind.h"
#include "device/UserDevice.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <utility>

// One entry per kind. Text, bitmap, barcode and model entries live in files
// of their own (TextElementKind.cpp and the like).

namespace {

// ---- paths

class PathKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new PathShape; }

    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        if (r.document.FormatVersion != 1)
            return;
        auto& path = static_cast<PathShape&>(s);
        ProjectDocument& doc = r.document;
        if (r.hasAttribute("VertID")) {
            r.element.vertId = r.intAttribute("VertID");
            if (r.element.vertId >= 0)
                path.verts = doc.sharingEnabled ? doc.vertPool.VertListByNumber(r.element.vertId)
                                                : doc.vertsById.value(r.element.vertId);
        }
        if (r.hasAttribute("PrimID"))
            r.element.primId = r.intAttribute("PrimID");
    }

    bool readChild(ShapeElementReader& r, Shape& s) const override
    {
        auto& path = static_cast<PathShape&>(s);
        const QStringView name = r.xml.name();
        if (r.document.FormatVersion == 0) {
            if (name == u"V") {
                if (!readVertElement(r.xml, path.verts.edit()) && !std::exchange(r.element.listCut, true))
                    warnListCut(r);
            } else if (name == u"P") {
                if (path.prims.size() >= maxPathVertices && !std::exchange(r.element.listCut, true))
                    warnListCut(r);
                else
                    readPrimElement(r.xml, path.verts.size(), path.prims.edit());
            } else {
                return false;
            }
            r.xml.skipCurrentElement();
            return true;
        }
        if (r.document.FormatVersion != 1)
            return false;
        if (name == u"VertList")
            readVertList(r, path);
        else if (name == u"PrimList")
            readPrimList(r, path);
        else
            return false;
        return true;
    }

    void complete(ShapeElementReader& r, Shape& s) const override
    {
        auto& path = static_cast<PathShape&>(s);
        ProjectDocument& doc = r.document;
        if (r.element.primId >= 0 && path.prims.isEmpty())
            path.prims = doc.sharingEnabled ? doc.primPool.PrimListByNumber(r.element.primId)
                                            : doc.primsById.value(r.element.primId);
        dropBadPrims(r, path);
        if (doc.sharingEnabled)
            doc.RegisterPathGeometry(&path);
    }

    bool keep(Shape& s) const override
    {
        const auto& path = static_cast<PathShape&>(s);
        return !path.prims.isEmpty() && !path.verts.isEmpty();
    }

    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        if (w.formatVersion != 1 || !w.usePools)
            return;
        auto& path = static_cast<PathShape&>(s);
        const qint32 vertId = poolId(w.document.vertPool, path.verts.contentKey());
        const qint32 primId = poolId(w.document.primPool, path.prims.contentKey());
        if (vertId >= 0)
            w.writeInt("VertID", vertId);
        if (primId >= 0)
            w.writeInt("PrimID", primId);
    }

    void writeChildren(ShapeElementWriter& w, Shape& s) const override
    {
        auto& path = static_cast<PathShape&>(s);
        if (w.formatVersion == 0) {
            writeVertElements(w.xml, path.verts.items());
            writePrimElements(w.xml, path.prims.items());
            return;
        }
        if (w.formatVersion != 1)
            return;
        const qint32 vertId = w.usePools ? poolId(w.document.vertPool, path.verts.contentKey()) : -1;
        if (firstWrite(w.document.vertPool, vertId))
            w.xml.writeTextElement(QStringLiteral("VertList"), vertListText(path.verts.items()));
        const qint32 primId = w.usePools ? poolId(w.document.primPool, path.prims.contentKey()) : -1;
        if (firstWrite(w.document.primPool, primId))
            w.xml.writeTextElement(QStringLiteral("PrimList"), primListText(path.prims.items(), path.verts.size()));
    }

private:
    static qint32 poolId(GeometryPool& pool, const QByteArray& key)
    {
        return !key.isEmpty() && pool.IsShared(key) ? pool.NumberOf(key) : -1;
    }

    // Whether a list under this id still has to be written; marks it written.
    static bool firstWrite(GeometryPool& pool, qint32 id)
    {
        if (id < 0)
            return true;
        if (pool.isWritten(id))
            return false;
        pool.markWritten(id);
        return true;
    }

    static void warnListCut(ShapeElementReader& r)
    {
        r.warnAtLine(QStringLiteral("A path at line %1 has more than %2 vertices or segments; the rest of it was "
                                    "left out")
                         .arg(QStringLiteral("%1"), QString::number(maxPathVertices)));
    }

    static void readVertList(ShapeElementReader& r, PathShape& path)
    {
        // A list of its own replaces whatever "VertID" brought, so that a
        // shared list is never appended to.
        QList<PathVert> verts;
        if (!parseVertList(r.xml.readElementText().toLatin1(), verts))
            warnListCut(r);
        path.verts = PooledVertList(verts);
        ProjectDocument& doc = r.document;
        if (doc.sharingEnabled)
            doc.vertPool.AddVertList(path.verts, r.element.vertId);
        else if (r.element.vertId >= 0)
            doc.vertsById.insert(r.element.vertId, path.verts);
    }

    static void readPrimList(ShapeElementReader& r, PathShape& path)
    {
        QList<PathPrim> prims;
        if (!parsePrimList(r.xml.readElementText().toLatin1(), path.verts.size(), prims))
            warnListCut(r);
        path.prims = PooledPrimList(prims);
        ProjectDocument& doc = r.document;
        if (doc.sharingEnabled)
            doc.primPool.AddPrimList(path.prims, r.element.primId);
        else if (r.element.primId >= 0)
            doc.primsById.insert(r.element.primId, path.prims);
    }

    // A primitive list taken by id may belong to a path with more vertices.
    static void dropBadPrims(ShapeElementReader& r, PathShape& path)
    {
        const qsizetype n = path.verts.size();
        const auto bad = [n](const PathPrim& p) { return p.p0 < 0 || p.p0 >= n || p.p1 < 0 || p.p1 >= n; };
        if (std::none_of(path.prims.begin(), path.prims.end(), bad))
            return;
        QList<PathPrim> kept = path.prims.items();
        kept.removeIf(bad);
        path.prims = PooledPrimList(kept);
        r.warnAtLine(QStringLiteral("Error: prim uses bad vert index (line %1)"));
    }
};

// ---- parametric shapes

// Counts of corners and tips: beyond this an outline would only exhaust
// memory (the editors stop at 40).
constexpr qint32 maxCorners = 1000;

qint32 readCornerCount(ShapeElementReader& r)
{
    const qint32 n = r.intAttribute("N");
    if (n <= maxCorners)
        return n;
    ProjectLoadWarnings::add(QStringLiteral("Corner count %1 too large at line %2, limited to %3")
                                 .arg(n)
                                 .arg(r.xml.lineNumber())
                                 .arg(maxCorners));
    return maxCorners;
}

// Ellipse, polygon and the stars: radii "Rx", "Ry" (the half size).
void readRadii(ShapeElementReader& r, OutlineShape& s)
{
    s.halfSize = {r.floatAttribute("Rx"), r.floatAttribute("Ry")};
}

void writeRadii(ShapeElementWriter& w, const OutlineShape& s)
{
    w.writeFloat("Rx", s.halfSize.x);
    w.writeFloat("Ry", s.halfSize.y);
}

class EllipseKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new EllipseShape; }
    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        readRadii(r, static_cast<OutlineShape&>(s));
    }
    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        writeRadii(w, static_cast<OutlineShape&>(s));
    }
};

class RectKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new RectShape; }
    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        auto& rect = static_cast<RectShape&>(s);
        rect.halfSize = {r.floatAttribute("W") / 2.0f, r.floatAttribute("H") / 2.0f};
        rect.cornerRadius = r.floatAttribute("Cr");
    }
    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        const auto& rect = static_cast<RectShape&>(s);
        w.writeFloat("W", rect.halfSize.x * 2.0f);
        w.writeFloat("H", rect.halfSize.y * 2.0f);
        w.writeFloat("Cr", rect.cornerRadius);
    }
};

class PolygonKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new PolygonShape; }
    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        auto& polygon = static_cast<PolygonShape&>(s);
        readRadii(r, polygon);
        polygon.sides = readCornerCount(r);
    }
    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        const auto& polygon = static_cast<PolygonShape&>(s);
        writeRadii(w, polygon);
        w.writeInt("N", polygon.sides);
    }
};

class StarKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new StarShape; }
    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        auto& star = static_cast<StarShape&>(s);
        readRadii(r, star);
        star.points = readCornerCount(r);
        star.bulge = r.floatAttribute("Bu");
        star.ratio = r.floatAttribute("Ra");
    }
    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        const auto& star = static_cast<StarShape&>(s);
        writeRadii(w, star);
        w.writeInt("N", star.points);
        w.writeFloat("Bu", star.bulge);
        w.writeFloat("Ra", star.ratio);
    }
};

class DualStarKind : public StarKind
{
public:
    Shape* create() const override { return new DualStarShape; }
    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        StarKind::readAttributes(r, s);
        static_cast<DualStarShape&>(s).ratio2 = r.floatAttribute("Ra2");
    }
    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        StarKind::writeAttributes(w, s);
        w.writeFloat("Ra2", static_cast<DualStarShape&>(s).ratio2);
    }
};

// ---- groups and virtual arrays

class GroupKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new GroupShape; }
    bool readChild(ShapeElementReader& r, Shape& s) const override
    {
        if (r.xml.name() != u"Children")
            return false;
        r.readChildren(static_cast<GroupShape&>(s));
        return true;
    }
    bool leftOut(Shape& s) const override { return static_cast<GroupShape&>(s).children.count == 0; }
    void writeChildren(ShapeElementWriter& w, Shape& s) const override
    {
        w.xml.writeStartElement(QStringLiteral("Children"));
        for (MinNode* n = static_cast<GroupShape&>(s).children.head; n; n = n->next)
            w.writeShapeListEntry(*static_cast<Shape*>(n));
        w.xml.writeEndElement();
    }
};

class ArrayKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new ArrayShape; }
    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        auto& array = static_cast<ArrayShape&>(s);
        if (r.hasAttribute("VArrayID")) {
            array.params.readXml(r.element.attributes);
            r.document.arrayIds.insert(&array, r.intAttribute("VArrayID"));
        }
        const ProjectDocument& doc = r.document;
        const UserDevice* device = currentDevice();
        array.lastMirrorX = doc.hasFileMirror ? doc.MirrorX : device && device->MirrorX;
        array.lastMirrorY = doc.hasFileMirror ? doc.MirrorY : device && device->MirrorY;
    }
    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        auto& array = static_cast<ArrayShape&>(s);
        const qint32 id = w.document.arrayIds.value(&array, -1);
        if (id >= 0)
            w.writeInt("VArrayID", id);
        array.params.writeXml(w.xml);
    }
};

struct KindEntry {
    ShapeKind kind;
    const char* typeName;
    const ShapeElementKind* entry;
};

const PathKind pathKind;
const EllipseKind ellipseKind;
const RectKind rectKind;
const PolygonKind polygonKind;
const StarKind starKind;
const DualStarKind dualStarKind;
const GroupKind groupKind;
const ArrayKind arrayKind;

// Every "Type" name, with the entry where the kind has one.
const std::array<KindEntry, 13> kinds{{
    {ShapeKind::Path, "Path", &pathKind},
    {ShapeKind::Ellipse, "Ellipse", &ellipseKind},
    {ShapeKind::Rect, "Rect", &rectKind},
    {ShapeKind::Text, "Text", &textElementKind()},
    {ShapeKind::Polygon, "Polygon", &polygonKind},
    {ShapeKind::Star, "Star", &starKind},
    {ShapeKind::DualStar, "DualStar", &dualStarKind},
    {ShapeKind::Bitmap, "Bitmap", &bitmapElementKind()},
    {ShapeKind::BarCode, "BarCode", &barCodeElementKind()},
    {ShapeKind::BarCode, "QrCode", &barCodeElementKind()},
    {ShapeKind::Model, "Model", &modelElementKind()},
    {ShapeKind::Group, "Group", &groupKind},
    {ShapeKind::VirtualArray, "VirtualArray", &arrayKind},
}};

} // namespace

const ShapeElementKind* shapeElementKind(ShapeKind kind)
{
    for (const KindEntry& k : kinds) {
        if (k.kind == kind)
            return k.entry;
    }
    return nullptr;
}

bool shapeKindFromTypeName(QStringView name, ShapeKind& kind)
{
    if (name.isEmpty()) {
        kind = ShapeKind::Group;
        return true;
    }
    for (const KindEntry& k : kinds) {
        if (name == QLatin1String(k.typeName)) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

bool carriesPathStart(ShapeKind kind, bool reading)
{
    switch (kind) {
    case ShapeKind::Path:
    case ShapeKind::Ellipse:
    case ShapeKind::Rect:
    case ShapeKind::Polygon:
    case ShapeKind::Star:
    case ShapeKind::DualStar:
        return true;
    case ShapeKind::Text:
        return reading;
    default:
        return false;
    }
}
