#include "job/ScanPathWriter.h"

#include <gtest/gtest.h>

namespace {

struct Vertex {
    float x, y, power;
    int smooth;
};

} // namespace

// Two lines with a line between them that has no segments: the direction
// turns only between lines that write something; with an overscan each line
// gets a lead-in and a lead-out point, and with the axis-aligned step a point
// at the lead-in x and the last line's y before the lead-in.
TEST(ScanPathWriterTest, BidirectionalLinesWithLeadsAndAxisAlignedSteps)
{
    ScanLineLayout layout;
    layout.startAdjust = 0.5f;
    layout.lineShift = 0.25f;
    layout.overscan = 2.0f;
    layout.bidirectional = true;
    layout.axisAlignedStep = true;
    ScanPathWriter writer(layout, 0, 3); // nothing expected: the lists grow as they go
    const ScanSegment first[] = {{1.0f, 3.0f, 0.5f}, {5.0f, 6.0f, 1.0f}};
    const ScanSegment third[] = {{2.0f, 4.0f, 0.75f}};
    writer.write(first, 10.0f);
    writer.write({}, 11.0f);
    writer.write(third, 12.0f);
    const PathGeometry g = writer.take();

    // Forward, shifted by 0.5 + 0.25; then backward, shifted by 0.5 - 0.25.
    const Vertex expected[] = {
        {-0.25f, 10.0f, 1.0f, 1}, {1.75f, 10.0f, 0.5f, 0}, {3.75f, 10.0f, 0.5f, 0}, {5.75f, 10.0f, 1.0f, 0},
        {6.75f, 10.0f, 1.0f, 0},  {8.75f, 10.0f, 1.0f, 0}, {6.25f, 10.0f, 1.0f, 0}, {6.25f, 12.0f, 1.0f, 1},
        {4.25f, 12.0f, 0.75f, 0}, {2.25f, 12.0f, 0.75f, 0}, {0.25f, 12.0f, 1.0f, 0},
    };
    ASSERT_EQ(g.verts.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < g.verts.size(); ++i) {
        const PathVert& v = g.verts.at(i);
        EXPECT_FLOAT_EQ(v.vx, expected[i].x) << i;
        EXPECT_FLOAT_EQ(v.vy, expected[i].y) << i;
        EXPECT_FLOAT_EQ(v.c0x, expected[i].power) << i;
        EXPECT_FLOAT_EQ(v.c1x, expected[i].power) << i;
        EXPECT_EQ(v.c0y, 0.0f) << i;
        EXPECT_EQ(v.sm, expected[i].smooth) << i;
    }
    const QList<PathPrim> prims{{PathPrim::Line, 0, 0},  {PathPrim::Line, 1, 2}, {PathPrim::Line, 3, 4},
                                {PathPrim::Line, 5, 5},  {PathPrim::Line, 6, 6}, {PathPrim::Line, 7, 7},
                                {PathPrim::Line, 8, 9},  {PathPrim::Line, 10, 10}};
    EXPECT_EQ(g.prims, prims);
}

// Without an overscan the first kept segment marks its line; segments that
// the dot correction uses up leave nothing, and their line still turns the
// direction.
TEST(ScanPathWriterTest, DotCorrectionDropsShortSegments)
{
    ScanLineLayout layout;
    layout.dotCorrection = 0.5f;
    layout.bidirectional = true;
    ScanPathWriter writer(layout, 2, 3);
    const ScanSegment shortOnly[] = {{0.0f, 0.8f, 1.0f}};
    const ScanSegment mixed[] = {{0.0f, 0.9f, 1.0f}, {2.0f, 4.0f, 1.0f}};
    writer.write(shortOnly, 0.0f);
    writer.write(mixed, 1.0f);
    writer.write(mixed, 2.0f);
    const PathGeometry g = writer.take();
    // Line 1 leaves nothing; line 2 runs backward, line 3 forward.
    ASSERT_EQ(g.verts.size(), 4);
    EXPECT_FLOAT_EQ(g.verts.at(0).vx, 3.5f);
    EXPECT_FLOAT_EQ(g.verts.at(1).vx, 2.5f);
    EXPECT_EQ(g.verts.at(0).sm, 1);
    EXPECT_FLOAT_EQ(g.verts.at(2).vx, 2.5f);
    EXPECT_FLOAT_EQ(g.verts.at(3).vx, 3.5f);
    EXPECT_EQ(g.verts.at(2).sm, 1);
    EXPECT_EQ(g.prims.size(), 2);
}

// A scan large enough for the helper threads that hand its pages over, with
// more segments than were expected, so that the lists move while the helpers
// run: every vertex and primitive is still the one written.
TEST(ScanPathWriterTest, LargeScanThatOutgrowsItsReservationKeepsEverySegment)
{
    constexpr int lines = 1000;
    constexpr int perLine = 1100; // 1000 expected
    ScanLineLayout layout;
    layout.bidirectional = true;
    ScanPathWriter writer(layout, qsizetype(lines) * 1000, lines);
    std::vector<ScanSegment> row(perLine);
    for (int k = 0; k < perLine; ++k)
        row[size_t(k)] = {float(2 * k), float(2 * k + 1), float(k % 7) / 7.0f};
    for (int line = 0; line < lines; ++line)
        writer.write(row, float(line));
    const PathGeometry g = writer.take();
    ASSERT_EQ(g.prims.size(), qsizetype(lines) * perLine);
    ASSERT_EQ(g.verts.size(), 2 * g.prims.size());
    int wrong = 0;
    for (int line = 0; line < lines; ++line) {
        const bool backward = line % 2 == 1;
        for (int k = 0; k < perLine; ++k) {
            const qsizetype prim = qsizetype(line) * perLine + k;
            const ScanSegment& seg = row[size_t(backward ? perLine - 1 - k : k)];
            const PathVert& a = g.verts.at(2 * prim);
            const PathVert& b = g.verts.at(2 * prim + 1);
            const bool ok = g.prims.at(prim) == PathPrim(PathPrim::Line, qint32(2 * prim), qint32(2 * prim + 1))
                            && a.vx == (backward ? seg.x1 : seg.x0) && b.vx == (backward ? seg.x0 : seg.x1)
                            && a.vy == float(line) && b.vy == float(line) && a.c0x == seg.power
                            && b.c1x == seg.power && a.sm == (k == 0 ? 1 : 0) && b.sm == 0;
            wrong += ok ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
}
