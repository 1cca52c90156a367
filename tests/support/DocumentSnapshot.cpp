#include "DocumentSnapshot.h"

#include "shapes/ArrayShape.h"
#include "shapes/BarCodeShape.h"
#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "cutsettings/LayerTables.h"
#include "shapes/ModelShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/PolygonShape.h"
#include "document/ProjectDocument.h"
#include "shapes/RectShape.h"
#include "shapes/StarShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoSelection.h"

#include <QCryptographicHash>
#include <QHash>
#include <QXmlStreamWriter>

#include <algorithm>
#include <ostream>

namespace {

constexpr quint8 trackedFlags = Shape::Selected | Shape::Locked | Shape::Attached | Shape::HasAttachment |
                                Shape::TabsAManual | Shape::TabsBActive | Shape::TabsBManual;

QString pointsText(const QList<Point2>& points)
{
    QStringList out;
    for (const Point2& p : points)
        out << QStringLiteral("%1,%2").arg(p.x).arg(p.y);
    return out.join(' ');
}

QString imageDigest(const QImage& image)
{
    if (image.isNull())
        return QStringLiteral("none");
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                    image.bytesPerLine()));
    return QStringLiteral("%1x%2 %3 dpm %4,%5")
        .arg(image.width())
        .arg(image.height())
        .arg(QString::fromLatin1(hash.result().toHex().left(12)))
        .arg(image.dotsPerMeterX())
        .arg(image.dotsPerMeterY());
}

// What a command may change of a shape besides its place in the document.
QString detailOf(const Shape* s)
{
    QStringList d;
    d << QStringLiteral("order %1 power %2").arg(s->cutOrder).arg(s->powerScale);
    if (!s->tabsA.isEmpty() || !s->tabsB.isEmpty())
        d << QStringLiteral("tabs [%1] [%2]").arg(pointsText(s->tabsA), pointsText(s->tabsB));
    if (const auto* p = dynamic_cast<const ParametricShape*>(s))
        d << QStringLiteral("size %1,%2").arg(p->GetSize().x).arg(p->GetSize().y);
    switch (s->GetType()) {
    case ShapeKind::Path: {
        const auto* p = static_cast<const PathShape*>(s);
        d << QStringLiteral("verts %1 prims %2")
                 .arg(QString::fromLatin1(p->verts.contentKey().toHex().left(12)),
                      QString::fromLatin1(p->prims.contentKey().toHex().left(12)));
        break;
    }
    case ShapeKind::Rect:
        d << QStringLiteral("radius %1").arg(static_cast<const RectShape*>(s)->cornerRadius);
        break;
    case ShapeKind::Polygon:
        d << QStringLiteral("sides %1").arg(static_cast<const PolygonShape*>(s)->sides);
        break;
    case ShapeKind::Text:
        // Tests also stand in texts by other classes of this kind.
        // With bending off the handle only follows the laid-out width.
        if (const auto* t = dynamic_cast<const TextShape*>(s)) {
            d << QStringLiteral("text '%1' height %2 bend %3").arg(t->text).arg(t->height).arg(t->bendEnabled);
            d << QStringLiteral("font '%1' %2 spacing %3 %4 align %5 %6 bold %7 italic %8")
                     .arg(t->font.family)
                     .arg(t->font.flags)
                     .arg(t->letterSpacing)
                     .arg(t->lineSpacing)
                     .arg(t->alignH)
                     .arg(t->alignV)
                     .arg(t->bold)
                     .arg(t->italic);
            if (t->bendEnabled)
                d << QStringLiteral("%1,%2").arg(t->bendPX).arg(t->bendPY);
        }
        break;
    case ShapeKind::Bitmap: {
        const auto* b = static_cast<const BitmapShape*>(s);
        d << QStringLiteral("image %1 file '%2' size %3,%4 half %5,%6")
                 .arg(imageDigest(b->sourceImage), b->fileName)
                 .arg(b->width)
                 .arg(b->height)
                 .arg(b->halfWidth)
                 .arg(b->halfHeight);
        break;
    }
    case ShapeKind::BarCode: {
        const auto* b = static_cast<const BarCodeShape*>(s);
        d << QStringLiteral("content '%1' mode %2 offset %3 type %4 options %5,%6,%7 text %8 ctl %9 input %10")
                 .arg(QString::fromUtf8(b->content))
                 .arg(b->textEval)
                 .arg(b->variableOffset)
                 .arg(b->symbol.barCodeType)
                 .arg(b->symbol.option1)
                 .arg(b->symbol.option2)
                 .arg(b->symbol.option3)
                 .arg(b->symbol.showText)
                 .arg(b->symbol.processControlChars)
                 .arg(b->symbol.inputMode);
        break;
    }
    case ShapeKind::Model: {
        const XForm3d& m = static_cast<const ModelShape*>(s)->Transform3d();
        QStringList v;
        for (float f : {m.a11, m.a12, m.a13, m.a21, m.a22, m.a23, m.a31, m.a32, m.a33, m.tx, m.ty, m.tz})
            v << QString::number(f);
        d << QStringLiteral("xf3d %1").arg(v.join(' '));
        break;
    }
    default:
        break;
    }
    return d.join(QStringLiteral("; "));
}

QString settingsText(const CutSetting* c)
{
    QString text;
    QXmlStreamWriter writer(&text);
    c->WriteXml(writer);
    return text;
}

void walk(const MinList& list, const Shape* parent, int depth, QList<DocumentSnapshot::ShapeState>& out)
{
    for (MinNode* n = list.head; n; n = n->next) {
        const auto* s = static_cast<const Shape*>(n);
        DocumentSnapshot::ShapeState st;
        st.shape = s;
        st.parent = parent;
        st.depth = depth;
        st.flags = s->stateFlags & trackedFlags;
        st.transform = s->transform;
        st.layer = s->cutSetting;
        st.detail = detailOf(s);
        st.owner = s->attachedOwner;
        st.attached = s->AttachedShape();
        st.array = s->arrayUser;
        if (s->GetType() == ShapeKind::VirtualArray) {
            const auto* array = static_cast<const ArrayShape*>(s);
            for (Shape* src : array->sources)
                st.sources.append(src);
            QXmlStreamWriter writer(&st.parameters);
            writer.writeStartElement(QStringLiteral("Array"));
            array->params.writeXml(writer);
            writer.writeEndElement();
        }
        out.append(st);
        if (s->GetType() == ShapeKind::Group)
            walk(static_cast<const GroupShape*>(s)->children, s, depth + 1, out);
    }
}

QString serialLabel(const Shape* s)
{
    if (!s)
        return QStringLiteral("-");
    return QStringLiteral("%1#%2").arg(s->TypeName()).arg(s->loadSerial);
}

QString layerName(const void* layer)
{
    if (!layer)
        return QStringLiteral("-");
    const auto* c = static_cast<const CutSetting*>(layer);
    const int image = imageLayerSettings().indexOf(c);
    if (image >= 0)
        return QStringLiteral("img%1").arg(image);
    return QStringLiteral("vec%1").arg(layerSettings().indexOf(c));
}

} // namespace

DocumentSnapshot DocumentSnapshot::take(const ProjectDocument& document, const UndoSelection* selection)
{
    DocumentSnapshot snap;
    walk(document.shapes, nullptr, 0, snap.shapes);
    for (const QList<CutSetting*>* table : {&layerSettings(), &imageLayerSettings()}) {
        for (const CutSetting* c : *table)
            snap.layers.append({c, c->useCount, c->priority, settingsText(c)});
    }
    for (const LayerRecord* r : layerColors())
        snap.layers.append({r, r->useCount, 0, QString()});
    for (auto it = document.linkMap.cbegin(); it != document.linkMap.cend(); ++it)
        snap.links.append(QPair<const Shape*, const Shape*>(it.key(), it.value()));
    std::sort(snap.links.begin(), snap.links.end());
    snap.materialHeight = document.MaterialHeight;
    if (selection) {
        for (Shape* s : selection->selectedShapes())
            snap.selection.append(s);
        std::sort(snap.selection.begin(), snap.selection.end());
    }
    return snap;
}

QString DocumentSnapshot::describeWith(const std::function<QString(const Shape*)>& label) const
{
    QStringList lines;
    for (const ShapeState& s : shapes) {
        QStringList sources;
        for (const Shape* src : s.sources)
            sources << label(src);
        lines << QStringLiteral("%1%2 parent %3 flags %4 xf (%5 %6 %7 %8 %9 %10) owner %11 attached %12 array %13%14"
                                " layer %15 %16")
                     .arg(QString(s.depth * 2, QLatin1Char(' ')), label(s.shape), label(s.parent))
                     .arg(s.flags, 2, 16, QLatin1Char('0'))
                     .arg(s.transform.m11)
                     .arg(s.transform.m12)
                     .arg(s.transform.m21)
                     .arg(s.transform.m22)
                     .arg(s.transform.dx)
                     .arg(s.transform.dy)
                     .arg(label(s.owner), label(s.attached), label(s.array),
                          sources.isEmpty() ? QString() : QStringLiteral(" sources [%1] %2").arg(sources.join(' '), s.parameters))
                     .arg(layerName(s.layer), s.detail);
    }
    QStringList counts;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (layers[i].useCount != 0 || layers[i].priority != layers.first().priority)
            counts << QStringLiteral("%1:%2/%3").arg(i).arg(layers[i].useCount).arg(layers[i].priority);
    }
    lines << QStringLiteral("layers (index:uses/priority) %1").arg(counts.join(' '));
    QStringList digests;
    for (const LayerState& l : layers) {
        if (!l.settings.isEmpty())
            digests << QString::number(qHash(l.settings) & 0xffff, 16);
    }
    lines << QStringLiteral("layer settings %1").arg(digests.join(' '));
    lines << QStringLiteral("material height %1").arg(materialHeight);
    QStringList pairs;
    for (const auto& [a, b] : links)
        pairs << label(a) + QStringLiteral("->") + label(b);
    lines << QStringLiteral("links %1").arg(pairs.join(' '));
    QStringList sel;
    for (const Shape* s : selection)
        sel << label(s);
    lines << QStringLiteral("selection %1").arg(sel.join(' '));
    return lines.join('\n');
}

QString DocumentSnapshot::describe() const
{
    return describeWith(&serialLabel);
}

QString DocumentSnapshot::content() const
{
    QHash<const Shape*, qsizetype> places;
    for (qsizetype i = 0; i < shapes.size(); ++i)
        places.insert(shapes[i].shape, i);
    DocumentSnapshot unselected = *this;
    for (ShapeState& state : unselected.shapes)
        state.flags &= quint8(~Shape::Selected);
    unselected.selection.clear();
    return unselected.describeWith([&](const Shape* s) {
        return s ? QStringLiteral("%1@%2").arg(s->TypeName()).arg(places.value(s, -1)) : QStringLiteral("-");
    });
}

void PrintTo(const DocumentSnapshot& snapshot, std::ostream* os)
{
    *os << '\n' << snapshot.describe().toStdString();
}
