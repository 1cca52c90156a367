#include "arrange/NestedSvgImport.h"

#include "geometry/SvgTransform.h"
#include "io/ImportLimits.h"
#include "io/SvgElementCount.h"
#include "shapes/GroupShape.h"
#include "shapes/Shape.h"
#include "shapes/path/PathTree.h"

#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamReader>

#include <cmath>

void NestConfig::setViewMirror(bool mirrorX, bool mirrorY)
{
    svgFlip = XForm(mirrorX ? -1.0f : 1.0f, 0.0f, 0.0f, mirrorY ? 1.0f : -1.0f, 0.0f, 0.0f);
    svgFlipInverse = svgFlip.inverted();
}

namespace {

// The element's "transform" attribute; the identity when it is absent or unreadable.
XForm ownTransform(const QDomElement& element)
{
    XForm transform;
    parseSvgTransform(element.attribute(QStringLiteral("transform")), transform);
    return transform;
}

bool hasDocumentType(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            return true;
    }
    return false;
}

QString localName(const QDomElement& element)
{
    const QString name = element.tagName();
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

bool readNestedSvg(const QByteArray& bytes, QDomDocument& document)
{
    // Counted before the document is built, as an import counts: the file may be 50 MiB.
    const ImportLimits limits;
    const SvgElementCount count = countSvgElements(bytes, limits);
    return !hasDocumentType(bytes) && !count.tooDeep && count.elements <= limits.maxElements &&
           bool(document.setContent(bytes)) && !document.documentElement().isNull();
}

void readNestedTransforms(NestConfig& config, const QDomElement& element, const XForm& parent)
{
    const XForm own = ownTransform(element) * parent;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = localName(child);
        if (name == QLatin1String("g")) {
            readNestedTransforms(config, child, own);
        } else if (name == QLatin1String("path") && child.hasAttribute(QStringLiteral("id"))) {
            const int id = child.attribute(QStringLiteral("id")).toInt();
            config.importedTransforms[id] = ownTransform(child) * own;
        }
    }
}

void collectNestedMoves(const NestConfig& config, const PathTreeNode* node, const XForm& movement,
                        QList<Shape*>& shapes, QList<XForm>& transforms)
{
    if (!node)
        return;
    if (Shape* source = config.outlineSource.value(node->shape); source && !shapes.contains(source)) {
        const XForm parentWorld = source->parent ? source->parent->GetWorldTransform() : XForm();
        shapes.append(source);
        transforms.append(source->GetWorldTransform() * movement * config.svgFlip * parentWorld.inverted());
    }
    for (const PathTreeNode* child : node->children)
        collectNestedMoves(config, child, movement, shapes, transforms);
}

bool isRigidNestMove(const XForm& t, float tolerance)
{
    // Rows of an orthonormal matrix have unit length and are perpendicular.
    const float rowX = t.m11 * t.m11 + t.m12 * t.m12;
    const float rowY = t.m21 * t.m21 + t.m22 * t.m22;
    const float cross = t.m11 * t.m21 + t.m12 * t.m22;
    return std::fabs(rowX - 1.0f) <= tolerance && std::fabs(rowY - 1.0f) <= tolerance &&
           std::fabs(cross) <= tolerance && std::isfinite(t.dx) && std::isfinite(t.dy);
}
