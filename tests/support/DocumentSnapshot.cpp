#include "DocumentSnapshot.h"

#include "ArrayShape.h"
#include "CutSetting.h"
#include "GroupShape.h"
#include "LayerTables.h"
#include "ProjectDocument.h"
#include "UndoSelection.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <ostream>

namespace {

constexpr quint8 trackedFlags = Shape::Selected | Shape::Locked | Shape::Attached | Shape::HasAttachment;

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

QString label(const Shape* s)
{
    if (!s)
        return QStringLiteral("-");
    return QStringLiteral("%1#%2").arg(s->TypeName()).arg(s->loadSerial);
}

} // namespace

DocumentSnapshot DocumentSnapshot::take(const ProjectDocument& document, const UndoSelection* selection)
{
    DocumentSnapshot snap;
    walk(document.shapes, nullptr, 0, snap.shapes);
    for (const QList<CutSetting*>* table : {&layerSettings(), &imageLayerSettings()}) {
        for (const CutSetting* c : *table)
            snap.layers.append({c, c->useCount, c->priority});
    }
    for (const LayerRecord* r : layerColors())
        snap.layers.append({r, r->useCount, 0});
    for (auto it = document.linkMap.cbegin(); it != document.linkMap.cend(); ++it)
        snap.links.append(QPair<const Shape*, const Shape*>(it.key(), it.value()));
    std::sort(snap.links.begin(), snap.links.end());
    if (selection) {
        for (Shape* s : selection->selectedShapes())
            snap.selection.append(s);
        std::sort(snap.selection.begin(), snap.selection.end());
    }
    return snap;
}

QString DocumentSnapshot::describe() const
{
    QStringList lines;
    for (const ShapeState& s : shapes) {
        QStringList sources;
        for (const Shape* src : s.sources)
            sources << label(src);
        lines << QStringLiteral("%1%2 parent %3 flags %4 xf (%5 %6 %7 %8 %9 %10) owner %11 attached %12 array %13%14")
                     .arg(QString(s.depth * 2, QLatin1Char(' ')), label(s.shape), label(s.parent))
                     .arg(s.flags, 2, 16, QLatin1Char('0'))
                     .arg(s.transform.m11)
                     .arg(s.transform.m12)
                     .arg(s.transform.m21)
                     .arg(s.transform.m22)
                     .arg(s.transform.dx)
                     .arg(s.transform.dy)
                     .arg(label(s.owner), label(s.attached), label(s.array),
                          sources.isEmpty() ? QString() : QStringLiteral(" sources [%1] %2").arg(sources.join(' '), s.parameters));
    }
    QStringList counts;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (layers[i].useCount != 0 || layers[i].priority != layers.first().priority)
            counts << QStringLiteral("%1:%2/%3").arg(i).arg(layers[i].useCount).arg(layers[i].priority);
    }
    lines << QStringLiteral("layers (index:uses/priority) %1").arg(counts.join(' '));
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

void PrintTo(const DocumentSnapshot& snapshot, std::ostream* os)
{
    *os << '\n' << snapshot.describe().toStdString();
}
