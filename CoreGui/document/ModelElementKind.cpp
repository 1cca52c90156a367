#include "document/ModelElementKind.h"

#include "shapes/ModelShape.h"
#include "shapes/path/PathTokens.h"
#include "document/ShapeElementKind.h"
#include "document/ShapeElementReader.h"
#include "document/ShapeElementWriter.h"
#include "base/ShapeXmlNumbers.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cmath>

namespace {

// One number of a model text: one optional blank, then up to a blank, a
// letter that starts the next item, or the end. A face may follow a normal
// with "P", which the vertex-list reader of paths does not stop at.
float readModelFloat(QByteArrayView text, qsizetype& pos)
{
    if (pos < text.size() && text[pos] == ' ')
        ++pos;
    const qsizetype start = pos;
    while (pos < text.size() && !QByteArrayView(" PTNSVc").contains(text[pos]))
        ++pos;
    const QByteArrayView token = text.sliced(start, pos - start);
    qsizetype used = 0;
    const double value = parseDecimalFast(token, &used);
    const float narrowed = float(value);
    return used == token.size() && std::isfinite(narrowed) ? narrowed : 0.0f;
}

Point3 readPoint3(QByteArrayView text, qsizetype& pos)
{
    Point3 p;
    p.x = readModelFloat(text, pos);
    p.y = readModelFloat(text, pos);
    p.z = readModelFloat(text, pos);
    return p;
}

QString point3Text(const Point3& p)
{
    return shapeFloatText(p.x) + u' ' + shapeFloatText(p.y) + u' ' + shapeFloatText(p.z);
}

std::array<float*, 12> transformValues(XForm3d& m)
{
    return {&m.a11, &m.a12, &m.a13, &m.a21, &m.a22, &m.a23, &m.a31, &m.a32, &m.a33, &m.tx, &m.ty, &m.tz};
}

XForm3d parseXForm3d(QStringView text)
{
    XForm3d m;
    const auto values = transformValues(m);
    size_t i = 0;
    for (QStringView part : text.split(u' ')) {
        if (i == values.size())
            break;
        *values[i++] = shapeFloatValue(part);
    }
    return m;
}

QString xform3dText(XForm3d m)
{
    QStringList parts;
    for (float* v : transformValues(m))
        parts << shapeFloatText(*v, 6);
    return parts.join(u' ');
}

class ModelKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new ModelShape; }

    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        auto& model = static_cast<ModelShape&>(s);
        r.readFlag("AsWireframe", model.asWireframe);
        if (r.hasAttribute("Ppmm"))
            model.ppmm = r.floatAttribute("Ppmm");
    }

    bool readChild(ShapeElementReader& r, Shape& s) const override
    {
        auto& model = static_cast<ModelShape&>(s);
        const QStringView name = r.xml.name();
        if (name == u"XForm3d")
            model.SetTransform3d(parseXForm3d(r.xml.readElementText()));
        else if (name == u"Vert3List" || name == u"dVert3List")
            parseVert3List(r.xml.readElementText().toLatin1(), model);
        else if (name == u"FaceList")
            parseFaceList(r.xml.readElementText().toLatin1(), model);
        else
            return false;
        return true;
    }

    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        const auto& model = static_cast<ModelShape&>(s);
        w.writeInt("AsWireframe", model.asWireframe ? 1 : 0);
        w.writeFloat("Ppmm", model.ppmm, 6);
    }

    void writeChildren(ShapeElementWriter& w, Shape& s) const override
    {
        const auto& model = static_cast<ModelShape&>(s);
        w.xml.writeTextElement(QStringLiteral("XForm3d"), xform3dText(model.Transform3d()));
        QString verts;
        for (const Point3& v : model.vertices)
            verts += u'V' + point3Text(v);
        w.xml.writeTextElement(QStringLiteral("Vert3List"), verts);
        QString faces;
        for (const ModelFace& face : model.faces) {
            faces += face.isTriangle() ? u'T' : u'P';
            QStringList indices;
            for (qint32 i : face.indices)
                indices << QString::number(i);
            faces += indices.join(u' ') + u'N' + point3Text(face.normal);
        }
        w.xml.writeTextElement(QStringLiteral("FaceList"), faces);
    }
};

const ModelKind entry;

} // namespace

const ShapeElementKind& modelElementKind()
{
    return entry;
}

void parseVert3List(QByteArrayView text, ModelShape& model)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text[pos++] == 'V')
            model.vertices.append(readPoint3(text, pos));
    }
}

void parseFaceList(QByteArrayView text, ModelShape& model)
{
    QList<qint32> indices;
    bool inFace = false;
    qsizetype pos = 0;
    int warnings = pathTokenWarningBudget;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == 'P' || c == 'T') {
            indices.clear();
            inFace = true;
            ++pos;
        } else if (c == 'N') {
            ++pos;
            const Point3 normal = readPoint3(text, pos);
            model.faces.append({indices, normal});
            indices.clear();
            inFace = false;
        } else if (inFace) {
            const qsizetype before = pos;
            qint32 index = 0;
            readPathInt(text, pos, index, &warnings);
            if (pos == before) // a letter that ends no index: not ours, step over it
                ++pos;
            else
                indices.append(index);
        } else {
            ++pos;
        }
    }
}
