#include "shapes/path/SubPathWalk.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace pathops;

namespace {

constexpr qint32 kUnknownPrimType = 7; // neither a line nor a curve

PathPrim walkLine(qint32 a, qint32 b)
{
    return {PathPrim::Line, a, b};
}

PathPrim walkCurve(qint32 a, qint32 b)
{
    return {PathPrim::Bezier, a, b};
}

// The walk as text: "M<v>" for a start, "L"/"C" and the end vertex for a step
// ("*" on a sub-path's first), "z" or "|" for a closed or an open end.
QString walkedText(const QList<PathPrim>& prims, SubPathPrims which)
{
    QString text;
    walkSubPaths(
        prims, which, [&](const PathPrim& p) { text += QStringLiteral("M%1 ").arg(p.p0); },
        [&](const PathPrim& p, bool first) {
            text += QLatin1Char(p.isBezier() ? 'C' : 'L') + QString::number(p.p1) + QLatin1String(first ? "* " : " ");
        },
        [&](bool closed) { text += closed ? u"z " : u"| "; });
    return text.trimmed();
}

struct WalkCase {
    const char* name;
    QList<PathPrim> prims;
    SubPathPrims which;
    const char* expected;
};

} // namespace

TEST(SubPathWalk, SplitsWhereAPrimitiveDoesNotStartAtTheLastEnd)
{
    const QList<WalkCase> cases{
        {"no primitives", {}, SubPathPrims::All, ""},
        {"one open line", {walkLine(0, 1)}, SubPathPrims::All, "M0 L1* |"},
        {"a closed triangle", {walkLine(0, 1), walkLine(1, 2), walkLine(2, 0)}, SubPathPrims::All, "M0 L1* L2 L0 z"},
        {"two sub-paths, open then closed",
         {walkLine(0, 1), walkLine(2, 3), walkCurve(3, 2)},
         SubPathPrims::All,
         "M0 L1* | M2 L3* C2 z"},
        {"a return to the start that goes on is one sub-path",
         {walkLine(0, 1), walkLine(1, 0), walkLine(0, 2)},
         SubPathPrims::All,
         "M0 L1* L0 L2 |"},
        {"a point primitive is a sub-path that closes", {walkLine(4, 4)}, SubPathPrims::All, "M4 L4* z"},
        {"a skipped curve splits a flattened outline",
         {walkLine(0, 1), walkCurve(1, 2), walkLine(2, 3)},
         SubPathPrims::Lines,
         "M0 L1* | M2 L3* |"},
        {"a skipped curve that returns to the start leaves the rest joined",
         {walkLine(0, 1), walkCurve(1, 5), walkLine(1, 0)},
         SubPathPrims::Lines,
         "M0 L1* L0 z"},
        {"the drawn walk skips an unknown type",
         {walkLine(0, 1), PathPrim(kUnknownPrimType, 1, 2), walkLine(2, 0)},
         SubPathPrims::LinesAndCurves,
         "M0 L1* | M2 L0* |"},
        {"Lines takes an unknown type as a line",
         {walkLine(0, 1), PathPrim(kUnknownPrimType, 1, 2), walkLine(2, 0)},
         SubPathPrims::Lines,
         "M0 L1* L2 L0 z"},
    };
    for (const WalkCase& c : cases)
        EXPECT_EQ(walkedText(c.prims, c.which), QString::fromLatin1(c.expected)) << c.name;
}
