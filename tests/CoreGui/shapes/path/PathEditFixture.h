#pragma once

#include "shapes/path/PathShape.h"
#include "CoreGui/undo/UndoFixture.h"
#include "undo/UndoNode.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

// What the path edit commands change of one path, compared as a whole after
// every undo and redo, and a builder of paths from pieces of lines.
struct PathState {
    QList<PathVert> verts;
    QList<PathPrim> prims;
    qint32 startV = -1;
    qint32 direction = 0;

    static PathState of(const PathShape& p) { return {p.verts.items(), p.prims.items(), p.StartV, p.Direction}; }
    bool operator==(const PathState&) const = default;
};

inline void PrintTo(const PathState& s, std::ostream* os)
{
    QStringList out;
    for (const PathVert& v : s.verts)
        out << QStringLiteral("(%1,%2 c0 %3,%4 c1 %5,%6%7)")
                   .arg(v.vx).arg(v.vy).arg(v.c0x).arg(v.c0y).arg(v.c1x).arg(v.c1y).arg(QLatin1String(v.sm ? " s" : ""));
    for (const PathPrim& p : s.prims)
        out << QStringLiteral("%1:%2-%3").arg(p.type).arg(p.p0).arg(p.p1);
    *os << out.join(' ').toStdString() << " start " << s.startV << " dir " << s.direction;
}

// Undo and redo alternate exactly between the state before the command and
// the state it left.
inline void expectPathRoundTrip(PathShape* p, UndoNode& cmd, const PathState& before)
{
    const PathState after = PathState::of(*p);
    cmd.undo();
    EXPECT_EQ(PathState::of(*p), before);
    cmd.redo();
    EXPECT_EQ(PathState::of(*p), after);
    cmd.undo();
    EXPECT_EQ(PathState::of(*p), before);
}

// A path in the document made of open pieces of lines through the points (a
// piece that repeats its first point ends on its first vertex, closed).
inline PathShape* piecesPath(UndoFixture& f, std::initializer_list<QList<Point2>> pieces)
{
    auto* p = f.tagged(new PathShape, 1, 0);
    p->editGeometry(true, [&](PathGeometry& g) {
        for (const QList<Point2>& piece : pieces) {
            const int first = int(g.verts.size());
            const bool closed = piece.size() > 2 && piece.first() == piece.last();
            const qsizetype n = closed ? piece.size() - 1 : piece.size();
            for (qsizetype i = 0; i < n; ++i)
                g.verts.append(PathVert(piece[i]));
            for (qsizetype i = 0; i + 1 < piece.size(); ++i) {
                const int b = (closed && i + 1 == n) ? first : first + int(i) + 1;
                g.prims.append(PathPrim(PathPrim::Line, first + int(i), b));
            }
        }
    });
    p->invalidate();
    f.doc().AddShape(p, true);
    return p;
}
